// Dialogs stored to a memory stream and loaded back: the same controls in the same
// order, bounds, data and label links; damaged stored dialogs are refused.
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <vector>

#include "tv/base/stream.h"
#include "tv/chdirdialog.h"
#include "tv/colordialog.h"
#include "tv/dialog_registry.h"
#include "tv/dialog_testutil.h"
#include "tv/history.h"
#include "tv/listbox.h"
#include "tv/stream_testutil.h"
#include "tv/view_stream.h"

namespace velmora {
namespace {

// Compares two groups view by view; returns the first difference, or "".
std::string Difference(TGroup& a, TGroup& b) {
  const auto& va = a.Subviews();
  const auto& vb = b.Subviews();
  if (va.size() != vb.size()) return "subview count";
  for (size_t i = 0; i < va.size(); ++i) {
    TView* x = va[i];
    TView* y = vb[i];
    std::string at = "subview " + std::to_string(i) + ": ";
    if (typeid(*x) != typeid(*y)) return at + "class";
    if (!(x->GetBounds() == y->GetBounds())) return at + "bounds";
    if (x->options != y->options || x->eventMask != y->eventMask || x->helpCtx != y->helpCtx)
      return at + "options";
    if ((x->state & sfDisabled) != (y->state & sfDisabled)) return at + "disabled";
    if (auto* lx = dynamic_cast<TLabel*>(x)) {
      auto* ly = static_cast<TLabel*>(y);
      if (a.IndexOf(lx->link) != b.IndexOf(ly->link)) return at + "label link";
      if (lx->text != ly->text) return at + "label text";
    }
    if (auto* hx = dynamic_cast<THistory*>(x)) {
      auto* hy = static_cast<THistory*>(y);
      if (a.IndexOf(hx->link) != b.IndexOf(hy->link) || hx->historyId != hy->historyId)
        return at + "history";
    }
    if (auto* lx = dynamic_cast<TListViewer*>(x)) {
      auto* ly = static_cast<TListViewer*>(y);
      if (a.IndexOf(lx->vScrollBar) != b.IndexOf(ly->vScrollBar) ||
          a.IndexOf(lx->hScrollBar) != b.IndexOf(ly->hScrollBar))
        return at + "list scroll bars";
      if (lx->numCols != ly->numCols) return at + "columns";
    }
    if (auto* gx = dynamic_cast<TGroup*>(x)) {
      std::string d = Difference(*gx, *static_cast<TGroup*>(y));
      if (!d.empty()) return at + d;
    }
  }
  if (a.IndexOf(a.current) != b.IndexOf(b.current)) return "current";
  if (a.DataSize() != b.DataSize()) return "data size";
  for (size_t i = 0; i < va.size(); ++i) {
    // A list box's record holds the address of its list: compare what it shows.
    if (auto* bx = dynamic_cast<TListBox*>(va[i])) {
      auto* by = static_cast<TListBox*>(vb[i]);
      if (bx->Focused() != by->Focused() || bx->Range() != by->Range()) return "list data";
      for (int k = 0; k < bx->Range(); ++k)
        if (bx->GetText(k, 255) != by->GetText(k, 255)) return "list text";
      continue;
    }
    size_t n = va[i]->DataSize();
    std::vector<unsigned char> da(n), db(n);
    va[i]->GetData(da.data());
    vb[i]->GetData(db.data());
    if (da != db) return "data of subview " + std::to_string(i);
  }
  return "";
}

std::unique_ptr<TDialog> RoundTrip(const TDialog& d) {
  TMemoryStream s;
  s.Put(&d);
  EXPECT_EQ(s.Status(), stOk);
  s.Seek(0);
  std::unique_ptr<TDialog> back(s.Get<TDialog>());
  EXPECT_EQ(s.Status(), stOk);
  EXPECT_EQ(s.Remaining(), 0);
  return back;
}

class DialogStream : public ::testing::Test {
 protected:
  void SetUp() override { RegisterDialogTypes(); }
};

TEST_F(DialogStream, SampleDialogComesBackWithItsControlsDataAndLinks) {
  HeadlessApp h;
  testing::SampleDialog s = testing::MakeSampleDialog();
  std::unique_ptr<TDialog> owned(s.dialog);
  unsigned char rec[testing::kSampleRecordSize];
  testing::PackSample({"Round trip", 0xFFFFFFFEu, 1}, rec);
  s.dialog->SetData(rec);
  s.kind->SetButtonState(0x4, false);
  s.dialog->palette = dpCyanDialog;
  s.dialog->helpCtx = 3023;
  std::unique_ptr<TDialog> back = RoundTrip(*s.dialog);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(Difference(*s.dialog, *back), "");
  EXPECT_EQ(back->title, "Sample");
  EXPECT_EQ(back->palette, dpCyanDialog);
  EXPECT_EQ(back->helpCtx, 3023);
  EXPECT_TRUE(back->GetBounds() == s.dialog->GetBounds());
  ASSERT_NE(back->frame, nullptr);
  EXPECT_EQ(back->IndexOf(back->frame), 0);
  auto* kind = dynamic_cast<TRadioButtons*>(back->Subviews()[5]);
  ASSERT_NE(kind, nullptr);
  EXPECT_FALSE(kind->ButtonState(2));
  EXPECT_EQ(kind->strings, s.kind->strings);
  // The loaded dialog runs: Enter presses its default button.
  h.driver->PushKey(kbEnter);
  EXPECT_EQ(testing::RunModal(h, back.get()), cmOK);
}

TEST_F(DialogStream, ButtonStoredFormByteForByte) {
  TButton b(TRect(2, 14, 12, 16), "O~K~", cmOK, bfDefault);
  b.helpCtx = 0x1234;
  TMemoryStream s;
  s.Put(&b);
  // Written from the stored layout: type 12, then origin, size, cursor (32-bit each),
  // growMode, dragMode, helpCtx, state, options, eventMask, then title, command, flags
  // and the default flag.
  const std::vector<uint8_t> expected = testing::Cat({
      testing::Bytes({12, 0, 0, 0}),
      testing::Bytes({2, 0, 0, 0, 14, 0, 0, 0, 10, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
      testing::Bytes({0x00, 0x20, 0x34, 0x12}),   // growMode 0, dragMode dmLimitLoY, helpCtx
      testing::Bytes({0x01, 0x00}),               // state: visible
      testing::Bytes({0x35, 0x00}),               // selectable, first click, pre and post
      testing::Bytes({0x31, 0x03}),               // mouse down, key, paste, command, broadcast
      testing::Bytes({4}), testing::Text("O~K~"),
      testing::Bytes({10, 0, 1, 1}),
  });
  EXPECT_EQ(s.Bytes(), expected);
}

TEST_F(DialogStream, DamagedStoredDialogIsAnErrorNeverACrash) {
  testing::SampleDialog s = testing::MakeSampleDialog();
  std::unique_ptr<TDialog> owned(s.dialog);
  TMemoryStream full;
  full.Put(s.dialog);
  const std::vector<uint8_t>& bytes = full.Bytes();
  // Every cut of the stored dialog is refused.
  for (size_t cut = 4; cut < bytes.size(); cut += 7) {
    TMemoryStream part(std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut));
    std::unique_ptr<TObject> obj(part.Get());
    EXPECT_EQ(obj, nullptr) << "cut at " << cut;
    EXPECT_NE(part.Status(), stOk) << "cut at " << cut;
  }
  // A label link that names no subview is corrupt.
  TMemoryStream one;
  auto* d = new TDialog(TRect(0, 0, 20, 6), "x", nullptr);
  std::unique_ptr<TDialog> own2(d);
  d->Insert(new TLabel(TRect(1, 1, 5, 2), "a", nullptr));
  one.Put(d);
  std::vector<uint8_t> b = one.Bytes();
  // The label's peer reference is the last 4 bytes of its record: before the current
  // reference (4), the window fields (1+16+2+2+4+2) and nothing else.
  size_t linkAt = b.size() - 4 - (1 + 16 + 2 + 2 + 4 + 2) - 4;
  b.at(linkAt) = 9;
  TMemoryStream bad(b);
  std::unique_ptr<TObject> obj(bad.Get());
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(bad.Status(), stReadError);
}

TEST_F(DialogStream, EveryChangedByteLoadsAsAnErrorOrAsADialogThatDraws) {
  HeadlessApp h;
  testing::SampleDialog s = testing::MakeSampleDialog();
  std::unique_ptr<TDialog> owned(s.dialog);
  TMemoryStream full;
  full.Put(s.dialog);
  const std::vector<uint8_t> bytes = full.Bytes();
  for (size_t i = 0; i < bytes.size(); ++i) {
    for (uint8_t v : {uint8_t{0xFF}, uint8_t{0x01}}) {
      std::vector<uint8_t> b = bytes;
      b[i] = v;
      TMemoryStream m(b);
      std::unique_ptr<TDialog> d(m.Get<TDialog>());
      if (d == nullptr) {
        EXPECT_NE(m.Status(), stOk) << "byte " << i;
        continue;
      }
      // Loaded despite the change: it must still draw and take keys without harm.
      h.app->deskTop->Insert(d.get());
      d->DrawView();
      for (uint16_t key : {kbTab, kbDown, kbRight, kbSpace}) {
        TEvent e = TEvent::Key(key);
        d->HandleEvent(e);
      }
      h.app->deskTop->Remove(d.get());
    }
  }
}

TEST_F(DialogStream, EveryControlKindKeepsItsFieldsAndReferences) {
  HeadlessApp h;
  auto* d = new TDialog(TRect(0, 0, 70, 20), "All");
  std::unique_ptr<TDialog> owned(d);
  d->Insert(new TParamText(TRect(2, 1, 40, 2), "%d new", 1));
  auto* line = new TInputLine(TRect(2, 3, 30, 4), 40);
  d->Insert(line);
  d->Insert(new THistory(TRect(30, 3, 33, 4), line, 42));
  auto* bar = new TScrollBar(TRect(40, 5, 41, 12));
  d->Insert(bar);
  auto* box = new TListBox(TRect(2, 5, 40, 12), 2, bar);
  d->Insert(box);
  auto* names = new TStringCollection(4, 4);
  for (const char* n : {"delta", "alpha", "charlie", "bravo"}) names->Insert(NewStr(n));
  box->NewList(names, true);
  box->FocusItem(2);
  d->Insert(new TLabel(TRect(2, 4, 10, 5), "~L~ist", box));
  d->Insert(new TButton(TRect(50, 5, 60, 7), "~G~o", cmOK, bfDefault | bfLeftJust));
  line->data = "typed";
  std::unique_ptr<TDialog> back = RoundTrip(*d);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(Difference(*d, *back), "");
  auto* box2 = dynamic_cast<TListBox*>(back->Subviews()[5]);
  ASSERT_NE(box2, nullptr);
  EXPECT_TRUE(box2->OwnsList());
  EXPECT_EQ(box2->GetText(0, 80), "alpha");
  EXPECT_EQ(box2->Focused(), 2);
  auto* param = dynamic_cast<TParamText*>(back->Subviews()[1]);
  ASSERT_NE(param, nullptr);
  EXPECT_EQ(param->paramCount, 1);
  EXPECT_EQ(param->text, "%d new");
}

TEST_F(DialogStream, ColourAndChangeDirectoryDialogsComeBackWorking) {
  HeadlessApp h;
  TColorDialog colours(4, {ColorGroup("Menus", {ColorItem("Normal", 2), ColorItem("Hot", 4)})});
  std::unique_ptr<TDialog> back = RoundTrip(colours);
  auto* c = dynamic_cast<TColorDialog*>(back.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(Difference(colours, *c), "");
  ASSERT_NE(c->groups, nullptr);
  ASSERT_NE(c->display, nullptr);
  ASSERT_NE(c->bakSel, nullptr);
  EXPECT_EQ(c->DataSize(), 5u);
  EXPECT_EQ(c->groups->groups[0].items[1].name, "Hot");
  const uint8_t in[5] = {4, 0x11, 0x22, 0x33, 0x44};
  c->SetData(in);
  EXPECT_EQ(c->display->color, &c->palette[2]);
  EXPECT_EQ(c->itemList->Range(), 2);

  TChDirDialog chdir(cdNormal, 20);
  back = RoundTrip(chdir);
  auto* cd = dynamic_cast<TChDirDialog*>(back.get());
  ASSERT_NE(cd, nullptr);
  EXPECT_EQ(Difference(chdir, *cd), "");
  ASSERT_NE(cd->dirInput, nullptr);
  ASSERT_NE(cd->dirList, nullptr);
  // The tree is read again from the disk when the dialog is loaded.
  EXPECT_EQ(cd->dirList->Range(), chdir.dirList->Range());
  EXPECT_EQ(cd->dirInput->data, chdir.dirInput->data);
}

// The colour and change-directory dialogs hold references to their own controls and
// counts of their own: every changed byte is refused or loads a dialog that still works.
TEST_F(DialogStream, ChangedBytesOfTheColourAndChangeDirectoryDialogsAreRefusedOrHarmless) {
  TColorDialog colours(4, {ColorGroup("Menus", {ColorItem("Normal", 2), ColorItem("Hot", 3)}),
                           ColorGroup("Frames", {ColorItem("Edge", 1)})});
  TChDirDialog chdir(cdNormal, 20);
  HeadlessApp h;
  for (const TDialog* stored : std::initializer_list<const TDialog*>{&colours, &chdir}) {
    TMemoryStream full;
    full.Put(stored);
    const std::vector<uint8_t> bytes = full.Bytes();
    // One change per byte, the three kinds in turn (the drawing makes each load costly).
    for (size_t i = 4; i < bytes.size(); ++i) {
      const uint8_t changes[3] = {0x00, 0xFF, uint8_t(bytes[i] ^ 0x01)};
      std::vector<uint8_t> b = bytes;
      b[i] = changes[i % 3];
      TMemoryStream m(b);
      std::unique_ptr<TDialog> d(m.Get<TDialog>());
      if (d == nullptr) {
        EXPECT_NE(m.Status(), stOk) << "type " << stored->StreamType() << " byte " << i;
        continue;
      }
      h.app->deskTop->Insert(d.get());
      d->DrawView();
      std::vector<uint8_t> record(d->DataSize() + 1, 3);
      record[0] = static_cast<uint8_t>(std::min<size_t>(record.size() - 1, 255));
      if (dynamic_cast<TColorDialog*>(d.get()) != nullptr) {
        d->SetData(record.data());
        d->GetData(record.data());
      }
      // Down on a line with a history opens its list: Esc closes what a key opens.
      for (int k = 0; k < 8; ++k) h.driver->PushKey(kbEsc);
      try {
        for (uint16_t key : {kbTab, kbDown, kbRight, kbTab, kbSpace, kbEnd}) {
          TEvent e = TEvent::Key(key);
          d->HandleEvent(e);
        }
      } catch (const HeadlessInputExhausted&) {
        ADD_FAILURE() << "a loop never ended: type " << stored->StreamType() << " byte " << i;
      }
      h.app->deskTop->Remove(d.get());
    }
  }
}

}  // namespace
}  // namespace velmora
