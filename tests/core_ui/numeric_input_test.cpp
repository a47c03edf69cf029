// NumericInput on the headless screen: what typing lets in, the 32-bit record in both
// text forms, the range box that keeps the focus (Tab, a click elsewhere, OK), and the
// stored form against bytes written from the layout.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ui/numeric_input.h"
#include "core_ui/widget_testutil.h"
#include "tv/button.h"
#include "tv/dialog.h"
#include "tv/label.h"
#include "tv/base/stream.h"

namespace velmora {
namespace {

using testing::TypeText;
using testing::WidgetApp;

TEST(NumericInputText, BothFormsReadBackAndNothingPast32BitsReads) {
  EXPECT_EQ(HexText(255), "$FF");
  EXPECT_EQ(HexText(-31), "-$1F");
  EXPECT_EQ(HexText(0), "$0");
  EXPECT_EQ(HexText(INT32_MIN), "-$80000000");
  EXPECT_EQ(DecimalText(INT32_MIN), "-2147483648");
  struct Case { const char* text; bool ok; int32_t value; };
  const Case cases[] = {
      {"255", true, 255},          {"$ff", true, 255},          {"-$1F", true, -31},
      {"+7", true, 7},             {"-$80000000", true, INT32_MIN},
      {"-2147483648", true, INT32_MIN}, {"2147483647", true, INT32_MAX},
      {"2147483648", false, 0},    {"4294967306", false, 0},    {"$100000000", false, 0},
      {"", false, 0},              {"$", false, 0},             {"12a", false, 0},
      {"-", false, 0},             {"1 2", false, 0},
  };
  for (const Case& c : cases) {
    int32_t v = -1;
    EXPECT_EQ(ReadInt32(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

// A dialog with a labelled number line, a plain line after it and OK/Cancel.
struct NumberDialog {
  NumberDialog(int32_t min, int32_t max, uint32_t flags) {
    dialog = new TDialog(TRect(0, 0, 50, 12), "Numbers");
    number = new NumericInput(TRect(12, 2, 24, 3), 11, min, max, flags);
    dialog->Insert(number);
    dialog->Insert(new TLabel(TRect(2, 2, 11, 3), "~C~ount", number));
    other = new TInputLine(TRect(12, 4, 24, 5), 10);
    dialog->Insert(other);
    dialog->Insert(new TButton(TRect(2, 8, 12, 10), "O~K~", cmOK, bfDefault));
    dialog->Insert(new TButton(TRect(14, 8, 24, 10), "Cancel", cmCancel, bfNormal));
    dialog->SelectNext(false);
  }
  TDialog* dialog;
  NumericInput* number;
  TInputLine* other;
};

TEST(NumericInputTyping, OnlyWhatTheRangeAndFlagsAllowGoesIn) {
  struct Case { int32_t min, max; uint32_t flags; const char* typed; const char* text; };
  const Case cases[] = {
      {0, 999, 0, "12a$-x", "12"},
      {-50, 50, 0, "-5", "-5"},
      {-50, 50, 0, "5-", "5"},  // a sign only at the first position
      {0, 50, 0, "-5", "5"},    // no sign at all when Min is not negative
      {0, 255, kNumHexAllowed, "$ff", "$FF"},
      {0, 255, kNumHexAllowed, "b", ""},  // A-F only after a '$'
      {0, 255, 0, "$12", "12"},
  };
  for (const Case& c : cases) {
    WidgetApp h;
    NumberDialog nd(c.min, c.max, c.flags);
    TypeText(*h.driver, c.typed);
    h.driver->PushKey(kbEsc);
    EXPECT_EQ(h.app->deskTop->ExecView(nd.dialog), cmCancel);
    EXPECT_EQ(nd.number->data, c.text) << c.typed;
    delete nd.dialog;
  }
}

TEST(NumericInputTyping, TypedHexReadsAsItsValue) {
  WidgetApp h;
  NumberDialog nd(0, 255, kNumHexAllowed);
  TypeText(*h.driver, "$FF");
  h.driver->PushKey(kbEnter);
  ASSERT_EQ(h.app->deskTop->ExecView(nd.dialog), cmOK);
  int32_t value = 0;
  nd.number->GetData(&value);
  EXPECT_EQ(value, 255);
  delete nd.dialog;
}

// Types 11 into a 1..10 line, then `leave` tries to move on; after the box is closed,
// "5" is typed (the whole text was selected) and Tab then moves on to the plain line.
void ExpectFocusKeptOnBadValue(const std::function<void(WidgetApp&, NumberDialog&)>& leave) {
  WidgetApp h;
  NumberDialog nd(1, 10, 0);
  TypeText(*h.driver, "11");
  leave(h, nd);
  h.driver->PushKey(kbEnter);  // closes the box
  TypeText(*h.driver, "5");
  h.driver->PushKey(kbTab);
  TypeText(*h.driver, "z");
  h.driver->PushKey(kbEsc);
  EXPECT_EQ(h.app->deskTop->ExecView(nd.dialog), cmCancel);
  EXPECT_EQ(nd.number->data, "5");
  EXPECT_EQ(nd.other->data, "z");
  EXPECT_TRUE(h.driver->EverShowed("\"Count\"")) << h.driver->screens.back();
  EXPECT_TRUE(h.driver->EverShowed("Value not within range 1 to 10"));
  delete nd.dialog;
}

TEST(NumericInputRange, TabDoesNotLeaveABadValue) {
  ExpectFocusKeptOnBadValue([](WidgetApp& h, NumberDialog&) { h.driver->PushKey(kbTab); });
}

TEST(NumericInputRange, AClickOnAnotherFieldDoesNotLeaveABadValue) {
  ExpectFocusKeptOnBadValue([](WidgetApp& h, NumberDialog& nd) {
    h.app->deskTop->Insert(nd.dialog);  // placed, so that the click finds the line
    h.driver->PushClick(nd.other->MakeGlobal({2, 0}));
  });
}

TEST(NumericInputRange, OkIsRefusedWhileCancelAlwaysCloses) {
  WidgetApp h;
  NumberDialog nd(1, 10, 0);
  TypeText(*h.driver, "11");
  h.driver->PushKey(kbEnter);  // OK: refused with the box
  h.driver->PushKey(kbEnter);  // closes the box; the dialog stays
  h.driver->PushKey(kbEsc);
  EXPECT_EQ(h.app->deskTop->ExecView(nd.dialog), cmCancel);
  EXPECT_TRUE(h.driver->EverShowed("Value not within range 1 to 10"));
  EXPECT_EQ(nd.number->data, "11");
  delete nd.dialog;
}

TEST(NumericInputRange, TheBoxShowsHexBoundsWhenHexIsAllowed) {
  NumberDialog nd(0, 255, kNumHexAllowed);
  EXPECT_EQ(nd.number->RangeMessage(), "\"Count\"\r\nValue not within range 0($0) to 255($FF)");
  NumericInput alone(TRect(0, 0, 10, 1), 8, -5, 5, 0);
  EXPECT_EQ(alone.RangeMessage(), "\"\"\r\nValue not within range -5 to 5");
  delete nd.dialog;
}

TEST(NumericInputRecord, SetDataClampsAndWritesTheFlagsForm) {
  struct Case { int32_t min, max; uint32_t flags; int maxLen; int32_t in; const char* text; int32_t out; };
  const Case cases[] = {
      {0, 999, 0, 8, 5000, "999", 999},
      {0, 999, 0, 8, -4, "0", 0},
      {0, 255, kNumShowHex, 8, 255, "$FF", 255},
      {-100, 100, kNumShowHex, 8, -31, "-$1F", -31},
      {INT32_MIN, INT32_MAX, kNumShowHex, 11, INT32_MIN, "-$80000000", INT32_MIN},
      {INT32_MIN, INT32_MAX, 0, 4, 123456, "1234", 1234},  // cut to MaxLen
  };
  for (const Case& c : cases) {
    NumericInput line(TRect(0, 0, 14, 1), c.maxLen, c.min, c.max, c.flags);
    EXPECT_EQ(line.DataSize(), 4u);
    line.SetData(&c.in);
    EXPECT_EQ(line.data, c.text) << c.in;
    int32_t out = 7;
    line.GetData(&out);
    EXPECT_EQ(out, c.out) << c.text;
  }
  NumericInput hex(TRect(0, 0, 14, 1), 8, 0, 9, kNumShowHex);
  EXPECT_EQ(hex.flags, kNumShowHex | kNumHexAllowed);
}

TEST(NumericInputRecord, MalformedTextGivesZeroAndFailsTheCheck) {
  NumericInput line(TRect(0, 0, 14, 1), 11, INT32_MIN, INT32_MAX, 0);
  for (const char* text : {"4294967306", "2147483648", "12x", ""}) {
    line.data = text;
    int32_t out = 7;
    line.GetData(&out);
    EXPECT_EQ(out, 0) << text;
    EXPECT_FALSE(line.CheckValue()) << text;
  }
}

TEST(NumericInputRecord, AnEmptyTextCountsAsZeroWithFlag2) {
  WidgetApp h;
  NumberDialog nd(0, 10, kNumEmptyIsZero);
  EXPECT_EQ(nd.number->data, "0");
  h.driver->PushKey(kbEnd);
  h.driver->PushKey(kbBack);
  h.driver->PushKey(kbEnter);
  ASSERT_EQ(h.app->deskTop->ExecView(nd.dialog), cmOK);
  int32_t value = 9;
  nd.number->GetData(&value);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(nd.number->data, "0");
  delete nd.dialog;
}

TEST(NumericInputStream, StoredAsTheInputLineThenFlagsMinMax) {
  RegisterResourceTypes();
  NumericInput line(TRect(2, 3, 12, 4), 8, -5, 300, kNumHexAllowed);
  line.data = "42";
  // Written from the layout: type 711, the view, the input line, Flags, Min, Max.
  const std::vector<uint8_t> expected = {
      0xC7, 0x02, 0x00, 0x00,                          // type 711
      2, 0, 0, 0, 3, 0, 0, 0,                          // origin
      10, 0, 0, 0, 1, 0, 0, 0,                         // size
      0, 0, 0, 0, 0, 0, 0, 0,                          // cursor
      0x00, 0x20,                                      // growMode, dragMode
      0x00, 0x00,                                      // helpCtx
      0x03, 0x00,                                      // state: visible, cursor shown
      0x05, 0x04,                                      // options: selectable, first click, validate
      0x31, 0x01,                                      // eventMask
      8, 0, 0, 0,                                      // maxLen
      2, '4', '2',                                     // text
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // curPos, firstPos, selStart, selEnd
      0, 0, 0, 0,                                      // no validator
      0x01, 0x00, 0x00, 0x00,                          // Flags
      0xFB, 0xFF, 0xFF, 0xFF,                          // Min -5
      0x2C, 0x01, 0x00, 0x00,                          // Max 300
  };
  std::unique_ptr<NumericInput> back = testing::StoreAndLoadBack<NumericInput>(line, expected);
  ASSERT_TRUE(back != nullptr);
  EXPECT_EQ(back->flags, kNumHexAllowed);
  EXPECT_EQ(back->min, -5);
  EXPECT_EQ(back->max, 300);
  EXPECT_EQ(back->data, "42");
  EXPECT_TRUE(back->options & ofValidate);
}

}  // namespace
}  // namespace velmora
