// The composing commands of the reader: the steps the reader takes before each one, the
// header defaults per command (new, reply, comment, forward, edit), the gate case of a
// reply to gated Internet mail, the header form on the panel, opening another area's
// base in the reader, and going back to the home area when composing is cancelled.
//
//   if (HandleComposeCommand(reader, cmReply)) ClearEvent(event);
#pragma once

#include <cstdint>
#include <string>

#include "reader/header_form.h"

namespace velmora {

class AreaItem;
class MsgHeaderPanel;
class ReaderWindow;
class TStringCollection;
class TextLineCollection;
struct AreaContext;

// The reader's step for cmNewMsg .. cmCommentElsewhere: with an editor open for the
// context only that editor is focused; otherwise the preparations, then the command.
// False for any other command.
bool HandleComposeCommand(ReaderWindow& reader, uint16_t command);

void StartNewMsg(ReaderWindow& reader);
void StartReply(ReaderWindow& reader);
void StartComment(ReaderWindow& reader);
void StartForward(ReaderWindow& reader);
void StartEdit(ReaderWindow& reader);

// The Internet address of a gated sender: the text after the first blank of the last
// kludge line holding "REPLYADDR" (any case); without one, of the last text line that
// begins with "FROM:" and holds "<address>", the address between the brackets.
std::string GateReplyAddress(const TStringCollection* kludges, const TextLineCollection& text);

// Builds the form on the reader's header panel (state 1) with the data and the focus.
void ShowHeaderForm(ReaderWindow& reader, const HeaderFormData& data, FormField focus);

// Opens the area's base for the reader; on success the old base is closed and the new one
// takes its place everywhere; on failure nothing changes.
bool OpenReplyArea(ReaderWindow& reader, AreaItem& area);

// Composing is cancelled: back to HomeArea when it differs, at its lastread message.
void ReturnToHomeArea(ReaderWindow& reader);

// The header panel's steps that belong to composing.
void ComposeFromPanel(MsgHeaderPanel& panel);
void FinishReopenedForm(MsgHeaderPanel& panel);
void CancelFormFromPanel(MsgHeaderPanel& panel);
void AttachFileFromPanel(MsgHeaderPanel& panel);

}  // namespace velmora
