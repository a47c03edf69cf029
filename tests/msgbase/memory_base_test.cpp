// The in-memory base that other subsystems' tests stand on: composing and saving in the
// interface's calling order, rewriting, header write-back, deleting, lastread records,
// the to-name scan and the sample messages.
#include "msgbase/memory_base.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

// Checks MemoryBase by storing messages through its interface and reading them back. Each test
// starts from the sample messages, moves with SeekMsg, and calls ReadHeader before it looks at
// header fields. TextLines calls ReadText first, so it starts at the top of the current message
// each time and can be used twice on one message; its limit of 20 lines stops a text that never
// ends.
std::vector<std::string> TextLines(MsgBase& base) {
  std::vector<std::string> lines;
  base.ReadText();
  while (!base.EndOfText() && lines.size() < 20) lines.push_back(base.GetLine(79));
  return lines;
}

TEST(MemoryBase, ComposesSavesAndRewrites) {
  MemoryBase base;
  AddSampleMessages(base);
  base.NewMsg();
  base.SetFrom("Me");
  base.SetTo("You");
  base.SetSubj("New");
  base.SetPrivate(true);
  base.SetReplyTo(4);
  base.SetAreaKind(AreaKind::kNet);
  base.SetOrig(FidoAddr{2, 5020, 1, 5});
  base.SetDest(FidoAddr{2, 5020, 2, 0});
  base.PutKludge("\x01" "MSGID: 2:5020/1.5 12345678");
  base.PutLine("Body");
  ASSERT_EQ(base.SaveNewMsg(), kMsgBaseOk);
  // The new number follows the highest one, 12, not the count of eight messages.
  EXPECT_EQ(base.GetHighMsgNum(), 13);
  EXPECT_EQ(base.area_kind(), AreaKind::kNet);

  // Seeking and reading the header again makes the checks below look at the stored message rather
  // than at the fields just composed.
  base.SeekMsg(13);
  base.ReadHeader(false);
  EXPECT_EQ(base.GetFrom(), "Me");
  EXPECT_TRUE(base.IsPrivate());
  EXPECT_FALSE(base.IsCrash());
  EXPECT_EQ(base.GetReplyTo(), 4);
  FidoAddr orig;
  base.GetOrig(orig);
  EXPECT_EQ(orig, (FidoAddr{2, 5020, 1, 5}));
  EXPECT_EQ(TextLines(base),
            (std::vector<std::string>{"\x01" "MSGID: 2:5020/1.5 12345678", "Body"}));

  base.NewMsg();  // rewriting keeps the number
  base.SetSubj("Edited");
  base.PutLine("New body");
  EXPECT_EQ(base.RewriteMsg(), 0);
  base.SeekMsg(13);
  base.ReadHeader(false);
  EXPECT_EQ(base.GetSubj(), "Edited");
  // Neither the old body nor the MSGID line survives: a rewrite stores only what was put after
  // NewMsg.
  EXPECT_EQ(TextLines(base), std::vector<std::string>{"New body"});
}

TEST(MemoryBase, HeaderWriteBackDeleteAndLastread) {
  MemoryBase base;
  AddSampleMessages(base);
  base.SeekMsg(4);
  base.ReadHeader(true);
  EXPECT_FALSE(base.IsRead());
  EXPECT_EQ(base.MarkRead(true), 0);
  EXPECT_TRUE(base.Find(4)->read);
  EXPECT_FALSE(base.Find(4)->text.empty()) << "writing the header keeps the text";

  EXPECT_EQ(base.DeleteMsg(), 0);
  EXPECT_EQ(base.GetMsgCount(false), 7);
  // Number 4 is gone, so the seek lands on the next existing message.
  base.SeekMsg(4);
  EXPECT_EQ(base.GetMsgNum(), 5);

  EXPECT_EQ(base.ReadLastRead(0), 0);
  // The first argument is the message number and the second the record key: 9 goes under key 0 and
  // 5 under key 3, and neither write disturbs the other.
  EXPECT_EQ(base.WriteLastRead(9, 0), 0);
  EXPECT_EQ(base.WriteLastRead(5, 3), 0);
  EXPECT_EQ(base.ReadLastRead(0), 9);
  EXPECT_EQ(base.ReadLastRead(3), 5);
}

TEST(MemoryBase, FindsUnreceivedMessagesToEitherName) {
  MemoryBase base;
  AddSampleMessages(base);
  std::vector<int32_t> found;
  // FoundTo must be asked before GetMsgNum, as it tells whether the last search stopped on a
  // match.
  for (base.FindFirstTo("sysop", "ANN SMITH"); base.FoundTo(); base.FindNextTo()) {
    found.push_back(base.GetMsgNum());
  }
  EXPECT_EQ(found, (std::vector<int32_t>{4, 9, 12}));  // 2 is to Ann but received
}

TEST(MemoryBase, SampleMessages) {
  MemoryBase base;
  AddSampleMessages(base);
  // The gaps at 3, 6, 8 and 11 let tests seek to numbers that do not exist.
  EXPECT_EQ(base.Numbers(), (std::vector<int32_t>{1, 2, 4, 5, 7, 9, 10, 12}));
  base.SeekMsg(5);
  base.ReadHeader(true);
  EXPECT_EQ(base.GetReplyTo(), 7);
  // Following the reply links goes from 5 to 7 and back to 5, so code that walks them needs its
  // own stop.
  base.SeekMsg(base.GetReplyTo());
  base.ReadHeader(true);
  EXPECT_EQ(base.GetReplyTo(), 5);  // a reply cycle
  base.SeekMsg(9);
  base.ReadHeader(false);
  EXPECT_EQ(TextLines(base), (std::vector<std::string>{"Before", "", "After"}))
      << "JAM policy by default: the NUL is skipped";
  // The policy acts when lines are read, not when the message is stored: the same text now gives
  // the NUL as a line of one character.
  base.SetWrapPolicy(kHudsonWrapPolicy);
  EXPECT_EQ(TextLines(base), (std::vector<std::string>{"Before", std::string(1, '\0'),
                                                       "After"}));
}

}  // namespace
}  // namespace velmora
