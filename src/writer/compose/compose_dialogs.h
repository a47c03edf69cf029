// The small dialogs of composing and saving: ChoiceDialog (a tagline or an origin from a
// list), the template choice, and the attribute dialog (dialog 22) with the netmail-only
// boxes disabled outside netmail.
//
//   std::string origin;
//   if (ChooseFromList(92, *GlobalSetup().Lists.Taglines, origin)) ...
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

class TCollection;
class TDialog;
class TListBox;

// The dialog from (9,4) to (63,17): a one-column list (3,2)-(51,9), OK (default) and
// Cancel. Its data are a TListBoxRec.
TDialog* ChoiceDialog(const std::string& title, TListBox** listOut = nullptr);

// ChoiceDialog over a copy of the string list titled by the language string; true and
// the chosen text on OK with a non-empty list.
bool ChooseFromList(uint8_t titleLang, const TCollection& strings, std::string& chosen);

// The template list (names of the Templates pairs); true and the file of the chosen one.
bool ChooseTemplate(std::string& file);

// Dialog 22 over the attribute word; Dir, Hub and Imm only in netmail. True on OK.
bool EditAttributes(uint32_t& attrs, bool netmail);

}  // namespace velmora
