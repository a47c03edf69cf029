// The shared bodies of MsgBase, run on the in-memory base: FLAGS tokens, character sets
// and CHRS kludges, GetLine state, GetTextLine, GetLastMsgNum and the default composing.
#include "msgbase/msgbase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/xlat.h"
#include "msgbase/memory_base.h"
#include "msgbase/text_settings.h"
#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

using velmora::testing::PutFile;
using velmora::testing::TempDir;

TEST(MsgBaseFlags, TokensAreAppendedAndFoundAnywhere) {
  const struct {
    const char* token;
    void (MsgBase::*set)(bool);
    bool (MsgBase::*is)();
  } cases[] = {
      {" HUB", &MsgBase::SetHub, &MsgBase::IsHub},
      {" IMM", &MsgBase::SetImm, &MsgBase::IsImm},
      {" KFS", &MsgBase::SetKfs, &MsgBase::IsKfs},
      {" HLD", &MsgBase::SetHold, &MsgBase::IsHold},
      {" DIR", &MsgBase::SetDir, &MsgBase::IsDir},
  };
  for (const auto& c : cases) {
    MemoryBase base;
    EXPECT_FALSE((base.*c.is)()) << c.token;
    (base.*c.set)(true);
    (base.*c.set)(true);
    EXPECT_EQ(base.FlagsKludge, std::string(c.token) + c.token);
    EXPECT_TRUE((base.*c.is)()) << c.token;
    (base.*c.set)(false);  // false never removes a token
    EXPECT_EQ(base.FlagsKludge, std::string(c.token) + c.token);
    // A plain substring test: the token inside a longer word counts too.
    base.FlagsKludge = std::string("X") + (c.token + 1) + "Y";
    EXPECT_TRUE((base.*c.is)()) << c.token;
  }
}

TEST(MsgBaseFlags, FlagsTextIsCutAt255) {
  MemoryBase base;
  base.FlagsKludge = std::string(253, 'x');
  base.SetHub(true);
  EXPECT_EQ(base.FlagsKludge, std::string(253, 'x') + " H");
}

// Character sets: IMP is the import set, LOC the local one, EXP the export set. Every
// table maps byte 80h to a letter naming the pair, so a result shows which pair ran.
class MsgBaseCharsetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    const std::string header = "h1\nh2\nh3\nh4\nh5\n";
    PutFile(dir_ / "imp.xlt", header + "80 i\n");
    PutFile(dir_ / "cp866.xlt", header + "80 c\n");
    PutFile(dir_ / "latin.xlt", header + "80 l\n");
    PutFile(dir_ / "exp.xlt", header + "80 e\n");
    SharedXlat().Configure(dir_.path(), {{"imp.xlt", "IMP", "LOC"},
                                         {"cp866.xlt", "CP866", "LOC"},
                                         {"latin.xlt", "LATIN-1", "LOC"},
                                         {"exp.xlt", "LOC", "EXP"}});
    saved_ = CurrentMsgTextSettings();
    CurrentMsgTextSettings().XlatImport = "IMP";
    CurrentMsgTextSettings().XlatLocalSet = "LOC";
    CurrentMsgTextSettings().XlatExport = "EXP";
  }
  void TearDown() override {
    CurrentMsgTextSettings() = saved_;
    SharedXlat().Configure("", {});
  }

  TempDir dir_;
  MsgTextSettings saved_;
};

TEST_F(MsgBaseCharsetTest, ChrsKludgeSetsTheSetOfLaterLinesAndFields) {
  MemoryBase base;
  base.Add({.num = 1, .from = "\x80", .text = "\x80\r\x01" "CHRS: CP866 2\r\x80\r"});
  base.Add({.num = 2, .from = "\x80", .text = "\x01" "CHRS: LATIN-1\r\x80\r"});
  base.SeekMsg(1);
  base.ReadHeader(false);
  EXPECT_EQ(base.GetFrom(), "i");  // no CHRS seen yet: the import set
  EXPECT_EQ(base.MsgCharset, "IMP");
  base.ReadText();
  EXPECT_EQ(base.GetLine(79), "i");
  EXPECT_EQ(base.GetLine(79), "\x01" "CHRS: CP866 2");
  EXPECT_EQ(base.MsgCharset, "CP866");  // cut before the last blank
  EXPECT_EQ(base.GetLine(79), "c");
  EXPECT_EQ(base.GetFrom(), "c");  // header fields read afterwards use it too

  base.SeekNext();
  base.ReadHeader(false);
  EXPECT_EQ(base.MsgCharset, "");  // ReadHeader empties it
  base.ReadText();
  EXPECT_EQ(base.GetLine(79), "\x01" "CHRS: LATIN-1");
  EXPECT_EQ(base.MsgCharset, "LATIN-1");  // a value without a blank is taken whole
  EXPECT_EQ(base.GetLine(79), "l");
}

TEST_F(MsgBaseCharsetTest, ChrsLineItselfIsTranslatedWithTheNewSet) {
  MemoryBase base;
  base.Add({.num = 1, .text = "\x01" "CHRS: CP866 \x80\r"});
  base.SeekMsg(1);
  base.ReadHeader(false);
  base.ReadText();
  EXPECT_EQ(base.GetLine(79), "\x01" "CHRS: CP866 c");
  EXPECT_EQ(base.MsgCharset, "CP866");
}

TEST_F(MsgBaseCharsetTest, WrittenFieldsAndTextGoToTheExportSet) {
  MemoryBase base;
  base.NewMsg();
  base.SetFrom("\x80" "from");
  base.SetTo("\x80");
  base.SetSubj("\x80");
  base.PutLine("\x80 text");
  base.PutKludge("\x01" "MSGID: \x80");
  base.PutChar('\x80');  // PutChar stores the byte as it is
  ASSERT_EQ(base.SaveNewMsg(), kMsgBaseOk);
  const MemoryMsg* saved = base.Find(1);
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->from, "efrom");
  EXPECT_EQ(saved->to, "e");
  EXPECT_EQ(saved->subj, "e");
  EXPECT_EQ(saved->text, "e text\r\x01" "MSGID: e\r\x80");
}

TEST(MsgBaseGetLine, StateAcrossLinesAndMessages) {
  MemoryBase base;
  base.Add({.num = 1, .text = "\x01" + std::string(100, 'k') + "\r" + std::string(90, 'a')});
  base.Add({.num = 2, .text = "short\r"});
  base.SeekMsg(1);
  base.ReadHeader(false);
  base.ReadText();
  EXPECT_EQ(base.GetLine(79).size(), 101u);  // a hidden kludge comes back whole
  EXPECT_FALSE(base.LineWrapped());
  EXPECT_EQ(base.GetLine(79), std::string(79, 'a'));
  EXPECT_TRUE(base.LineWrapped());
  EXPECT_EQ(base.GetLine(79), std::string(11, 'a'));
  EXPECT_TRUE(base.LineWrapped());  // the text ended without a CR
  EXPECT_TRUE(base.EndOfText());

  base.SeekNext();
  base.ReadHeader(false);
  base.ReadText();
  EXPECT_FALSE(base.LineWrapped());  // ReadText clears it
  base.ShowKludges = true;
  base.SeekMsg(1);
  base.ReadHeader(false);
  base.ReadText();
  EXPECT_EQ(base.GetLine(79).size(), 79u);  // a shown kludge wraps like text
}

TEST(MsgBaseGetTextLine, SkipsKludgeLines) {
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> want;
  } cases[] = {
      {"kludges before text", "\x01" "A\r\x01" "B\rtext\r\x01" "C\rmore\r", {"text", "more"}},
      {"an empty line stops the skip", "\x01" "A\r\rtext\r", {"", "text"}},
      {"only kludges: the last line read", "\x01" "A\r\x01" "B\r", {"\x01" "B"}},
  };
  for (const auto& c : cases) {
    MemoryBase base;
    base.Add({.num = 1, .text = c.text});
    base.SeekMsg(1);
    base.ReadText();
    std::vector<std::string> got;
    while (!base.EndOfText() && got.size() < 10) got.push_back(base.GetTextLine(79));
    EXPECT_EQ(got, c.want) << c.name;
  }
}

TEST(MsgBaseGetLastMsgNum, LastExistingMessage) {
  MemoryBase empty;
  EXPECT_EQ(empty.GetLastMsgNum(), 0);
  EXPECT_FALSE(empty.MsgFound());

  MemoryBase base;
  AddSampleMessages(base);  // 12 is the highest
  EXPECT_EQ(base.GetLastMsgNum(), 12);
  base.SeekMsg(12);
  EXPECT_EQ(base.DeleteMsg(), 0);  // the highest number stays, the message is gone
  EXPECT_EQ(base.GetHighMsgNum(), 12);
  EXPECT_EQ(base.GetLastMsgNum(), 10);
  EXPECT_EQ(base.GetMsgNum(), 10);  // the base stays there
}

TEST(MsgBaseSeek, NumberOrderOverGapsAndDeletedMessages) {
  MemoryBase base;
  AddSampleMessages(base);
  std::vector<int32_t> forward;
  for (base.SeekMsg(-1); base.MsgFound(); base.SeekNext()) forward.push_back(base.GetMsgNum());
  EXPECT_EQ(forward, (std::vector<int32_t>{1, 2, 4, 5, 7, 9, 10, 12}));
  std::vector<int32_t> backward;
  for (base.SeekMsg(-2); base.MsgFound(); base.SeekPrev()) backward.push_back(base.GetMsgNum());
  EXPECT_EQ(backward, (std::vector<int32_t>{12, 10, 9, 7, 5, 4, 2, 1}));
  base.SeekMsg(8);  // deleted: the next existing one
  EXPECT_EQ(base.GetMsgNum(), 9);
  base.SeekMsg(13);
  EXPECT_FALSE(base.MsgFound());
}

}  // namespace
}  // namespace velmora
