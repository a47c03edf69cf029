// SaveComposedMsg: the save menu and the save with its questions and reports.
#include "writer/save/save_menu.h"

#include <algorithm>

#include "core/resid.h"
#include "core/textlines.h"
#include "core/ui/menus.h"
#include "core/ui/resource.h"
#include "nodelist/address_book.h"
#include "reader/copy_one_msg.h"
#include "reader/header_form.h"
#include "reader/load_current_msg.h"
#include "reader/msg_header_view.h"
#include "reader/msg_text_view.h"
#include "reader/reader_window.h"
#include "setup/setup_file.h"
#include "setup/setup_items.h"
#include "shell/area_context.h"
#include "shell/area_open.h"
#include "shell/commands.h"
#include "tv/base/cp866.h"
#include "tv/keys.h"
#include "tv/menu.h"
#include "tv/msgbox.h"
#include "tv/program.h"
#include "writer/save/composed_save.h"
#include "writer/save/save_choices.h"
#include "writer/save/composed_copies.h"
#include "writer/window/editor_files.h"
#include "writer/window/editor_texts.h"
#include "writer/compose/compose_start.h"
#include "writer/compose/editor_handover.h"
#include "writer/compose/exchange_file.h"
#include "writer/window/editor_tools.h"
#include "writer/window/editor_window.h"

namespace velmora {

namespace {

// The menu's results and the language strings of their captions.
enum SaveChoice : uint16_t {
  // The values start at 1 because 0 is the menu's result when nothing was chosen. Their order must
  // match kChoiceLang, since RunSaveMenu numbers entry i as i + 1: kChoiceLook is 4 and takes its
  // caption from kChoiceLang[3], string 93.
  kChoiceSave = 1, kChoiceAbandon, kChoiceEditAgain, kChoiceLook, kChoiceAttributes,
  kChoiceHeader, kChoiceTagline, kChoiceOrigin
};
constexpr uint8_t kChoiceLang[] = {109, 110, 111, 93, 88, 94, 90, 91};
// Ten rows hold the eight choices and the two frame lines, so another choice needs a larger
// kMenuRows too.
constexpr int kMenuCol = 4, kMenuRow = 6, kMenuRows = 10;
// ViewerOptions: keep the recipient of a saved netmail in the address book.
constexpr uint32_t kViewerRememberRecipient = 0x10;

constexpr const char* kSaveFailedText = "The message could not be saved (error %d). It is still here.";
constexpr const char* kEditedGoneText =
    "The message being edited is no longer in the area. Nothing was replaced; the new text is still here.";
constexpr const char* kSavedWarningText = "The message was saved, but %s could not be written (error %d).";
constexpr const char* kCopiesFailedText = "The message was saved; not every copy could be made:";

uint16_t RunSaveMenu(ReaderWindow& reader) {
  TMenuItem* items = nullptr;
  size_t width = 0;
  // Runs backwards because NewItem takes the item that follows as its last argument; the item made
  // last, for i = 0, becomes the head of the menu. The widest caption sets the width of the box.
  for (int i = static_cast<int>(std::size(kChoiceLang)) - 1; i >= 0; --i) {
    const std::string caption = GetLangStr(kChoiceLang[i]);
    width = std::max(width, static_cast<size_t>(CStrLen(caption)));
    items = NewItem(caption, "", kbNoKey, static_cast<uint16_t>(i + 1), hcNoContext, items);
  }
  // The position is given inside the reader window, so it is turned into a screen position and
  // then into the application's own coordinates, where the box is executed.
  TPoint at = reader.MakeGlobal(TPoint{kMenuCol, kMenuRow});
  if (TProgram::application == nullptr) return 0;
  at = TProgram::application->MakeLocal(at);
  auto* box = new PopupMenuBox(TRect(at.x, at.y, at.x + static_cast<int>(width) + 3, at.y + kMenuRows),
                               NewMenu(items), nullptr);
  box->ownsMenu = true;
  const uint16_t result = TProgram::application->ExecView(box);
  delete box;
  return result;
}

// Queues the command instead of calling SaveComposedMsg, so the present choice finishes before the
// menu opens again and repeated choices do not nest.
void AskAgain(ReaderWindow& reader) {
  if (TProgram::application != nullptr)
    TProgram::application->PutEvent(TEvent::Command(evCommand, cmMsgComposed));
  (void)reader;
}

// Decides between the two ways of saving: these sections, in any case, write over an existing
// message, and every other section stores a new one.
bool IsEditSection(const std::string& section) {
  const std::string s = UpStr(section);
  return s == "@EDIT" || s == "@CHANGED";
}

// Save calls this before it stores anything, so these commands are enabled even when the save
// fails and the menu comes back.
void EnableMessageCommands() {
  TCommandSet set;
  for (uint16_t c = 171; c <= 178; ++c) set += c;
  for (uint16_t c : {183, 194, 195, 198, 204}) set += c;
  TView::EnableCommands(set);
}

// The three checks are independent, so one save can show up to three boxes, one after another. The
// message is already stored by then, and none of them changes the result.
void ReportSignals(const SaveReport& r, const AreaItem& area) {
  if (r.Signals.TossLogError != 0)
    MessageBox(kSavedWarningText, {FormatArg(EchoTossLogName(area)), FormatArg(r.Signals.TossLogError)},
               mfWarning | mfOKButton);
  if (r.Signals.FlagError != 0)
    MessageBox(kSavedWarningText, {FormatArg(GlobalSetup().Record.OutComeFlag), FormatArg(r.Signals.FlagError)},
               mfWarning | mfOKButton);
  // The base's own code is shown when it is not 0; otherwise the box shows the code of the header
  // write.
  if (r.Code == kMsgBaseStoredCountersFailed || r.HeaderCode != 0)
    MessageBox(kSavedWarningText,
               {FormatArg("the base's counters or links"), FormatArg(r.Code != 0 ? r.Code : r.HeaderCode)},
               mfWarning | mfOKButton);
}

// False when nothing was stored: the menu comes back with the message.
bool SaveChosen(ReaderWindow& reader) {
  AreaContext& ctx = reader.Context;
  const std::vector<std::string> body = ContextBody(ctx);
  SaveReport report;
  BodyPlan plan;
  // An edit leaves plan empty, so its XC: and CC: lines raise no question and make no copies.
  if (IsEditSection(ctx.TemplateSection)) {
    report = RewriteComposed(ctx, body, false);
  } else {
    const std::string& crossPost = GlobalSetup().Record.CrossPostText;
    // The first plan honours the copy lines in order to learn whether there is anything to ask.
    // That plan has already expanded XC: lines and may have dropped CC: lines, so any answer but
    // Yes plans again from the untouched body, which keeps every line as typed and asks for no
    // copies.
    plan = PlanNewMsgBody(body, RunAreas(), crossPost, true);
    // Lines that came with forwarded or edited text must not reach other areas unasked.
    if (!plan.Copies.Empty() &&
        MessageBox("%s", {FormatArg(CopyQuestionText(plan.Copies))}, mfConfirmation | mfYesButton | mfNoButton) != cmYes)
      plan = PlanNewMsgBody(body, RunAreas(), crossPost, false);
    report = SaveNewComposed(ctx, plan);
  }
  // This outcome also counts as not stored, so it must be tested first to get its own text instead
  // of the one with an error code.
  if (report.Outcome == SaveOutcome::kEditedMsgGone) {
    MessageBox(kEditedGoneText, mfError | mfOKButton);
    return false;
  }
  if (!report.Stored()) {
    MessageBox(kSaveFailedText, {FormatArg(report.Code)}, mfError | mfOKButton);
    return false;
  }
  // From here on the message is in the base. Later failures only warn and the result stays true,
  // because false would bring the menu back and a second save would store the message twice.
  ReportSignals(report, *ctx.Area);
  if (!IsEditSection(ctx.TemplateSection)) {
    const std::vector<std::string> failed = MakeComposedCopies(ctx, plan.Copies, report.MsgNum);
    if (!failed.empty()) {
      std::string text = kCopiesFailedText;
      for (const std::string& f : failed) text += "\n" + f;
      // The text goes in as an argument of "%s", so a percent sign in it is not taken as a format.
      MessageBox("%s", {FormatArg(text)}, mfWarning | mfOKButton);
    }
  }
  return true;
}

void Save(ReaderWindow& reader) {
  AreaContext& ctx = reader.Context;
  // The mark stays while the boxes of the save are shown: the reader must not reload
  // its message over the composed one when the focus comes back to it.
  EnableMessageCommands();
  // On failure ComposedBack keeps its value and the text lines stay in the context, so the
  // reopened menu works on the same message.
  if (!SaveChosen(reader)) {
    AskAgain(reader);
    return;
  }
  ctx.ComposedBack = 0;
  // Only a recipient the message really went to is kept.
  if (ctx.Area->Kind == kKindNetmail && (GlobalSetup().Record.ViewerOptions & kViewerRememberRecipient) != 0)
    RememberRecipient(ctx);
  // After an edit the reader stays in the area and loads the message afresh from the base,
  // replacing the composed text in the context. A new message ends with the return to the home
  // area instead.
  if (IsEditSection(ctx.TemplateSection)) {
    LoadCurrentMsg(ctx, LoadFlags{});
    reader.ShowLoaded();
    reader.DrawView();
    return;
  }
  ReturnToHomeArea(reader);
  reader.ShowLoaded();
}

// The compose menu's "save" of an edited message: the message as it stands in the base
// (every control line, read raw) written over itself with a new MSGID.
void SaveUnchanged(AreaContext& ctx, TWindow& window) {
  // The window may be something other than a reader. The save and its reports run all the same;
  // only the refresh at the end is skipped.
  auto* reader = dynamic_cast<ReaderWindow*>(&window);
  SourceMsg src;
  ReadSourceMsg(*ctx.Base, src);
  const SaveReport r = RewriteComposed(ctx, src.Lines, true);
  if (r.Outcome == SaveOutcome::kEditedMsgGone)
    MessageBox(kEditedGoneText, mfError | mfOKButton);
  else if (!r.Stored())
    MessageBox(kSaveFailedText, {FormatArg(r.Code)}, mfError | mfOKButton);
  else
    ReportSignals(r, *ctx.Area);
  // The refresh does not depend on the outcome: after a failed save, too, the panel leaves its
  // form state and the current message is loaded again.
  if (reader == nullptr) return;
  if (reader->HeaderPanel != nullptr) {
    reader->HeaderPanel->State = kPanelShown;
    // The header panel can no longer take the focus, which goes to the text view below.
    reader->HeaderPanel->options &= ~ofSelectable;
  }
  LoadCurrentMsg(ctx, LoadFlags{});
  reader->ShowLoaded();
  if (reader->TextView != nullptr) reader->TextView->Select();
  reader->DrawView();
}

void EditAgain(ReaderWindow& reader) {
  // The editor gets its text through the exchange file. If that cannot be written, the editor is
  // not opened and the menu returns with the text still in the context.
  const int code = WriteEditorFile(ExchangeFileName(), ContextBody(reader.Context), EditorFileKind::kMessage);
  if (code != 0) {
    MessageBox(kWriteFailedText, {FormatArg(ExchangeFileName()), FormatArg(code)}, mfError | mfOKButton);
    AskAgain(reader);
    return;
  }
  OpenMessageEditor(reader.Context, 1);
}

}  // namespace

std::string CopyQuestionText(const CopyRequests& copies) {
  std::string text = "Send copies of this message?";
  for (const std::string& tag : copies.CrossTags) text += "\n  " + tag;
  for (const std::string& to : copies.CcRecipients) text += "\n  CC: " + to;
  return text;
}

// Names are compared in upper case on both sides, so a robot is recognised however the recipient
// was typed.
void RememberRecipient(const AreaContext& ctx) {
  const std::string& name = ctx.Header.ToName;
  if (const TCollection* robots = GlobalSetup().Lists.RobotNames.get()) {
    for (int32_t i = 0; i < robots->Count(); ++i) {
      // An entry can be a RobotName or a StringPair, whose First is the name. Any other object
      // leaves robot empty and is passed over, so an empty entry cannot match an empty recipient.
      auto* obj = static_cast<TObject*>(robots->At(i));
      std::string robot;
      if (auto* r = dynamic_cast<RobotName*>(obj)) robot = r->Name;
      if (auto* p = dynamic_cast<StringPair*>(obj)) robot = p->First;
      if (!robot.empty() && UpStr(robot) == UpStr(name)) return;
    }
  }
  AddToAddressBook(name, ctx.Header.DestAddr);
}

// SaveUnchanged is local to this unit, so the compose menu reaches it only through this hook.
void InstallSaving() { SetSaveUnchangedHook(&SaveUnchanged); }

void SaveComposedMsg(ReaderWindow& reader) {
  const uint16_t choice = RunSaveMenu(reader);
  // The state must be set before the switch, because the header choice then sets a state of its
  // own that a later assignment would overwrite. Leaving the menu or choosing to look marks the
  // message as still waiting.
  if (reader.HeaderPanel != nullptr)
    reader.HeaderPanel->State = (choice == 0 || choice == kChoiceLook) ? kPanelComposedWaiting : 0;
  switch (choice) {
    case kChoiceSave: Save(reader); return;
    case kChoiceAbandon:
      // The mark is cleared before the area changes, as after a successful save; nothing is
      // written to the base.
      reader.Context.ComposedBack = 0;
      ReturnToHomeArea(reader);
      reader.ShowLoaded();
      return;
    case kChoiceEditAgain: EditAgain(reader); return;
    case kChoiceAttributes: RunComposedAttributes(reader); AskAgain(reader); return;
    case kChoiceHeader: RunComposedHeaderForm(reader); return;  // its Enter asks again
    case kChoiceTagline: ChangeComposedEndLine(reader, false); AskAgain(reader); return;
    case kChoiceOrigin: ChangeComposedEndLine(reader, true); AskAgain(reader); return;
    // Takes 0 and kChoiceLook: the message stays on view, and the waiting state set above is all
    // that is left to do.
    default: return;
  }
}

}  // namespace velmora
