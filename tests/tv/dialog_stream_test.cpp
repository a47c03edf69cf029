// Dialogs stored to a memory stream and loaded back: the same controls in the same
// order, bounds, data and label links; damaged stored dialogs are refused.
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <vector>

#include "tv/dialog_registry.h"
#include "tv/dialog_testutil.h"
#include "tv/stream.h"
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
    if (auto* gx = dynamic_cast<TGroup*>(x)) {
      std::string d = Difference(*gx, *static_cast<TGroup*>(y));
      if (!d.empty()) return at + d;
    }
  }
  if (a.IndexOf(a.current) != b.IndexOf(b.current)) return "current";
  size_t n = a.DataSize();
  if (n != b.DataSize()) return "data size";
  std::vector<unsigned char> da(n), db(n);
  a.GetData(da.data());
  b.GetData(db.data());
  if (da != db) return "data";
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
  b[linkAt] = 9;
  TMemoryStream bad(b);
  std::unique_ptr<TObject> obj(bad.Get());
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(bad.Status(), stReadError);
}

}  // namespace
}  // namespace velmora
