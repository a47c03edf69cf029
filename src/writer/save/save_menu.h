// SaveComposedMsg: what the reader does with a message the editor handed back
// (cmMsgComposed): the save menu (save, abandon, edit again, look, attributes, header,
// tagline, origin) and the save itself with its questions and reports. A save that
// fails, or an edited message that has gone, brings the menu back with the message.
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

struct AreaContext;
struct CopyRequests;
class ReaderWindow;

void SaveComposedMsg(ReaderWindow& reader);
// Makes the save of an unchanged edited message the compose menu's "save" (at start).
void InstallSaving();

// Keeps the recipient of a saved netmail in the address book, unless it is a robot.
void RememberRecipient(const AreaContext& ctx);

// The text of the box that asks before the XC: and CC: copies: the areas, then the
// recipients, one a line.
std::string CopyQuestionText(const CopyRequests& copies);

}  // namespace velmora
