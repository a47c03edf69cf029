// Stored menu bars, menu boxes and status lines: hand-computed bytes of a small bar,
// round trips of the sample tree and of a status line, and corrupt data refused.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tv/base/stream_types.h"
#include "tv/menu_stream.h"
#include "tv/menu_testutil.h"
#include "tv/menubar.h"
#include "tv/menubox.h"
#include "tv/statusline.h"

namespace velmora::testing {
namespace {

std::vector<uint8_t> Stored(const TObject& obj) {
  TMemoryStream s;
  s.Put(&obj);
  EXPECT_TRUE(s.ok());
  return s.Bytes();
}

template <class T>
std::unique_ptr<T> Loaded(const std::vector<uint8_t>& bytes, int* status = nullptr) {
  TMemoryStream s(bytes);
  std::unique_ptr<T> obj(s.Get<T>());
  if (status != nullptr) *status = s.Status();
  return obj;
}

TEST(MenuStream, SmallBarHasTheDocumentedBytes) {
  RegisterMenuTypes();
  TMenuBar bar(TRect(0, 0, 80, 1), NewMenu(NewItem("~A~", "x", 0x1E00, 0x0102, 7)));
  bar.helpCtx = 3;
  const std::vector<uint8_t> expected = {
      40, 0, 0, 0,                            // type: menu bar
      0, 0, 0, 0, 0, 0, 0, 0,                 // origin
      80, 0, 0, 0, 1, 0, 0, 0,                // size
      0, 0, 0, 0, 0, 0, 0, 0,                 // cursor
      gfGrowHiX, dmLimitLoY, 3, 0,            // grow mode, drag mode, help context
      sfVisible, 0, ofPreProcess, 0,          // state, options
      0x31, 0x03,                             // event mask: mouse down, keys, paste, commands, broadcasts
      0xFF, 3, '~', 'A', '~',                 // item, name
      0x02, 0x01, 0, 0x00, 0x1E, 7, 0,        // command, enabled, key code, help context
      1, 'x',                                 // right-hand text
      0};                                     // end of the menu
  EXPECT_EQ(Stored(bar), expected);
}

TEST(MenuStream, BarAndBoxRoundTripWithTheWholeTree) {
  RegisterMenuTypes();
  TMenuBar bar(TRect(0, 0, 80, 1), SampleMenu());
  bar.menu->At(0)->subMenu->At(1)->disabled = true;
  bar.state |= sfMenuAltToggle | sfMenuAltOpened;
  auto back = Loaded<TMenuBar>(Stored(bar));
  ASSERT_NE(back, nullptr);
  std::string why;
  EXPECT_TRUE(SameMenu(bar.menu, back->menu, &why)) << why;
  EXPECT_EQ(back->GetBounds(), bar.GetBounds());
  EXPECT_EQ(back->options, bar.options);
  EXPECT_EQ(back->eventMask, bar.eventMask);
  EXPECT_EQ(back->state, sfVisible | sfMenuAltToggle);  // the lone-Alt bit is transient
  EXPECT_TRUE(back->ownsMenu);

  TMenuBox box(TRect(5, 5, 60, 20), bar.menu->At(0)->subMenu, nullptr);
  auto boxBack = Loaded<TMenuBox>(Stored(box));
  ASSERT_NE(boxBack, nullptr);
  EXPECT_TRUE(SameMenu(box.menu, boxBack->menu, &why)) << why;
  EXPECT_EQ(boxBack->GetBounds(), box.GetBounds());
  EXPECT_TRUE(boxBack->GetState(sfShadow));
}

TEST(MenuStream, StatusLineRoundTripKeepsDefinitionsAndKeys) {
  RegisterMenuTypes();
  TStatusLine line(TRect(0, 24, 80, 25),
      NewStatusDef(0, 9, NewStatusKey("~F1~ Help", kbF1, cmHelp,
                         NewStatusKey("", kbF10, cmMenu)),
      NewStatusDef(10, 0xFFFF, NewStatusKey("~F2~ Save", kbF2, cmTestSave))));
  auto back = Loaded<TStatusLine>(Stored(line));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetBounds(), line.GetBounds());
  EXPECT_EQ(back->growMode, line.growMode);
  const TStatusDef* a = line.defs;
  const TStatusDef* b = back->defs;
  for (; a != nullptr && b != nullptr; a = a->next, b = b->next) {
    EXPECT_EQ(a->min, b->min);
    EXPECT_EQ(a->max, b->max);
    const TStatusItem* p = a->items;
    const TStatusItem* q = b->items;
    for (; p != nullptr && q != nullptr; p = p->next, q = q->next) {
      EXPECT_EQ(p->text, q->text);
      EXPECT_EQ(p->keyCode, q->keyCode);
      EXPECT_EQ(p->command, q->command);
    }
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(q, nullptr);
  }
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(b, nullptr);
  // The loaded line has picked its definition already.
  TEvent e = TEvent::Key(kbF10);
  back->HandleEvent(e);
  EXPECT_EQ(e.what, evCommand);
  EXPECT_EQ(e.message.command, cmMenu);
}

TEST(MenuStream, CorruptDataIsAStreamErrorNeverACrash) {
  RegisterMenuTypes();
  TMenuBar bar(TRect(0, 0, 80, 1), SampleMenu());
  std::vector<uint8_t> bytes = Stored(bar);
  // Every cut of the stored bar fails cleanly.
  for (size_t n = 4; n < bytes.size(); ++n) {
    int status = stOk;
    auto back = Loaded<TMenuBar>(std::vector<uint8_t>(bytes.begin(), bytes.begin() + n), &status);
    EXPECT_EQ(back, nullptr) << n;
    EXPECT_NE(status, stOk) << n;
  }
  // A wrong item token.
  std::vector<uint8_t> bad = bytes;
  bad[4 + 34] = 0x7E;  // after the type and the view fields
  int status = stOk;
  EXPECT_EQ(Loaded<TMenuBar>(bad, &status), nullptr);
  EXPECT_EQ(status, stReadError);
  // Submenus nested beyond the limit.
  TMemoryStream deep;
  deep.Write32(kStreamTMenuBox);
  StoreViewFields(deep, bar);
  for (int i = 0; i <= kMaxMenuDepth + 1; ++i) {
    deep.Write8(kMenuItemToken);
    deep.WriteStr("~S~ub");
    deep.Write16(0);
    deep.Write8(0);
    deep.Write16(0);
    deep.Write16(0);
  }
  EXPECT_EQ(Loaded<TMenuBox>(deep.Bytes(), &status), nullptr);
  EXPECT_EQ(status, stReadError);
  // A status line claiming more definitions than the bytes could hold.
  TMemoryStream many;
  many.Write32(kStreamTStatusLine);
  StoreViewFields(many, bar);
  many.Write32(0x7FFFFFFF);
  EXPECT_EQ(Loaded<TStatusLine>(many.Bytes(), &status), nullptr);
  EXPECT_EQ(status, stReadError);
}


// Every byte of a stored bar, box and status line changed in turn: the load is refused
// with a stream error, or the loaded view draws, runs its menu and ends on Esc.
TEST(MenuStream, EveryChangedByteLoadsAsAnErrorOrAsAViewThatWorks) {
  RegisterMenuTypes();
  TMenuBar bar(TRect(0, 0, 80, 1), SampleMenu());
  std::unique_ptr<TMenu> boxMenu(SampleMenu());  // a box does not own its menu
  TMenuBox box(TRect(0, 0, 20, 8), boxMenu.get(), nullptr);
  TStatusLine line(TRect(0, 24, 80, 25),
                   NewStatusDef(0, 10, NewStatusKey("~F1~ Help", kbF1, cmHelp, nullptr),
                   NewStatusDef(11, 0xFFFF, NewStatusKey("~F10~ Menu", kbF10, cmMenu, nullptr),
                   nullptr)));
  for (const TObject* stored : std::initializer_list<const TObject*>{&bar, &box, &line}) {
    const std::vector<uint8_t> bytes = Stored(*stored);
    for (size_t i = 4; i < bytes.size(); ++i) {
      for (uint8_t v : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t(bytes[i] ^ 0x01)}) {
        std::vector<uint8_t> b = bytes;
        b[i] = v;
        int status = stOk;
        std::unique_ptr<TView> view = Loaded<TView>(b, &status);
        if (view == nullptr) {
          EXPECT_NE(status, stOk) << "type " << stored->StreamType() << " byte " << i;
          continue;
        }
        HeadlessApp h;
        h.app->deskTop->Insert(view.get());
        view->DrawView();
        for (uint16_t key : {kbDown, kbEsc, kbEsc, kbEsc}) h.driver->PushKey(key);
        try {
          if (dynamic_cast<TMenuView*>(view.get()) != nullptr) h.app->deskTop->ExecView(view.get());
          TEvent e = TEvent::Key(kbF10);
          view->HandleEvent(e);
        } catch (const HeadlessInputExhausted&) {
          ADD_FAILURE() << "the menu never ended: type " << stored->StreamType() << " byte " << i;
        }
        h.app->deskTop->Remove(view.get());
      }
    }
  }
}

}  // namespace
}  // namespace velmora::testing
