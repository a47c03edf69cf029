// The character-set translation and nodelist setup dialogs.
#include "setup/dialogs/xlat_nodelist_dialogs.h"

#include "core/resid.h"
#include "core/ui/file_browse_button.h"
#include "core/ui/resource.h"
#include "setup/dialogs/dialog_parts.h"
#include "setup/setup_collections.h"
#include "setup/setup_items.h"
#include "tv/button.h"
#include "tv/commands.h"

namespace velmora {
namespace {

// Runs two modal dialogs, each editing a path and a list, on copies of the setup's collections.
// The run functions copy the list, fill the input lines and execute the dialog; on OK alone they
// read the lines back and replace the contents of the setup's collection. Each dialog holds a
// reference to its copy and adds entries to it directly, so the copy has to outlive the dialog.
// After an addition the list box is given the new count and redrawn.
constexpr int kPathLength = 80;
constexpr int kCharsetLength = 10;
constexpr int kTableFileLength = 13;
constexpr int kTypedNameLength = 255;
constexpr uint8_t lngNodelistTitle = 173, lngNodelistPath = 174, lngNodelistFiles = 175;
constexpr uint8_t lngAdd = 19;

void SetLine(TInputLine* line, const std::string& text) {
  // The text is written straight into the line, so the limit has to be applied here and the redraw
  // asked for; a longer setting is shown, and on OK stored, cut to maxLen.
  line->data = text.substr(0, static_cast<size_t>(line->maxLen));
  line->DrawView();
}

std::unique_ptr<TCollection> CopyXlatSets(const TCollection& sets) {
  auto copy = std::make_unique<TCollection>(sets.Count() + 1, 4);
  for (int32_t i = 0; i < sets.Count(); ++i) {
    const auto& e = ItemAt<XlatEntry>(sets, i);
    // New entries, not shared pointers: deleting one in the dialog must not free an entry the
    // setup still holds.
    copy->AtInsert(copy->Count(), new XlatEntry(e.File, e.From, e.To));
  }
  return copy;
}

// `to` takes the items of `from` (moved, `from` left empty), keeping its own class.
void MoveItems(TCollection& from, TCollection& to) {
  // The order matters: the old items of `to` are destroyed, then the pointers are handed over,
  // then DeleteAll empties `from` without destroying them. FreeAll in its place would leave `to`
  // with dead entries.
  to.FreeAll();
  for (int32_t i = 0; i < from.Count(); ++i) to.AtInsert(to.Count(), from.At(i));
  from.DeleteAll();
}

std::unique_ptr<TCollection> CopyStrings(const TCollection& list) {
  std::unique_ptr<TCollection> copy = NewSortedStringList(list.Count() + 1, 4);
  for (int32_t i = 0; i < list.Count(); ++i) AppendString(*copy, StringAt(list, i));
  return copy;
}

}  // namespace

XlatListBox::XlatListBox(const TRect& bounds, TScrollBar* vScrollBar) : TListBox(bounds, 1, vScrollBar) {}

std::string XlatListBox::GetText(int item, int maxLen) {
  if (items == nullptr || item < 0 || item >= items->Count()) return std::string();
  const auto& e = velmora::ItemAt<XlatEntry>(*items, item);
  // From "AAA", To "BBB" and File "C.TBL" show as "AAA BBB C.TBL", cut to maxLen.
  return (e.From + " " + e.To + " " + e.File).substr(0, static_cast<size_t>(maxLen));
}

XlatSetupDialog::XlatSetupDialog(TCollection& sets) : TDialog(TRect(0, 0, 54, 15), "Xlat"), sets_(sets) {
  options |= ofCentered;
  path = InsertLabelledInput(this, TRect(3, 3, 19, 4), kPathLength, TRect(2, 2, 11, 3), "Xlat~P~ath");
  Insert(new FileBrowseButton(TRect(19, 3, 22, 4), path, kBrowseDirectory));
  importSet = InsertLabelledInput(this, TRect(3, 5, 22, 6), kCharsetLength, TRect(2, 4, 13, 5), "Xlat~I~mport");
  exportSet = InsertLabelledInput(this, TRect(3, 7, 22, 8), kCharsetLength, TRect(2, 6, 13, 7), "Xlat~E~xport");
  localSet = InsertLabelledInput(this, TRect(3, 9, 22, 10), kCharsetLength, TRect(2, 8, 15, 9), "Xlat~L~ocalSet");
  auto* bar = new TScrollBar(TRect(51, 3, 52, 10));
  list = new XlatListBox(TRect(24, 3, 51, 10), bar);
  InsertListParts(this, list, bar, TRect(23, 2, 35, 3), "Xlat~C~harSet");
  Insert(new TButton(TRect(7, 12, 17, 14), "O~K~", cmOK, bfDefault));
  Insert(new TButton(TRect(17, 12, 27, 14), "Cancel", cmCancel, bfNormal));
  Insert(new TButton(TRect(27, 12, 37, 14), "~N~ew", setup_commands::kXlatNew, bfNormal));
  Insert(new TButton(TRect(37, 12, 47, 14), "~D~elete", cmListDelete, bfNormal));
  // The list box shows the caller's collection itself, so NewEntry and DeleteEntry change that
  // collection and then only have to reset the range.
  list->NewList(&sets_);
  SelectNext(false);
}

void XlatSetupDialog::HandleEvent(TEvent& event) {
  if (event.what == evCommand && event.message.command == cmListDelete) {
    DeleteEntry();  // before the library's handling, which would pass it to the list
    ClearEvent(event);
  }
  // After a deletion the event is already cleared, so neither this call nor the test below acts on
  // it again.
  TDialog::HandleEvent(event);
  if (event.what == evCommand && event.message.command == setup_commands::kXlatNew) {
    NewEntry();
    ClearEvent(event);
  }
}

void XlatSetupDialog::NewEntry() {
  auto* d = new TDialog(TRect(0, 0, 30, 12), std::string());
  d->options |= ofCentered;
  InsertLabelledInput(d, TRect(3, 3, 27, 4), kCharsetLength, TRect(2, 2, 7, 3), "~F~rom");
  InsertLabelledInput(d, TRect(3, 5, 27, 6), kCharsetLength, TRect(2, 4, 5, 5), "~T~o");
  InsertLabelledInput(d, TRect(3, 7, 27, 8), kTableFileLength, TRect(2, 6, 7, 7), "F~i~le");
  d->Insert(new TButton(TRect(5, 9, 15, 11), "O~K~", cmOK, bfDefault));
  d->Insert(new TButton(TRect(15, 9, 25, 11), "Cancel", cmCancel, bfNormal));
  d->SelectNext(false);
  DialogRecord rec;
  rec.AddString("", kCharsetLength);
  rec.AddString("", kCharsetLength);
  rec.AddString("", kTableFileLength);
  if (RunDialog(d, &rec) != cmOK) return;
  // The record holds From, To, File in the order of the lines, but the entry takes File first,
  // hence 2, 0, 1. The new entry goes to the end of the list.
  sets_.AtInsert(sets_.Count(), new XlatEntry(rec.String(2), rec.String(0), rec.String(1)));
  list->SetRange(sets_.Count());
  list->DrawView();
}

void XlatSetupDialog::DeleteEntry() {
  // An empty list has no focused entry that AtFree could remove.
  if (sets_.Count() == 0) return;
  sets_.AtFree(list->Focused());
  list->SetRange(sets_.Count());
  list->DrawView();
}

uint16_t RunXlatSetup(SetupData& setup) {
  SetupRecord& r = setup.Record;
  // Declared before the dialog, so it is destroyed after the dialog that refers to it.
  std::unique_ptr<TCollection> sets = CopyXlatSets(*setup.Lists.XlatCharSets);
  auto d = std::make_unique<XlatSetupDialog>(*sets);
  SetLine(d->path, r.XlatPath);
  SetLine(d->importSet, r.XlatImport);
  SetLine(d->exportSet, r.XlatExport);
  SetLine(d->localSet, r.XlatLocalSet);
  // The dialog stays owned here, as its lines are read after it closes. Any result other than OK
  // is reported as cmCancel.
  if (ExecModal(d.get()) != cmOK) return cmCancel;
  r.XlatPath = d->path->data;
  r.XlatImport = d->importSet->data;
  r.XlatExport = d->exportSet->data;
  r.XlatLocalSet = d->localSet->data;
  MoveItems(*sets, *setup.Lists.XlatCharSets);
  return cmOK;
}

std::string NodelistNameOf(std::string_view typed) {
  // Either separator counts, whichever comes last: "a/b\c" leaves "c". A drive prefix without a
  // separator is kept, so "C:LIST" stays whole.
  const size_t cut = typed.find_last_of("/\\");
  return std::string(cut == std::string_view::npos ? typed : typed.substr(cut + 1));
}

NodelistSetupDialog::NodelistSetupDialog(TCollection& names)
    : TDialog(TRect(0, 0, 36, 12), LangStr(lngNodelistTitle)), names_(names) {
  options |= ofCentered;
  // The labels stand above their controls as wide as those: in three columns they
  // would show two letters of their text.
  path = InsertLabelledInput(this, TRect(3, 3, 31, 4), kPathLength, TRect(2, 2, 31, 3), LangStr(lngNodelistPath));
  Insert(new FileBrowseButton(TRect(31, 3, 34, 4), path, kBrowseDirectory));
  auto* bar = new TScrollBar(TRect(22, 5, 23, 10));
  list = new TListBox(TRect(3, 5, 22, 10), 1, bar);
  // With these flags the list box does the deleting itself, so HandleEvent has a case only for
  // adding.
  list->options |= ofListEdit | ofListEditAlt;
  InsertListParts(this, list, bar, TRect(2, 4, 22, 5), LangStr(lngNodelistFiles));
  Insert(new TButton(TRect(24, 5, 34, 7), LangStr(lngOK), cmOK, bfDefault));
  Insert(new TButton(TRect(24, 7, 34, 9), LangStr(lngAdd), setup_commands::kAddNodelist, bfNormal));
  Insert(new TButton(TRect(24, 9, 34, 11), LangStr(lngDelete), cmListDelete, bfNormal));
  list->NewList(&names_);
  SelectNext(false);
}

void NodelistSetupDialog::HandleEvent(TEvent& event) {
  TDialog::HandleEvent(event);
  if (event.what == evCommand && event.message.command == setup_commands::kAddNodelist) {
    AddNodelist();
    ClearEvent(event);
  }
}

// The name typed goes into its sorted place (a name already listed is not added
// twice). The current directory stays as it is: a relative area path resolved by idle
// work meanwhile must find what it found before.
void NodelistSetupDialog::AddNodelist() {
  DialogRecord rec;
  // The limit is far above that of a file name because a whole path may be typed; only its last
  // part is kept.
  rec.AddString("", kTypedNameLength);
  if (RunStoredDialog(dlgListInsertAlt, &rec) != cmOK) return;
  const std::string name = NodelistNameOf(rec.String(0));
  // A text ending in a separator leaves no name and adds nothing; the refresh below then changes
  // nothing either.
  if (!name.empty()) AppendString(names_, name);
  list->SetRange(names_.Count());
  list->DrawView();
}

uint16_t RunNodelistSetup(SetupData& setup) {
  // The copy is sorted like the setup's list, so AddNodelist can let AppendString find the place.
  // It is declared before the dialog, which refers to it.
  std::unique_ptr<TCollection> names = CopyStrings(*setup.Lists.NodeLists);
  auto d = std::make_unique<NodelistSetupDialog>(*names);
  SetLine(d->path, setup.Record.NodePath);
  if (ExecModal(d.get()) != cmOK) return cmCancel;
  setup.Record.NodePath = d->path->data;
  // The setup's collection object stays in place and only its contents change: it is emptied, then
  // given its own strings from the copy.
  setup.Lists.NodeLists->FreeAll();
  for (int32_t i = 0; i < names->Count(); ++i) AppendString(*setup.Lists.NodeLists, StringAt(*names, i));
  return cmOK;
}

}  // namespace velmora
