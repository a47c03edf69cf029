// The composing commands: what the reader prepares, the header defaults of each command,
// the gate case, the form, and the way back to the home area.
#include "writer/compose/compose_start.h"

#include "core/datetime.h"
#include "core/fidoaddr.h"
#include "core/strutil.h"
#include "core/ui/resource.h"
#include "reader/load_current_msg.h"
#include "reader/msg_attrs.h"
#include "reader/msg_header_view.h"
#include "reader/msg_text_view.h"
#include "reader/reader_window.h"
#include "setup/setup_file.h"
#include "shell/area_context.h"
#include "shell/area_open.h"
#include "shell/commands.h"
#include "shell/picker_dialogs.h"
#include "tv/base/cp866.h"
#include "msgbase/factory.h"
#include "tv/msgbox.h"
#include "tv/program.h"
#include "reader/own_address.h"
#include "writer/compose/own_address.h"

namespace velmora {

namespace {

// Turns a compose command of the reader into a filled header form. HandleComposeCommand filters
// the command, Prepare saves the shown message's header in OrigHeader and the area in HomeArea,
// and one Start function per kind of message sets the template section, the defaults and the
// form's fields. Answers elsewhere and forwards first swap another area's base under the reader,
// and ReturnToHomeArea swaps it back and reloads a message. The snapshot must come before the
// Start functions, because they overwrite the header.
constexpr uint8_t kLangEditForeign = 101, kLangEditSent = 97;

bool IsNetmail(const AreaContext& ctx) { return ctx.Header.Kind == kKindNetmail; }

std::string UserName(const AreaContext& ctx) { return ctx.Profile ? ctx.Profile->UserName : std::string(); }

// An address with zone, net and node all 0 gives an empty field instead of a row of zeros.
std::string AddrText(const FidoAddr& a) { return a.net == 0 && a.zone == 0 && a.node == 0 ? std::string() : AddrToStr(a); }

// New, reply, comment, forward: attributes, position and date of a new message.
void NewMessageDefaults(AreaContext& ctx) {
  MsgHeaderInfo& h = ctx.Header;
  const SetupRecord& r = GlobalSetup().Record;
  // The choice depends on Header.Kind, so another area must be chosen before this runs.
  h.Attrs = IsNetmail(ctx) ? r.DefaultNetAttr : r.DefaultEchoAttr;
  h.AttrText = AttrSummary(h.Attrs);
  // Only the header counts the new message, not the area: with 41 messages it is shown as number
  // 42 of 42.
  h.AreaTotal += 1;
  h.ShownNum = h.AreaTotal;
  h.PackedDate = GetPackedNow();
  h.DateText = PackedDateStr(h.PackedDate);
  h.TimeText = PackedTimeStr(h.PackedDate);
  FormatMsgDate(h.DateText, h.TimeText);
}

void OpenForm(ReaderWindow& reader, const HeaderFormData& data, FormField focus) {
  ShowHeaderForm(reader, data, focus);
  reader.HeaderPanel->ShowHeader();
}

bool Ask(uint8_t lang) {
  return MessageBox(LangStr(lang), {}, mfConfirmation | mfYesButton | mfNoButton) == cmYes;
}

// The reader's steps before a command.
void Prepare(ReaderWindow& reader, uint16_t command) {
  AreaContext& ctx = reader.Context;
  MsgHeaderInfo& h = ctx.Header;
  // Kept before a Start function can change ctx.Area; ReturnToHomeArea compares the two to see
  // whether it must switch back.
  ctx.HomeArea = ctx.Area;
  // BuildBody picks the member group by this kludge, so only the four answering commands keep it.
  // A new, edited or forwarded message stays with the current profile.
  if (command != cmReply && command != cmComment && command != cmReplyElsewhere && command != cmCommentElsewhere)
    h.AreaKludge.clear();
  h.OwnAddrText = GetOwnAddress(ctx);
  // The snapshot already has the own address but still the old reply number and sender. The
  // forward's subject and the quote initials are read from it later.
  ctx.OrigHeader = h;
  h.ReplyToNum = 0;
  reader.AnswerElsewhere = 0;
  h.Marked = 0;
  ctx.GateReplyAddr.clear();
  // Header still holds the sender of the message on screen; a new message takes the own address
  // instead, if that parses.
  if (command == cmNewMsg) {
    FidoAddr own{};
    if (ParseFullAddress(h.OwnAddrText, FidoAddr{}, own)) h.OrigAddr = own;
  }
}

// The gate case of a reply in netmail: the answer goes to the gate as "UUCP".
void ApplyGateCase(AreaContext& ctx, HeaderFormData& data) {
  const FidoAddr& o = ctx.Header.OrigAddr;
  // OrigAddr is still the answered sender here, while the kind is that of the area answered in. An
  // origin without zone or net, or in zone 10, counts as gated; 2:5020/1 does not. The text lines
  // are tested because the next line dereferences them.
  if (!IsNetmail(ctx) || !(o.zone == 0 || o.net == 0 || o.zone == 10) || !ctx.TextLines) return;
  ctx.GateReplyAddr = GateReplyAddress(ctx.KludgeLines.get(), *ctx.TextLines);
  if (ctx.GateReplyAddr.empty()) return;
  // BuildBody recognises the gate case by this name and then puts the real address into a "To:"
  // line.
  data.ToName = "UUCP";
  data.ToAddr = GlobalSetup().Record.ViewerGate;
}

constexpr size_t kAreaTextMax = 80;

// Answering in another area and forwarding: the area picker chooses the area, its base
// takes the reader's place, and the header names it. False (nothing changed) when the
// picker is cancelled or the base does not open.
bool ChooseOtherArea(ReaderWindow& reader) {
  AreaContext& ctx = reader.Context;
  auto areas = AreaPickCollection(GlobalSetup().Areas);
  const int row = PickArea(*areas, 0, false);
  if (row < 0 || row >= areas->Count()) return false;
  AreaItem& area = *static_cast<AreaItem*>(static_cast<TObject*>(areas->At(row)));
  // The base is opened before ctx.Area changes, so after a failure the context still names the
  // area whose base is open.
  if (!OpenReplyArea(reader, area)) return false;
  ctx.Area = &area;
  reader.title = area.Tag;
  if (reader.frame != nullptr) reader.frame->DrawView();
  MsgHeaderInfo& h = ctx.Header;
  h.AreaTag = CutText(area.Tag, kAreaTextMax);
  // The number of read messages: 50 in total with 8 unread gives 42.
  h.ShownNum = area.Total - area.UnreadCount;
  h.AreaTotal = area.Total;
  // Asked again now that ctx.Area is the chosen area, as the own address may differ there.
  h.OwnAddrText = GetOwnAddress(ctx);
  h.Kind = area.Kind;
  h.AreaDescr = CutText(area.Description, kAreaTextMax);
  return true;
}

void StartAnswer(ReaderWindow& reader, bool reply) {
  AreaContext& ctx = reader.Context;
  MsgHeaderInfo& h = ctx.Header;
  ctx.TemplateSection = reply ? "@QUOTED" : "@COMMENT";
  // Filled before the area can change. A reply goes to the sender of the message, a comment to the
  // person it was addressed to.
  HeaderFormData data{UserName(ctx), h.OwnAddrText, reply ? h.FromName : h.ToName,
                      AddrText(reply ? h.OrigAddr : h.DestAddr), h.Subject};
  h.ReplyToNum = reader.Base->GetMsgNum();
  h.LinksText.assign(1, '-');
  if (reader.AnswerElsewhere != 0) {
    if (!ChooseOtherArea(reader)) return;
    // The number belongs to the base just left and would point at an unrelated message in this
    // one.
    h.ReplyToNum = 0;
    h.LinksText.clear();
    // The form data were built with the home area's own address, so it is replaced by the one
    // ChooseOtherArea looked up.
    data.FromAddr = h.OwnAddrText;
  }
  if (reply) ApplyGateCase(ctx, data);
  NewMessageDefaults(ctx);
  OpenForm(reader, data, FormField::kSubject);
}

}  // namespace

// The kludges are searched first, the text only when they give nothing. Neither loop stops at a
// match: the last REPLYADDR kludge decides, and in the text the last "From:" line with a filled
// bracket pair. An empty result means no gate address.
std::string GateReplyAddress(const TStringCollection* kludges, const TextLineCollection& text) {
  std::string found;
  if (kludges != nullptr) {
    for (int32_t i = 0; i < kludges->Count(); ++i) {
      const std::string& line = StrItem(kludges->At(i));
      if (UpStr(line).find("REPLYADDR") == std::string::npos) continue;
      const size_t blank = line.find(' ');
      // The value is what follows the first blank, so a kludge without a blank gives an empty one.
      found = blank == std::string::npos ? std::string() : Trim(line.substr(blank));
    }
  }
  if (!found.empty()) return found;
  for (int32_t i = 0; i < text.Count(); ++i) {
    const std::string& line = text.Line(i);
    if (UpStr(line.substr(0, 5)) != "FROM:") continue;
    const size_t open = line.rfind('<');
    const size_t close = open == std::string::npos ? std::string::npos : line.find('>', open);
    // "From: Ivan <abc>" has its brackets at 11 and 15, so three characters from 12 are taken. An
    // empty "<>" is passed over.
    if (close != std::string::npos && close > open + 1) found = line.substr(open + 1, close - open - 1);
  }
  return found;
}

bool HandleComposeCommand(ReaderWindow& reader, uint16_t command) {
  switch (command) {
    case cmNewMsg:
    case cmEditMsg:
    case cmReply:
    case cmComment:
    case cmForward:
    case cmReplyElsewhere:
    case cmCommentElsewhere: break;
    default: return false;
  }
  AreaContext& ctx = reader.Context;
  // While an editor is open, a compose command only brings it to the front; true tells the caller
  // that the command is used up.
  if (ctx.EditorWin != nullptr) {
    ctx.EditorWin->Select();
    return true;
  }
  if (FormShownOn(*reader.HeaderPanel)) return true;
  // Every command but a new message needs a message to work on, so in an empty area they end here.
  if (command != cmNewMsg && ctx.Area->Total == 0) return true;
  Prepare(reader, command);
  const bool elsewhere = command == cmReplyElsewhere || command == cmCommentElsewhere;
  // Set after Prepare, which clears it, and before StartAnswer reads it.
  reader.AnswerElsewhere = elsewhere ? 1 : 0;
  switch (command) {
    case cmNewMsg: StartNewMsg(reader); break;
    case cmEditMsg: StartEdit(reader); break;
    case cmForward: StartForward(reader); break;
    case cmReply:
    case cmReplyElsewhere: StartReply(reader); break;
    default: StartComment(reader); break;
  }
  return true;
}

void StartNewMsg(ReaderWindow& reader) {
  AreaContext& ctx = reader.Context;
  MsgHeaderInfo& h = ctx.Header;
  ctx.TemplateSection = "@NEW";
  h.LinksText.clear();
  h.ReplyToNum = 0;
  NewMessageDefaults(ctx);
  const std::string to = IsNetmail(ctx) ? std::string() : GlobalSetup().Record.WhoTo;
  OpenForm(reader, HeaderFormData{UserName(ctx), h.OwnAddrText, to, "", ""}, FormField::kToName);
}

void StartReply(ReaderWindow& reader) { StartAnswer(reader, true); }

void StartComment(ReaderWindow& reader) { StartAnswer(reader, false); }

void StartForward(ReaderWindow& reader) {
  AreaContext& ctx = reader.Context;
  MsgHeaderInfo& h = ctx.Header;
  // The area comes first because the default attributes and the recipient below depend on its
  // kind.
  if (!ChooseOtherArea(reader)) return;
  ctx.TemplateSection = "@FORWARD";
  h.ReplyToNum = 0;
  h.LinksText.clear();
  NewMessageDefaults(ctx);
  const std::string to = IsNetmail(ctx) ? std::string() : GlobalSetup().Record.WhoTo;
  OpenForm(reader, HeaderFormData{UserName(ctx), h.OwnAddrText, to, "", ctx.OrigHeader.Subject}, FormField::kToName);
}

void StartEdit(ReaderWindow& reader) {
  AreaContext& ctx = reader.Context;
  MsgHeaderInfo& h = ctx.Header;
  MsgBase& base = *reader.Base;
  ctx.TemplateSection = "@EDIT";
  ctx.EditMsgNum = base.GetMsgNum();
  base.ReadHeader(true);
  h.AttrText.clear();
  h.Attrs = 0;
  // A message that is not local needs a yes first and then uses "@CHANGED", which puts the
  // template's changed lines above its text. A local one is asked about only if it is echo or
  // netmail and already sent.
  if (!base.IsLocal()) {
    if (!Ask(kLangEditForeign)) return;
    ctx.TemplateSection = "@CHANGED";
  } else if ((h.Kind == kKindEcho || h.Kind == kKindNetmail) && base.IsSent() && !Ask(kLangEditSent)) {
    return;
  }
  if (base.GetReplyTo() != 0) h.ReplyToNum = base.GetReplyTo();
  // NewMessageDefaults is not used here: an edited message keeps its stored attributes and its
  // number, and only its date is renewed.
  ReadMsgAttrs(*ctx.Area, h, base, false);
  h.PackedDate = GetPackedNow();
  OpenForm(reader, HeaderFormData{h.FromName, AddrText(h.OrigAddr), h.ToName, AddrText(h.DestAddr), h.Subject},
           FormField::kSubject);
}

void ShowHeaderForm(ReaderWindow& reader, const HeaderFormData& data, FormField focus) {
  MsgHeaderPanel& panel = *reader.HeaderPanel;
  AreaContext& ctx = reader.Context;
  panel.State = kPanelForm;
  const bool toAddr = IsNetmail(ctx) || ctx.TemplateSection == "@FORWARD";
  // The option bit switches capitalising off, so a clear bit means on.
  const bool capitalise = (GlobalSetup().Record.ViewerOptions & kViewerNoAutoCap) == 0;
  ShowFormOnPanel(panel, data, focus, toAddr, capitalise);
}

// The new base is opened into locals, and only after that succeeds is the old one closed. On false
// the reader keeps its base; the caller sets ctx.Area itself.
bool OpenReplyArea(ReaderWindow& reader, AreaItem& area) {
  std::unique_ptr<MsgBase> base;
  std::unique_ptr<AreaItemLink> link;
  if (!OpenAreaBaseForCount(area, base, link)) return false;
  // An area the scan has not counted yet gets its counters now: the header shows them.
  if (area.Total == kNotCounted) CountAreaBase(*base, area, AreaCountRules{});
  AreaContext& ctx = reader.Context;
  if (ctx.Base) (void)CloseMsgBase(ctx.Base);
  ctx.Base = std::move(base);
  ctx.Link = std::move(link);
  // Owner is a plain pointer into ctx.Link, so the link must live as long as the base.
  ctx.Base->Owner = ctx.Link.get();
  // The reader and its panel hold plain pointers to the base; both must be set anew, or they would
  // point at the closed one.
  reader.Base = ctx.Base.get();
  reader.HeaderPanel->Base = ctx.Base.get();
  TCommandSet set;
  for (uint16_t c = cmEditMsg; c <= cmCopyMove; ++c) set += c;
  for (uint16_t c : {183, 194, 195, 198, 204}) set += c;
  TView::EnableCommands(set);
  return true;
}

void ReturnToHomeArea(ReaderWindow& reader) {
  AreaContext& ctx = reader.Context;
  reader.HeaderPanel->State = kPanelShown;
  if (ctx.HomeArea != nullptr && ctx.Area != ctx.HomeArea) {
    // ctx.Area moves only if the home base opens, so the title below names the area actually in
    // use.
    if (OpenReplyArea(reader, *ctx.HomeArea)) ctx.Area = ctx.HomeArea;
    reader.title = ctx.Area->Tag;
    if (reader.frame != nullptr) reader.frame->DrawView();
  }
  // Taken after the possible swap, since a reference from before it would refer to the closed
  // base.
  MsgBase& base = *reader.Base;
  if (ctx.Area->Total > 0) {
    // The reader returns to the last read message, or to the highest one when that is gone. An
    // empty area is not searched.
    base.SeekMsg(base.ReadLastRead(LastReadKey(ctx.Area->BaseType)));
    if (!base.MsgFound()) base.SeekMsg(base.GetHighMsgNum());
  }
  // Loading follows the seek, so the panel shows the message found and not the header left from
  // composing.
  LoadCurrentMsg(ctx, LoadFlags{});
  if (reader.TextView != nullptr) reader.TextView->Select();
  reader.DrawView();
}

void CancelFormFromPanel(MsgHeaderPanel& panel) {
  DisposeFormOnPanel(panel);
  auto* reader = dynamic_cast<ReaderWindow*>(panel.Context.ReaderWin);
  // A form reopened from the save menu goes back to that menu through a posted cmMsgComposed,
  // keeping area and message. Any other cancelled form ends composing and returns to the home
  // area.
  if (panel.State == kPanelFormAgain) {
    if (reader != nullptr && reader->TextView != nullptr) reader->TextView->Select();
    TEvent composed = TEvent::Command(evCommand, cmMsgComposed);
    if (TProgram::application != nullptr) TProgram::application->PutEvent(composed);
    return;
  }
  panel.State = kPanelShown;
  if (reader != nullptr) ReturnToHomeArea(*reader);
}

}  // namespace velmora
