// EditorView: the commands of the editor (cut, copy, paste, undo, the block commands,
// find and replace, formatting, box mode, whole-line commands).
#include <array>
#include <cstring>
#include <memory>

#include "core/resid.h"
#include "core/ui/clipboard.h"
#include "core/ui/resource.h"
#include "shell/commands.h"
#include "tv/base/cp866.h"
#include "tv/dialog.h"
#include "tv/keys.h"
#include "tv/msgbox.h"
#include "tv/program.h"
#include "writer/editor/editor_clipboard.h"
#include "writer/editor/editor_view.h"
#include "writer/editor/paragraph_format.h"

namespace velmora {

namespace {

// Language strings of the editor's search.
constexpr uint8_t lngNothingFound = 85;
constexpr uint8_t lngReplaceThis = 121;

// Texts of the two refusals the editor adds: a cut whose copy did not arrive keeps the
// text, and an insertion that would make a line too long changes nothing.
constexpr char kClipboardFailedText[] =
    "The block could not be put on the clipboard. Nothing was deleted.";
constexpr char kLineTooLongText[] =
    "A line would pass 255 characters. Nothing was inserted.";

// The records of the find dialog (24: text, options) and the replace dialog (25: text,
// new text, options): counted strings of 80 characters and a 32-bit little-endian word.
constexpr size_t kCountedText = kFindTextMax + 1;
using FindRecord = std::array<uint8_t, kCountedText + 4>;
using ReplaceRecord = std::array<uint8_t, 2 * kCountedText + 4>;

void PutText(uint8_t* at, const std::string& s) {
  const size_t n = std::min(s.size(), kFindTextMax);
  at[0] = static_cast<uint8_t>(n);
  std::memcpy(at + 1, s.data(), n);
}
std::string GetText(const uint8_t* at) {
  return std::string(reinterpret_cast<const char*>(at + 1), std::min<size_t>(at[0], kFindTextMax));
}
void PutWord(uint8_t* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t GetWord(const uint8_t* at) {
  return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<uint32_t>(at[3]) << 24);
}

// Runs stored dialog `number` on `record`; true with OK.
template <class Record>
bool RunRecordDialog(int number, Record& record) {
  if (TProgram::application == nullptr) return false;
  std::unique_ptr<TDialog> d(LoadDialogAs<TDialog>(number));
  if (d == nullptr || d->DataSize() != record.size()) return false;
  d->SetData(record.data());
  if (TProgram::application->ExecView(d.get()) != cmOK) return false;
  d->GetData(record.data());
  return true;
}

// The questions and reports of find and replace as message boxes.
class ViewFindUi : public FindReplaceUi {
 public:
  explicit ViewFindUi(EditorView& view) : view_(view) {}
  void ShowHit() override {
    view_.LockUpdate();
    view_.RequestUpdate(kUpdateCursor | kUpdateCentre);
    view_.UnlockUpdate();
  }
  // The question stands at the top of the desktop, or at its bottom when the cursor
  // is on the rows it would cover.
  ReplaceAnswer AskReplace() override {
    constexpr int kWidth = 40, kHeight = 7;
    TRect desk = TProgram::deskTop != nullptr ? TProgram::deskTop->GetExtent() : TRect(0, 0, 80, 23);
    const int x = (desk.b.x - kWidth) / 2;
    TRect r(x, 1, x + kWidth, 1 + kHeight);
    TPoint cursor = view_.MakeGlobal(view_.cursor);
    if (TProgram::deskTop != nullptr) cursor = TProgram::deskTop->MakeLocal(cursor);
    if (cursor.y <= r.b.y + 1) r = TRect(x, desk.b.y - 2 - kHeight, x + kWidth, desk.b.y - 2);
    const uint16_t answer = MessageBoxRect(r, GetLangStr(lngReplaceThis), {}, mfConfirmation | mfYesNoCancel);
    return answer == cmYes ? ReplaceAnswer::kYes : answer == cmNo ? ReplaceAnswer::kNo : ReplaceAnswer::kCancel;
  }
  void NotFound() override { MessageBox(GetLangStr(lngNothingFound), mfError | mfOKButton); }

 private:
  EditorView& view_;
};

}  // namespace

void EditorView::ShowError(const std::string& text) { MessageBox(text, mfError | mfOKButton); }

bool EditorView::HandleCommand(uint16_t command) {
  EditorText& t = text_;
  switch (command) {
    case cmQuit:
      if (OnQuit) OnQuit();
      return true;
    case cmCut: if (t.HasBlock()) CopyCommand(true); RequestUpdate(kUpdateAll | kUpdateCentre); return true;
    case cmCopy: if (t.HasBlock()) CopyCommand(false); RequestUpdate(kUpdateCursor | kUpdateCentre); return true;
    case cmClear: t.DeleteBlock(true); RequestUpdate(kUpdateAll | kUpdateCentre); return true;
    case cmPaste: PasteCommand(); return true;
    case cmUndo: t.Undo(); RequestUpdate(kUpdateAll | kUpdateCentre); return true;
    case cmNew:
      t.Clear();
      ScrollX = ScrollY = 0;
      RequestUpdate(kUpdateAll);
      return true;
    case cmDuplicateLine: RequestUpdate(t.DuplicateLine()); return true;
    case cmBoxMode:
      BoxMode = BoxMode >= kBoxModeDouble ? kBoxModeNone : static_cast<uint8_t>(BoxMode + 1);
      RequestUpdate(kUpdateCursor);
      return true;
    case cmFind: FindCommand(); return true;
    case cmReplace: ReplaceCommand(); return true;
    case cmSearchAgain: SearchCommand(kFindFromCursor | kFindForward); return true;
    case cmSearchBack:
      EditorSearch().FindOptions &= ~kFindForward;
      SearchCommand(kFindFromCursor);
      return true;
    case cmToggleColumnBlock: t.ColumnBlock = !t.ColumnBlock; RequestUpdate(kUpdateAll); return true;
    case cmDeleteQuotes: RequestUpdate(t.DeleteQuoteBlock()); return true;
    case cmLayoutPrefix: LayoutPrefixCommand(); return true;
    case cmDeleteLine:
      RequestUpdate(t.DeleteLine());
      ScrollX = 0;
      RequestUpdate(kUpdateAll);
      return true;
    default:
      return HandleBlockCommand(command) || (Commands && Commands(command));
  }
}

// Formatting and the block commands 250..255; each does nothing without a block.
bool EditorView::HandleBlockCommand(uint16_t command) {
  EditorText& t = text_;
  switch (command) {
    case cmFormatJustify: t.FormatBlock(kFormatJustify); break;
    case cmFormatRight: t.FormatBlock(kFormatRight); break;
    case cmFormatLeft: t.FormatBlock(kFormatLeft); break;
    case cmFormatCentre: t.FormatBlock(kFormatCentre); break;
    case cmMoveBlock:
    case cmCopyBlock:
      if (!t.HasBlock()) break;
      // The block goes to the clipboard as well, as the editor always did.
      (void)PutBlockOnClipboard(t.BlockText(), false);
      if ((command == cmMoveBlock ? t.MoveBlock() : t.CopyBlockToCursor()) == PasteResult::kTooLong)
        ShowError(kLineTooLongText);
      break;
    case cmIndentBlock: t.IndentBlock(); break;
    case cmUnindentBlock: t.UnindentBlock(); break;
    case cmUpperBlock: t.UpperBlock(); break;
    case cmLowerBlock: t.LowerBlock(); break;
    default: return false;
  }
  RequestUpdate(kUpdateAll);
  return true;
}

// Cut deletes only what arrived on the clipboard: a copy that failed keeps the text.
void EditorView::CopyCommand(bool cut) {
  if (!PutBlockOnClipboard(text_.BlockText(), false)) {
    ShowError(kClipboardFailedText);
    return;
  }
  if (cut) text_.DeleteBlock(true);
}

void EditorView::PasteCommand() {
  if (!ClipboardHasData()) return;
  if (text_.PasteText(BlockFromClipboard(false)) == PasteResult::kTooLong) ShowError(kLineTooLongText);
  RequestUpdate(kUpdateAll | kUpdateCentre);
}

// ---- Find and replace ---------------------------------------------------------------------

void EditorView::FindCommand() {
  SearchState& st = EditorSearch();
  const std::string previous = st.FindText;
  const std::string& line = text_.LineAt(text_.CurLine);
  st.FindText = WordAt(line, static_cast<size_t>(text_.CurCol)).substr(0, kFindTextMax);
  FindRecord record{};
  PutText(record.data(), st.FindText);
  PutWord(record.data() + kCountedText, kFindForward | kFindAsk);
  if (!RunRecordDialog(dlgFind, record)) {
    st.FindText = previous;
    return;
  }
  st.FindText = GetText(record.data());
  st.FindOptions = GetWord(record.data() + kCountedText) & ~kFindReplace;
  SearchCommand(kFindForward);
}

void EditorView::ReplaceCommand() {
  SearchState& st = EditorSearch();
  st.FindOptions = kFindForward | kFindAsk;
  ReplaceRecord record{};
  PutText(record.data(), st.FindText);
  PutText(record.data() + kCountedText, st.ReplaceText);
  PutWord(record.data() + 2 * kCountedText, st.FindOptions);
  if (!RunRecordDialog(dlgReplace, record)) return;
  st.FindText = GetText(record.data());
  st.ReplaceText = GetText(record.data() + kCountedText);
  st.FindOptions = GetWord(record.data() + 2 * kCountedText) | kFindReplace;
  SearchCommand(0);
}

void EditorView::SearchCommand(uint32_t mode) {
  ViewFindUi ui(*this);
  RunFindReplace(text_, EditorSearch(), mode, ui);
  RequestUpdate(kUpdateAll | kUpdateCentre);
}

}  // namespace velmora
