// List viewers and list boxes: the key map, paging with the scroll bar in step, mouse
// focus and double click, columns, drawing, and the list box's record and ownership.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tv/dialog_testutil.h"
#include "tv/listbox.h"
#include "tv/scrollbar.h"

namespace velmora {
namespace {

TCollection* Numbers(int n) {
  // An unsorted list of owned strings in insertion order.
  auto* c = new TCollection(n, 10, ItemKind::kStrings);
  for (int i = 0; i < n; ++i) c->Insert(NewStr("item " + std::to_string(i)));
  return c;
}

struct ListRig {
  HeadlessApp h;
  TDialog* d;
  TScrollBar* bar;
  TListBox* box;
  std::unique_ptr<TCollection> list;
  ListRig(int rows, int cols, int count) : list(Numbers(count)) {
    d = new TDialog(TRect(0, 0, 60, rows + 4), "L");
    bar = new TScrollBar(TRect(50, 2, 51, 2 + rows));
    d->Insert(bar);
    box = new TListBox(TRect(2, 2, 50, 2 + rows), cols, bar);
    d->Insert(box);
    h.app->deskTop->Insert(d);
    box->NewList(list.get());
    box->Focus();
  }
  void Key(uint16_t code) {
    TEvent e = TEvent::Key(code);
    d->HandleEvent(e);
  }
};

TEST(ListViewerKeys, ClassicKeyMapWithTheBarInStep) {
  ListRig rig(10, 1, 100);
  struct Step { uint16_t key; int focused; int top; };
  const std::vector<Step> steps = {
      {kbDown, 1, 0},       {kbPgDn, 11, 2},      {kbHome, 2, 2},      {kbEnd, 11, 2},
      {kbCtrlPgDn, 99, 90}, {kbDown, 99, 90},     {kbPgUp, 89, 89},    {kbEnd, 98, 89},
      {kbCtrlPgUp, 0, 0},   {kbUp, 0, 0},         {0x2D18, 1, 0},  // Ctrl+X is Down
  };
  for (const Step& st : steps) {
    rig.Key(st.key);
    EXPECT_EQ(rig.box->Focused(), st.focused) << "key " << std::hex << st.key;
    EXPECT_EQ(rig.box->TopItem(), st.top) << "key " << std::hex << st.key;
    EXPECT_EQ(rig.bar->value, st.focused) << "key " << std::hex << st.key;
  }
  // Moving the bar moves the focus, and the list scrolls to it.
  rig.bar->SetValue(50);
  EXPECT_EQ(rig.box->Focused(), 50);
  EXPECT_EQ(rig.box->TopItem(), 41);
  EXPECT_EQ(rig.bar->maxVal, 99);
  EXPECT_EQ(rig.bar->pgStep, 9);
}

TEST(ListViewerKeys, ColumnsPageByScreenAndMoveSidewaysByARow) {
  ListRig rig(5, 3, 40);
  struct Step { uint16_t key; int focused; int top; };
  const std::vector<Step> steps = {
      {kbRight, 5, 0}, {kbRight, 10, 0}, {kbRight, 15, 5}, {kbLeft, 10, 5},
      {kbPgDn, 25, 15}, {kbCtrlPgDn, 39, 25}, {kbHome, 25, 25},
  };
  for (const Step& st : steps) {
    rig.Key(st.key);
    EXPECT_EQ(rig.box->Focused(), st.focused) << "key " << std::hex << st.key;
    EXPECT_EQ(rig.box->TopItem(), st.top) << "key " << std::hex << st.key;
  }
}

TEST(ListViewerMouse, ClickFocusesTheRowAndDoubleClickBroadcastsSelection) {
  ListRig rig(10, 1, 30);
  std::vector<std::string> log;
  auto* probe = new ProbeView(TRect(0, 0, 1, 1), "probe", &log);
  probe->eventMask = evBroadcast;
  rig.d->Insert(probe);
  rig.h.app->FlushScreen();
  TPoint row4 = rig.box->MakeGlobal({3, 4});
  rig.h.driver->PushMouse(evMouseUp, row4);
  TEvent click;
  click.what = evMouseDown;
  click.mouse.where = row4;
  rig.d->HandleEvent(click);
  EXPECT_EQ(rig.box->Focused(), 4);
  EXPECT_EQ(rig.bar->value, 4);
  EXPECT_EQ(std::count(log.begin(), log.end(), "probe:512:56"), 0);
  rig.h.driver->PushMouse(evMouseUp, row4);
  TEvent dbl;
  dbl.what = evMouseDown;
  dbl.mouse.where = row4;
  dbl.mouse.doubleClick = true;
  rig.d->HandleEvent(dbl);
  EXPECT_EQ(std::count(log.begin(), log.end(), "probe:512:56"), 1);
}

TEST(ListViewerDrawing, RowsHaveALeadingBlankAndTheFocusedRowItsColour) {
  ListRig rig(4, 1, 2);
  rig.h.app->FlushScreen();
  TPoint p = rig.box->MakeGlobal({0, 0});
  EXPECT_NE(rig.h.driver->Line(p.y).find("║  item 0"), std::string::npos) << rig.h.driver->Line(p.y);
  EXPECT_EQ(rig.h.driver->AttrAt(p.x + 1, p.y), static_cast<uint8_t>(rig.box->GetColor(3)));
  EXPECT_EQ(rig.h.driver->AttrAt(p.x + 1, p.y + 1), static_cast<uint8_t>(rig.box->GetColor(1)));
  // An empty list says so in its first row.
  rig.box->NewList(nullptr);
  rig.h.app->FlushScreen();
  EXPECT_NE(rig.h.driver->Line(p.y).find(" <empty>"), std::string::npos);
}

TEST(ListBoxData, RecordCarriesTheListAndFocusAndOwnershipIsTheCallers) {
  HeadlessApp h;
  auto* box = new TListBox(TRect(0, 0, 20, 5), 1, nullptr);
  std::unique_ptr<TView> owner(box);
  ASSERT_EQ(box->DataSize(), sizeof(TListBoxRec));
  std::unique_ptr<TCollection> list(Numbers(8));
  TListBoxRec in{list.get(), 6};
  box->SetData(&in);
  EXPECT_EQ(box->Range(), 8);
  EXPECT_EQ(box->Focused(), 6);
  EXPECT_EQ(box->GetText(6, 80), "item 6");
  EXPECT_FALSE(box->OwnsList());
  TListBoxRec out{};
  box->GetData(&out);
  EXPECT_EQ(out.items, list.get());
  EXPECT_EQ(out.selection, 6);
  // A list handed over with owned=true is freed by the box (the sanitizer checks).
  box->NewList(Numbers(3), true);
  EXPECT_TRUE(box->OwnsList());
  box->NewList(Numbers(2), true);
  EXPECT_EQ(box->Range(), 2);
  // Replacing an owned list by the caller's list frees the owned one only.
  box->NewList(list.get());
  EXPECT_FALSE(box->OwnsList());
  owner.reset();
  EXPECT_EQ(list->Count(), 8);
}

}  // namespace
}  // namespace velmora
