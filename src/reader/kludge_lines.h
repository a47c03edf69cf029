// Kludge lines of a message text (first byte ^A): whether a line is the kludge of a name,
// the value the reader takes from it, and whether a line is hidden by the Kludges list.
//
//   IsKludgeNamed("\x01REPLY: 2:5020/1 1234abcd", "REPLY")    -> true
//   IsKludgeNamed("\x01REPLYADDR 2:5020/1", "REPLY")          -> false
#pragma once

#include <string>
#include <string_view>

namespace velmora {

inline constexpr char kKludgeMark = '\x01';

// The line is ^A + name, and ':', a blank or the end of the line follows the name (a
// name is never a prefix of a longer one: REPLY is not REPLYADDR or REPLYTO).
bool IsKludgeNamed(std::string_view line, std::string_view name);
// The text of a kludge line from its 7th character (after "^AAREA:", "^AGIF: ",
// "^AFLAGS"), empty when the line is shorter.
std::string KludgeTail(std::string_view line);
// True when the setting's hidden-kludge list (upper case entries) hides the line: an
// entry equal to the upper-cased characters after ^A, or to the start of any line.
bool IsHiddenLine(std::string_view line, const std::string& entry);

}  // namespace velmora
