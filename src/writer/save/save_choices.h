// The save menu's choices that change the composed message and come back to the menu:
// the attributes, the header form, the tagline and the origin line (through composing's
// dialogs and form).
#pragma once

#include <string>
#include <vector>

namespace velmora {

class ReaderWindow;

// Dialog 22 on the composed message's attribute word (Dir, Hub and Imm only in netmail).
void RunComposedAttributes(ReaderWindow& reader);
// The header form on the composed message's fields, the recipient focused; its Enter on
// Subject stores them and brings the menu back.
void RunComposedHeaderForm(ReaderWindow& reader);
// The tagline (origin false) or the origin line chosen from the setup's lists.
void ChangeComposedEndLine(ReaderWindow& reader, bool origin);

// The body with its last "... " line (tagline) replaced by "... " + text; unchanged
// without such a line. True when a line changed.
bool ReplaceTagline(std::vector<std::string>& body, const std::string& text);
// The body with its last " * Origin:" line replaced by " * Origin: TEXT (ADDRESS)".
bool ReplaceOriginLine(std::vector<std::string>& body, const std::string& text, const std::string& address);

}  // namespace velmora
