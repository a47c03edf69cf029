// The record-list and string-list editors of the setup.
#include "setup/dialogs/list_editors.h"

#include "core/resid.h"
#include "core/ui/resource.h"
#include "setup/dialogs/dialog_parts.h"
#include "tv/commands.h"

namespace velmora {
namespace {

// Edits the small lists of the setup directly, so a confirmed change stays however the list dialog
// is closed. Address macros, templates and robot names share RecordListDialog; a RecordListKind
// gives it the texts, sizes, entry dialog and the functions that turn a record into strings and
// back. An edit builds a new record from the strings and replaces the old one. Origins, taglines
// and kludges are plain strings, and their list boxes carry out the list commands themselves.
constexpr int kLangOk = 16, kLangInsert = 19, kLangDelete = 20, kLangEdit = 15;

// Any command other than insert and delete gets the Edit caption.
std::string ButtonTitle(uint16_t command) {
  switch (command) {
    case cmListInsert: return LangStr(kLangInsert);
    case cmListDelete: return LangStr(kLangDelete);
    default: return LangStr(kLangEdit);
  }
}

// Buttons 10 wide and 2 high from (x, y): OK, then `order`.
void InsertListButtons(TDialog* d, int x, int y, const std::vector<uint16_t>& order) {
  // OK comes first and is the default button; the list commands follow in the order given.
  std::vector<ButtonSpec> buttons{{LangStr(kLangOk), cmOK, bfDefault}};
  for (uint16_t c : order) buttons.push_back({ButtonTitle(c), c});
  InsertButtonColumn(d, x, y, buttons);
}

// A robot name stored as a name and address pair reads the same as a RobotName.
std::vector<std::string> RobotFields(const TObject& o) {
  // Whatever is not a RobotName is taken to be a StringPair without a further check, so the list
  // must hold no third type.
  if (const auto* r = dynamic_cast<const RobotName*>(&o)) return {r->Name, r->Address};
  const auto& p = static_cast<const StringPair&>(o);
  return {p.First, p.Second};
}

}  // namespace

RecordListKind AddressMacroKind() {
  // The four field lengths stand for short name, name, address and subject. `fields`, `make` and
  // the stored entry dialog must keep that same order.
  RecordListKind s{LangStr(53), LangStr(54), 0, 36, 21, 24,
                   {cmListInsert, cmListDelete, cmListEdit}, dlgAddressMacro, {10, 40, 16, 40}, {}, {}, {}};
  s.rowText = [](const TObject& o) { return static_cast<const AddressMacro&>(o).ShortName; };
  s.fields = [](const TObject& o) {
    const auto& m = static_cast<const AddressMacro&>(o);
    return std::vector<std::string>{m.ShortName, m.Name, m.Address, m.Subject};
  };
  // AskFields returns one string for each field length, so f[0] to f[3] exist.
  s.make = [](const std::vector<std::string>& f) { return new AddressMacro(f[0], f[1], f[2], f[3]); };
  return s;
}

RecordListKind TemplateKind() {
  RecordListKind s{LangStr(58), LangStr(59), 3022, 42, 28, 30,
                   {cmListInsert, cmListEdit, cmListDelete}, dlgTemplateEntry, {40, 80}, {}, {}, {}};
  s.rowText = [](const TObject& o) { return static_cast<const StringPair&>(o).First; };
  s.fields = [](const TObject& o) {
    const auto& p = static_cast<const StringPair&>(o);
    return std::vector<std::string>{p.First, p.Second};
  };
  s.make = [](const std::vector<std::string>& f) { return new StringPair(f[0], f[1]); };
  // An edited template moves to the end: changing B in A, B, C gives A, C, B.
  s.editPlace = RecordListKind::EditPlace::kToEnd;
  return s;
}

RecordListKind RobotNameKind() {
  RecordListKind s{LangStr(62), LangStr(63), 0, 42, 28, 30,
                   {cmListInsert, cmListEdit, cmListDelete}, dlgRobotName, {20, 16}, {}, {}, {}};
  s.rowText = [](const TObject& o) { return RobotFields(o)[0]; };
  // Reads both stored forms, while `make` builds a RobotName. A name and address pair therefore
  // becomes a RobotName when it is edited.
  s.fields = RobotFields;
  s.make = [](const std::vector<std::string>& f) { return new RobotName(f[0], f[1], 0); };
  // An edited robot name keeps its place in the list.
  s.editPlace = RecordListKind::EditPlace::kSameIndex;
  return s;
}

RecordListDialog::RecordListDialog(const RecordListKind& kind, TCollection& list)
    : TDialog(TRect(0, 0, kind.width, 11), kind.title), kind_(kind), list_(list) {
  options |= ofCentered;
  helpCtx = kind.helpCtx;
  auto* bar = new TScrollBar(TRect(kind.listRight, 3, kind.listRight + 1, 9));
  // The row text is fetched through kind_ because rows are drawn after the constructor has
  // returned, when its argument may be gone.
  listBox = new ObjectListBox(TRect(3, 3, kind.listRight, 9), bar,
                              [this](const TObject& o, int) { return kind_.rowText(o); });
  InsertListParts(this, listBox, bar, TRect(2, 2, 15, 3), kind.label);
  InsertListButtons(this, kind.buttonX, 2, kind.buttonOrder);
  listBox->Show(&list_);
  listBox->SetRange(list_.Count());
  SelectNext(false);
}

// Fields without a value start empty, so InsertEntry gets a blank form by passing no values. On
// cancel `values` is left alone; on OK it has exactly one string per field length.
bool RecordListDialog::AskFields(std::vector<std::string>& values) {
  DialogRecord rec;
  for (size_t i = 0; i < kind_.fieldLengths.size(); ++i)
    rec.AddString(i < values.size() ? values[i] : std::string(), kind_.fieldLengths[i]);
  if (RunStoredDialog(kind_.entryDialog, &rec) != cmOK) return false;
  values.clear();
  for (size_t i = 0; i < kind_.fieldLengths.size(); ++i) values.push_back(rec.String(static_cast<int>(i)));
  return true;
}

void RecordListDialog::InsertEntry() {
  std::vector<std::string> values;
  if (!AskFields(values)) return;
  list_.Insert(kind_.make(values));
  listBox->ListChanged(list_.Count() - 1);
}

void RecordListDialog::EditEntry() {
  const int index = listBox->Focused();
  if (index < 0 || index >= list_.Count()) return;
  // These are copies of the record's strings, so they outlive the record freed below.
  std::vector<std::string> values = kind_.fields(*static_cast<TObject*>(list_.At(index)));
  if (!AskFields(values)) return;
  // Freed only after OK, so a cancelled edit leaves the list untouched.
  list_.AtFree(index);
  int at = index;
  // The count is taken after the removal. With 5 entries and index 1 it is 4, and inserting at 4
  // appends.
  if (kind_.editPlace == RecordListKind::EditPlace::kToEnd) at = list_.Count();
  list_.AtInsert(at, kind_.make(values));
  listBox->ListChanged(at);
}

void RecordListDialog::DeleteEntry() {
  const int index = listBox->Focused();
  if (index < 0 || index >= list_.Count()) return;
  list_.AtFree(index);
  // The index now belongs to the entry that followed the deleted one, or equals the count if the
  // last was deleted.
  listBox->ListChanged(index);
}

void RecordListDialog::HandleEvent(TEvent& event) {
  if (event.what == evCommand) {
    switch (event.message.command) {
      case cmListInsert: InsertEntry(); break;
      case cmListEdit: EditEntry(); break;
      case cmListDelete: DeleteEntry(); break;
      default: TDialog::HandleEvent(event); return;
    }
    ClearEvent(event);
    return;
  }
  TDialog::HandleEvent(event);
}

OriginTaglineDialog::OriginTaglineDialog(TCollection& originList, TCollection& taglineList)
    : TDialog(TRect(0, 0, 52, 17), LangStr(55)) {
  options |= ofCentered;
  auto* bar1 = new TScrollBar(TRect(38, 3, 39, 8));
  origins = new TListBox(TRect(3, 3, 38, 8), 1, bar1);
  auto* bar2 = new TScrollBar(TRect(38, 10, 39, 15));
  taglines = new TListBox(TRect(3, 10, 38, 15), 1, bar2);
  for (TListBox* box : {origins, taglines}) box->options |= ofListNoForward | ofListEdit;
  InsertListParts(this, origins, bar1, TRect(2, 2, 10, 3), LangStr(56));
  InsertListParts(this, taglines, bar2, TRect(2, 9, 11, 10), LangStr(57));
  InsertListButtons(this, 40, 3, {cmListInsert, cmListDelete, cmListEdit});
  origins->NewList(&originList, false);
  taglines->NewList(&taglineList, false);
  // Set before any event arrives, so HandleEvent has a list to send commands to from the start.
  lastFocused_ = origins;
  origins->Select();
}

// Clicking a button takes the focus off the lists, so the command alone doesn't tell which one is
// meant. The last focused list is noted before the event, for the command at hand, and again after
// it, since the base class may have moved the focus.
void OriginTaglineDialog::HandleEvent(TEvent& event) {
  if (current == origins || current == taglines) lastFocused_ = static_cast<TListBox*>(current);
  if (event.what == evCommand && event.message.command >= cmListDelete &&
      event.message.command <= cmListInsertAlt) {
    lastFocused_->HandleEvent(event);  // the list the user was in
    // A command the list did not use is cleared too, so it doesn't travel on to other views.
    if (event.what != evNothing) ClearEvent(event);
    return;
  }
  TDialog::HandleEvent(event);
  if (current == origins || current == taglines) lastFocused_ = static_cast<TListBox*>(current);
}

void RunAddressMacroDialog(SetupData& setup) {
  RunDialog(new RecordListDialog(AddressMacroKind(), *setup.Lists.AddressMacros));
}
void RunTemplateDialog(SetupData& setup) {
  RunDialog(new RecordListDialog(TemplateKind(), *setup.Lists.Templates));
}
void RunRobotNameDialog(SetupData& setup) {
  RunDialog(new RecordListDialog(RobotNameKind(), *setup.Lists.RobotNames));
}
void RunOriginTaglineDialog(SetupData& setup) {
  RunDialog(new OriginTaglineDialog(*setup.Lists.Origins, *setup.Lists.Taglines));
}

// Needs no dialog class, because the list box does the inserting and deleting. There is no Edit
// button: a kludge is changed by deleting it and inserting it again.
void RunKludgeDialog(SetupData& setup) {
  TDialog* d = NewSetupDialog(42, 11, LangStr(60));
  auto* bar = new TScrollBar(TRect(28, 3, 29, 9));
  auto* box = new TListBox(TRect(3, 3, 28, 9), 1, bar);
  box->options |= ofListEditAlt;  // the dialog passes Insert and Delete on to it
  InsertListParts(d, box, bar, TRect(2, 2, 16, 3), LangStr(61));
  InsertListButtons(d, 30, 3, {cmListInsert, cmListDelete});
  // The box works on the setup's own collection and not on a copy, so changes take effect at once.
  box->NewList(setup.Lists.Kludges.get(), false);
  d->SelectNext(false);
  RunDialog(d);
}

}  // namespace velmora
