// The nodelist browser, headless, on the real nodelist NODELIST.122: the details follow
// the focused row through redraws, an order switch keeps the focused one of several
// nodes of one sysop, searches by address and by name, an empty index.
#include "nodelist/browser/nodelist_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core_ui/widget_testutil.h"
#include "nodelist/index_name.h"
#include "nodelist/nodelist_testutil.h"
#include "tv/control_fit_testutil.h"
#include "tv/keys.h"

namespace velmora {
namespace {

using testing::BuiltResources;
using testing::CharKey;
using testing::WidgetApp;

const FidoAddr kFtscChair{2, 2, 20, 0};      // ,20,FTSC_Chair,NL,Michiel_van_der_Vlist,...
const FidoAddr kRegion28{2, 28, 0, 0};       // Region,28,...,Michiel_van_der_Vlist,...
const FidoAddr kBlijfTonijn{2, 280, 5555, 0};  // ,5555,Blijf_Tonijn,...,Michiel_van_der_Vlist

bool Contains(const std::string& screen, const std::string& text) {
  return screen.find(text) != std::string::npos;
}

class NodelistBrowser : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Put("NODELIST.122", testing::GetFile(std::string(VELMORA_SHARED_DIR) +
                                              "/fixtures/nodelist/NODELIST.122"));
    nl_ = std::make_unique<Nodelist>(dir_.path(), std::vector<std::string>{"NODELIST.*"});
    ASSERT_TRUE(nl_->Open());
  }
  void TearDown() override { nl_->Close(); }

  // Runs the dialog modally; each step runs on one idle turn (the screen is drawn by
  // then) and may push keys; the dialog ends with Esc after the last one.
  uint16_t Run(NodelistDialog& d, std::vector<std::function<void()>> steps) {
    size_t next = 0;
    h_.app->onIdle = [&] {
      if (next < steps.size()) {
        steps[next++]();
      } else if (next++ == steps.size()) {
        h_.driver->PushKey(kbEsc);
      }
    };
    return h_.app->deskTop->ExecView(&d);
  }
  std::string Screen() const { return h_.driver->Text(); }
  std::string FocusedRow(NodelistDialog& d) const {
    return d.List()->GetText(d.List()->Focused(), 255);
  }
  void Type(std::string_view text) {
    for (char c : text) h_.driver->PushKey(CharKey(c));
  }

  BuiltResources resources_;
  testing::NodelistDir dir_;
  std::unique_ptr<Nodelist> nl_;
  WidgetApp h_;
};

TEST_F(NodelistBrowser, DetailsShowTheFocusedNodeAfterTheListIsDrawn) {
  ASSERT_TRUE(nl_->FindByAddress(kFtscChair));
  NodelistDialog d(*nl_);
  const std::string row = "2:2/20" + std::string(14, ' ') + "Michiel van der Vlist";
  // The flags are cut to the 43 columns of the line: 10 of the system, 33 of them.
  const std::string line1 = "FTSC ChairMN,MO,XW,CM,INA:admin.ftsc.org,IB";
  const std::string line2 = "NL, -Unpublished-";
  Run(d, {[&] {
            EXPECT_EQ(FocusedRow(d), row);
            EXPECT_TRUE(Contains(Screen(), row));
            EXPECT_TRUE(Contains(Screen(), line1));
            EXPECT_TRUE(Contains(Screen(), line2));
            d.DrawView();  // every row of the page is read again
            h_.driver->PushKey(kbDown);
            h_.driver->PushKey(kbUp);
          },
          [&] {
            EXPECT_EQ(d.Details()->Line(0), line1);
            EXPECT_EQ(d.Details()->Line(1), line2);
            EXPECT_TRUE(Contains(Screen(), line1));
            EXPECT_EQ(nl_->Addr, kFtscChair);
            EXPECT_EQ(nl_->Current, d.List()->Focused());
          }});
  EXPECT_EQ(nl_->SysopName, "Vlist Michiel van der");  // index form for the caller
}

TEST_F(NodelistBrowser, OrderSwitchesKeepTheFocusedOneOfASysopsNodes) {
  ASSERT_TRUE(nl_->FindByAddress(kBlijfTonijn));
  NodelistDialog d(*nl_);
  EXPECT_EQ(d.OrderButtons()->value, kNodeOrderAddress);
  EXPECT_EQ(FocusedRow(d), SpreadRow("2:280/5555", "Michiel van der Vlist"));
  std::vector<FidoAddr> same_name;
  Run(d, {[&] {
            d.OrderButtons()->Select();
            h_.driver->PushKey(kbUp);  // to "By name"
          },
          [&] {
            EXPECT_EQ(nl_->Order, kNodeOrderName);
            EXPECT_EQ(nl_->Addr, kBlijfTonijn);
            EXPECT_EQ(FocusedRow(d), SpreadRow("Michiel van der Vlist", "2:280/5555"));
            EXPECT_TRUE(Contains(Screen(), SpreadRow("Michiel van der Vlist", "2:280/5555")));
            // The sysop's three nodes stand together in name order.
            for (int i = d.List()->Focused() - 2; i <= d.List()->Focused(); ++i) {
              std::optional<NodeRow> r = nl_->RecordAt(i);
              ASSERT_TRUE(r);
              EXPECT_EQ(r->SysopName, "Vlist Michiel van der");
              same_name.push_back(r->Addr);
            }
            h_.driver->PushKey(kbDown);  // back to "By address"
          },
          [&] {
            EXPECT_EQ(nl_->Order, kNodeOrderAddress);
            EXPECT_EQ(nl_->Addr, kBlijfTonijn);
            EXPECT_EQ(FocusedRow(d), SpreadRow("2:280/5555", "Michiel van der Vlist"));
          }});
  EXPECT_EQ(same_name.size(), 3u);
  for (const FidoAddr& a : {kFtscChair, kRegion28, kBlijfTonijn}) {
    EXPECT_NE(std::find(same_name.begin(), same_name.end(), a), same_name.end());
  }
}

TEST_F(NodelistBrowser, TypedSearchesFindAddressesAndNamesAndTheButtonsFollow) {
  (void)nl_->FindByName("Michiel van der Vlist", false);  // a list in name order
  NodelistDialog d(*nl_);
  EXPECT_EQ(d.OrderButtons()->value, kNodeOrderName);
  Run(d, {[&] {
            Type("450/28");  // the first key moves to the search line
            h_.driver->PushKey(kbEnter);  // the search button is the default there
          },
          [&] {
            EXPECT_EQ(d.SearchLine()->data, "450/28");
            EXPECT_EQ(nl_->Addr, (FidoAddr{2, 450, 28, 0}));
            EXPECT_EQ(nl_->Order, kNodeOrderAddress);
            EXPECT_EQ(d.OrderButtons()->value, kNodeOrderAddress);
            EXPECT_EQ(nl_->Current, d.List()->Focused());
            EXPECT_EQ(d.current, d.List());  // the list has the focus after a search
            d.SearchLine()->Select();
            d.SearchLine()->data = "Zzzzz Mmmmmq";  // no such name: the first after it
            h_.driver->PushKey(kbEnter);
          },
          [&] {
            EXPECT_EQ(nl_->Order, kNodeOrderName);
            EXPECT_EQ(d.OrderButtons()->value, kNodeOrderName);
            std::optional<NodeRow> before = nl_->RecordAt(nl_->Current - 1);
            ASSERT_TRUE(before);
            EXPECT_LT(CompareNameKeys(NameSortKey(before->SysopName), NameSortKey("Mmmmmq Zzzzz")), 0);
            EXPECT_GT(CompareNameKeys(NameSortKey(nl_->SysopName), NameSortKey("Mmmmmq Zzzzz")), 0);
            d.List()->Select();  // the list has the focus: Enter picks the node
            h_.driver->PushKey(kbEnter);
          }});
  // The dialog ended with OK on the focused node (Run's Esc came after).
}

TEST_F(NodelistBrowser, EnterOnTheListPicksTheFocusedNode) {
  ASSERT_TRUE(nl_->FindByAddress(kFtscChair));
  NodelistDialog d(*nl_);
  size_t turn = 0;
  h_.app->onIdle = [&] {
    if (turn++ == 0) {
      h_.driver->PushKey(kbDown);
      h_.driver->PushKey(kbEnter);
    }
  };
  EXPECT_EQ(h_.app->deskTop->ExecView(&d), cmOK);
  std::optional<NodeRow> next = nl_->RecordAt(d.List()->Focused());
  ASSERT_TRUE(next);
  EXPECT_EQ(nl_->Addr, next->Addr);
  EXPECT_NE(nl_->Addr, kFtscChair);
}

// The search label and the order buttons show their whole texts in their narrow
// columns, and no hotkey is M (Alt+M is the macro recorder's, no dialog sees it).
TEST_F(NodelistBrowser, EveryTextShowsWholeAndEveryHotKeyCanReachIt) {
  NodelistDialog d(*nl_);
  EXPECT_EQ(testing::CutControlTexts(d), std::vector<std::string>{});
  const std::string keys = testing::ControlHotKeys(d);
  EXPECT_EQ(keys.find('M'), std::string::npos) << keys;
  for (char k : keys) EXPECT_EQ(std::count(keys.begin(), keys.end(), k), 1) << keys;
}

TEST(NodelistBrowserRows, RowsSpreadNameAndAddressOver41Columns) {
  NodeRow ann;
  ann.Addr = {2, 450, 1, 0};
  ann.SysopName = "Lee Ann";
  EXPECT_EQ(NodeRowText(ann, kNodeOrderName), "Ann Lee" + std::string(27, ' ') + "2:450/1");
  EXPECT_EQ(NodeRowText(ann, kNodeOrderAddress), "2:450/1" + std::string(27, ' ') + "Ann Lee");
  NodeRow point;
  point.Addr = {2, 5020, 1042, 12345};
  point.SysopName = std::string(30, 'x');
  // The address cut to 41 columns.
  EXPECT_EQ(NodeRowText(point, kNodeOrderName), std::string(30, 'x') + "2:5020/1042");
}

TEST(NodelistBrowserEmpty, AnEmptyIndexListsNothingAndPicksNothing) {
  BuiltResources resources;
  testing::NodelistDir dir;
  dir.Put("NODELIST.001", ";A nothing but comments\r\n;S\r\n");
  Nodelist nl(dir.path(), {"NODELIST.*"});
  ASSERT_TRUE(nl.Open());
  ASSERT_EQ(nl.RecordCount(), 0);
  WidgetApp h;
  NodelistDialog d(nl);
  EXPECT_EQ(d.List()->Range(), 0);
  size_t turn = 0;
  h.app->onIdle = [&] {
    switch (turn++) {
      case 0:
        for (char c : std::string("Smith")) h.driver->PushKey(CharKey(c));
        h.driver->PushKey(kbEnter);  // searches: nothing
        break;
      case 1:
        EXPECT_EQ(d.SearchLine()->data, "Smith");
        d.List()->Select();
        h.driver->PushKey(kbEnter);  // OK on an empty list
        break;
      default:
        h.driver->PushKey(kbEsc);
        h.driver->PushKey(kbEsc);
    }
  };
  EXPECT_EQ(h.app->deskTop->ExecView(&d), cmCancel);
  EXPECT_EQ(d.List()->Range(), 0);
  nl.Close();
}

}  // namespace
}  // namespace velmora
