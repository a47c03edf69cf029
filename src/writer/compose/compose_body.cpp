// ComposeBody: the form read back, the compose menu and its choices, the body written to
// the exchange file, the tools before editing and the hand-over to the editor.
#include <algorithm>
#include <string>

#include "core/fidoaddr.h"
#include "core/ui/file_dialog.h"
#include "core/ui/menus.h"
#include "core/ui/resource.h"
#include "reader/msg_attrs.h"
#include "reader/msg_header_view.h"
#include "reader/msg_text_view.h"
#include "reader/reader_window.h"
#include "setup/setup_file.h"
#include "setup/setup_items.h"
#include "shell/area_context.h"
#include "shell/commands.h"
#include "tv/drawbuffer.h"
#include "tv/menu.h"
#include "tv/program.h"
#include "writer/compose/body_builder.h"
#include "writer/compose/compose_dialogs.h"
#include "writer/compose/compose_start.h"
#include "writer/compose/own_address.h"
#include "writer/compose/editor_handover.h"
#include "writer/compose/tool_runner.h"

namespace velmora {

namespace {

enum ComposeChoice : uint16_t { kEdit = 1, kSaveUnchanged = 2, kAttrs = 3, kTemplate = 4, kTagline = 5, kOrigin = 6 };
constexpr uint8_t kLangEdit = 87, kLangSave = 109, kLangAttrs = 88, kLangTemplate = 89, kLangTagline = 90,
                  kLangOrigin = 91, kLangChooseTagline = 92, kLangChooseOrigin = 104, kLangAttachTitle = 16;
constexpr int kMenuCol = 4, kMenuRow = 6;
constexpr size_t kAttachSubjectMax = 60;

bool Editing(const AreaContext& ctx) { return ctx.TemplateSection == "@EDIT" || ctx.TemplateSection == "@CHANGED"; }

ReaderWindow* ReaderOf(MsgHeaderPanel& panel) { return dynamic_cast<ReaderWindow*>(panel.Context.ReaderWin); }

// The form's fields into Header (ToAddr without a leading "/"). The From address is the
// writer's own: it is read against the own address, never against what Header held
// before the form, which for a reply or a comment is the answered message's sender (an
// empty own address would otherwise sign the reply with the sender's address). An edited
// message keeps its stored origin as the default.
void StoreForm(AreaContext& ctx, HeaderFormData data) {
  if (data.ToAddr.starts_with("/")) data.ToAddr.erase(0, 1);
  MsgHeaderInfo& h = ctx.Header;
  h.FromName = data.FromName;
  FidoAddr own = h.OrigAddr;
  if (!Editing(ctx)) {
    own = FidoAddr{};
    (void)ParseFullAddress(h.OwnAddrText, FidoAddr{}, own);
  }
  FidoAddr a = own;
  h.OrigAddr = ParseFullAddress(data.FromAddr, own, a) ? a : own;
  h.ToName = data.ToName;
  a = h.DestAddr;
  if (ParseFullAddress(data.ToAddr, h.OrigAddr, a)) h.DestAddr = a;
  h.Subject = data.Subject;
}

uint16_t RunComposeMenu(ReaderWindow& reader) {
  const bool editing = Editing(reader.Context);
  const std::string captions[] = {LangStr(kLangEdit), LangStr(kLangAttrs), LangStr(kLangTemplate),
                                  LangStr(kLangTagline), LangStr(kLangOrigin)};
  size_t widest = 0;
  for (const std::string& c : captions) widest = std::max(widest, static_cast<size_t>(CStrLen(c)));
  TMenuItem* items = NewItem(captions[1], "", kbNoKey, kAttrs, hcNoContext,
                     NewItem(captions[2], "", kbNoKey, kTemplate, hcNoContext,
                     NewItem(captions[3], "", kbNoKey, kTagline, hcNoContext,
                     NewItem(captions[4], "", kbNoKey, kOrigin, hcNoContext))));
  if (editing) items = NewItem(LangStr(kLangSave), "", kbNoKey, kSaveUnchanged, hcNoContext, items);
  items = NewItem(captions[0], "", kbNoKey, kEdit, hcNoContext, items);
  TPoint at = reader.MakeGlobal(TPoint{kMenuCol, kMenuRow});
  if (TProgram::application == nullptr) return 0;
  at = TProgram::application->MakeLocal(at);
  const int height = editing ? 8 : 7;
  auto* box = new PopupMenuBox(TRect(at.x, at.y, at.x + static_cast<int>(widest) + 3, at.y + height),
                               NewMenu(items), nullptr);
  box->ownsMenu = true;
  const uint16_t choice = TProgram::application->ExecView(box);
  delete box;
  return choice;
}

// Choices 3 to 6 change the header or the profile; the menu then opens again.
void ApplyMenuChoice(ReaderWindow& reader, uint16_t choice) {
  AreaContext& ctx = reader.Context;
  MemberGroup* profile = ctx.Profile.get();
  std::string text;
  switch (choice) {
    case kAttrs:
      if (EditAttributes(ctx.Header.Attrs, ctx.Header.Kind == kKindNetmail)) {
        ctx.Header.AttrText = AttrSummary(ctx.Header.Attrs);
        reader.HeaderPanel->ShowHeader();
      }
      break;
    case kTemplate:
      if (profile != nullptr && ChooseTemplate(text)) profile->Template = text;
      break;
    case kTagline:
      if (profile != nullptr && ChooseFromList(kLangChooseTagline, *GlobalSetup().Lists.Taglines, text))
        profile->TagLine = text;
      break;
    case kOrigin:
      if (profile != nullptr && ChooseFromList(kLangChooseOrigin, *GlobalSetup().Lists.Origins, text))
        profile->Origin = text;
      break;
    default: break;
  }
}

// Choice 1: the body into the exchange file, the tools before editing, the editor.
void EditBody(ReaderWindow& reader) {
  AreaContext& ctx = reader.Context;
  int32_t startLine = 1;
  const BodyOptions options{.answerElsewhere = reader.AnswerElsewhere != 0,
                            .robot = reader.HeaderPanel->RobotFlag != 0};
  if (!BuildAndWriteBody(ctx, options, startLine)) {
    ShowCantOpen();
    ReturnToHomeArea(reader);
    return;
  }
  RunEditTools(ctx, kMacroBeforeEdit);
  if (!HandOverToEditor(ctx, reader, startLine)) ReturnToHomeArea(reader);
}

void ComposeBody(ReaderWindow& reader) {
  AreaContext& ctx = reader.Context;
  MsgHeaderPanel& panel = *reader.HeaderPanel;
  StoreForm(ctx, ReadFormFromPanel(panel));
  panel.State = kPanelFormRead;
  panel.ShowHeader();
  DisposeFormOnPanel(panel);
  while (true) {
    const uint16_t choice = RunComposeMenu(reader);
    if (choice == kEdit) return EditBody(reader);
    if (choice == kSaveUnchanged) {
      if (!SaveWithoutEditing(ctx, reader)) ReturnToHomeArea(reader);
      return;
    }
    if (choice == 0) {
      panel.State = kPanelShown;
      return ReturnToHomeArea(reader);
    }
    ApplyMenuChoice(reader, choice);
  }
}

}  // namespace

void ComposeFromPanel(MsgHeaderPanel& panel) {
  if (ReaderWindow* reader = ReaderOf(panel)) ComposeBody(*reader);
}

// The form reopened from the save menu: its fields go back into Header and the save
// menu comes again.
void FinishReopenedForm(MsgHeaderPanel& panel) {
  StoreForm(panel.Context, ReadFormFromPanel(panel));
  panel.State = kPanelForm;
  DisposeFormOnPanel(panel);
  if (ReaderWindow* reader = ReaderOf(panel); reader != nullptr && reader->TextView != nullptr)
    reader->TextView->Select();
  panel.ShowHeader();
  TEvent composed = TEvent::Command(evCommand, cmMsgComposed);
  if (TProgram::application != nullptr) TProgram::application->PutEvent(composed);
}

void AttachFileFromPanel(MsgHeaderPanel& panel) {
  if (TProgram::application == nullptr) return;
  FileDialog d(LangStr(kLangAttachTitle), LangStr(lngOK), "*");
  if (TProgram::application->ExecView(&d) != cmOK || d.FileName().empty()) return;
  MsgHeaderInfo& h = panel.Context.Header;
  h.Attrs |= kAttrFileAttach;
  h.AttrText = AttrSummary(h.Attrs);
  if (panel.SubjectLine != nullptr) {
    panel.SubjectLine->data = CutText(d.FileName(), kAttachSubjectMax);
    panel.SubjectLine->DrawView();
  }
  h.Subject = CutText(d.FileName(), kAttachSubjectMax);
  panel.ShowHeader();
}

}  // namespace velmora
