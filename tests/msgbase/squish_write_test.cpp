// Writing Squish bases: the bytes of a first message, the free chain (reuse, deleted and
// rewritten frames), the MaxMsg purge, the read mark, header write-back beside another
// program, writes refused while composing, failed writes that leave the base as it was,
// whole paths and read-only bases. What was written is read back through the published
// layout and held to it by the chain checker.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "msgbase/readonly_testutil.h"
#include "msgbase/squish/squish_base.h"
#include "msgbase/squish/squish_errors.h"
#include "msgbase/squish_testutil.h"
#include "platform/fault_io.h"
#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

using testing::HandSquishBase;
using testing::HandSquishMsg;
using testing::NumText;
using testing::TempDir;

HandSquishBase Messages(int n) {
  HandSquishBase hb;
  for (int i = 1; i <= n; ++i) {
    HandSquishMsg m;
    m.subj = NumText("S", i);
    hb.msgs.push_back(m);
  }
  return hb;
}

std::string Write(const TempDir& dir, const HandSquishBase& hb) {
  const std::string base = dir / "area";
  testing::WriteHandSquishBase(base, hb);
  return base;
}

void OpenBase(SquishBase& b, const std::string& base) {
  b.SetPath(base);
  ASSERT_EQ(b.Open(), 0);
}

// The files of a base, for comparing before and after.
std::vector<std::vector<uint8_t>> Snapshot(const std::string& base) {
  return {testing::GetBytes(base + ".sqd"), testing::GetBytes(base + ".sqi")};
}

int Save(SquishBase& b, const std::string& subj, const std::string& text) {
  return testing::SaveSquishMsg(b, subj, text);
}

void ExpectSound(const std::string& base, const std::string& when) {
  const auto problems = testing::CheckSquishBase(base);
  EXPECT_TRUE(problems.empty()) << when << "\n" << testing::CheckText(problems);
}

std::vector<int32_t> Numbers(SquishBase& b) {
  std::vector<int32_t> out;
  for (b.SeekMsg(-1); b.MsgFound(); b.SeekNext()) out.push_back(b.GetMsgNum());
  return out;
}

TEST(SquishWrite, TheFirstMessageOfAnEmptyBaseHasThePublishedBytes) {
  TempDir dir;
  const std::string base = dir / "new";
  SquishBase b;
  b.SetPath(base);
  ASSERT_EQ(b.Create(0, 0), 0);
  ASSERT_EQ(b.Open(), 0);
  ASSERT_EQ(Save(b, "Hi", "Line\r"), 0);
  EXPECT_EQ(b.GetHighMsgNum(), 1);
  const auto sqd = testing::GetBytes(base + ".sqd");
  const auto h = testing::ReadRawSquishHeader(sqd);
  EXPECT_EQ(h.begin_frame, 256u);
  EXPECT_EQ(h.last_frame, 256u);
  EXPECT_EQ(h.end_frame, 256u + 28 + 238 + 6);  // the text and its NUL
  EXPECT_EQ(h.num_msg, 1u);
  EXPECT_EQ(h.high_msg, 1u);
  EXPECT_EQ(h.uid, 2u);
  EXPECT_EQ(h.free_frame, 0u);
  const auto f = testing::ReadRawSquishFrame(sqd, 256);
  EXPECT_EQ(f.id, 0xAFAE4453u);
  EXPECT_EQ(f.next, 0u);
  EXPECT_EQ(f.prev, 0u);
  EXPECT_EQ(f.frame_length, 244u);
  EXPECT_EQ(f.msg_length, 244u);
  EXPECT_EQ(f.clen, 0u);
  EXPECT_EQ(f.type, 0);
  const auto x = testing::ReadRawSquishXmsg(sqd, 256 + 28);
  EXPECT_EQ(x.from, "Ivan Petrov");
  EXPECT_EQ(x.to, "All");
  EXPECT_EQ(x.subj, "Hi");
  EXPECT_EQ(x.umsgid, 0u);
  EXPECT_EQ(x.date_written, 0x90A05867u);  // 18:05:00 in the high half, 7 Mar 2024 low
  EXPECT_EQ(x.ftsc_date, "07 Mar 24  18:05:00");
  EXPECT_EQ(std::string(sqd.begin() + 256 + 28 + 238, sqd.end()), std::string("Line\r\0", 6));
  const auto idx = testing::ReadRawSquishIndex(base);
  ASSERT_EQ(idx.size(), 1u);
  EXPECT_EQ(idx[0].ofs, 256u);
  EXPECT_EQ(idx[0].umsgid, 1u);
  EXPECT_EQ(idx[0].hash, 0x682Cu);  // "all": 61h, 67Ch, 682Ch
  ExpectSound(base, "first message");
}

// A free frame is reused only for a message shorter than it; the frame keeps its length.
TEST(SquishWrite, AFreeFrameOf500IsReusedFor400AndNotFor500) {
  TempDir dir;
  HandSquishBase hb = Messages(1);
  hb.free_frames = {{500}};
  const std::string base = Write(dir, hb);
  const uint32_t free_ofs = testing::ReadRawSquishHeader(testing::GetBytes(base + ".sqd")).free_frame;
  const uint32_t end = testing::ReadRawSquishHeader(testing::GetBytes(base + ".sqd")).end_frame;
  SquishBase b;
  OpenBase(b, base);
  ASSERT_EQ(Save(b, "Exactly 500", std::string(261, 'x')), 0);  // 238 + 261 + NUL
  auto sqd = testing::GetBytes(base + ".sqd");
  auto h = testing::ReadRawSquishHeader(sqd);
  EXPECT_EQ(h.last_frame, end);  // appended
  EXPECT_EQ(h.free_frame, free_ofs);
  ExpectSound(base, "appended");
  ASSERT_EQ(Save(b, "400", std::string(161, 'y')), 0);
  sqd = testing::GetBytes(base + ".sqd");
  h = testing::ReadRawSquishHeader(sqd);
  EXPECT_EQ(h.last_frame, free_ofs);
  EXPECT_EQ(h.free_frame, 0u);
  EXPECT_EQ(h.last_free, 0u);
  const auto f = testing::ReadRawSquishFrame(sqd, free_ofs);
  EXPECT_EQ(f.frame_length, 500u);
  EXPECT_EQ(f.msg_length, 400u);
  EXPECT_EQ(f.type, 0);
  ExpectSound(base, "reused");
  EXPECT_EQ(Numbers(b), (std::vector<int32_t>{1, 2, 3}));
}

TEST(SquishWrite, DeletingTheOnlyMessageLeavesItsFrameOnTheFreeChain) {
  TempDir dir;
  const std::string base = Write(dir, Messages(1));
  SquishBase b;
  OpenBase(b, base);
  b.SeekMsg(1);
  b.ReadHeader(true);
  EXPECT_EQ(b.DeleteMsg(), 0);
  const auto h = testing::ReadRawSquishHeader(testing::GetBytes(base + ".sqd"));
  EXPECT_EQ(h.begin_frame, 0u);
  EXPECT_EQ(h.last_frame, 0u);
  EXPECT_EQ(h.free_frame, 256u);
  EXPECT_EQ(h.last_free, 256u);
  EXPECT_EQ(h.num_msg, 0u);
  EXPECT_TRUE(testing::GetBytes(base + ".sqi").empty());
  ExpectSound(base, "deleted");
  EXPECT_FALSE(b.MsgFound());
  EXPECT_EQ(b.GetMsgCount(false), 0);
  // The freed frame takes the next message that fits.
  ASSERT_EQ(Save(b, "Again", "x"), 0);
  EXPECT_EQ(testing::ReadRawSquishIndex(base)[0].ofs, 256u);
  ExpectSound(base, "reused");
}

TEST(SquishWrite, MaxMsgPurgesTheOldestAfterSkipMsg) {
  TempDir dir;
  HandSquishBase hb = Messages(4);
  hb.max_msg = 3;
  hb.skip_msg = 1;
  const std::string base = Write(dir, hb);
  SquishBase b;
  OpenBase(b, base);
  ASSERT_EQ(Save(b, "Fifth", "x"), 0);
  EXPECT_EQ(Numbers(b), (std::vector<int32_t>{1, 4, 5}));
  EXPECT_EQ(b.GetHighMsgNum(), 5);
  ExpectSound(base, "purged");
  const auto h = testing::ReadRawSquishHeader(testing::GetBytes(base + ".sqd"));
  EXPECT_EQ(h.num_msg, 3u);
  EXPECT_NE(h.free_frame, 0u);
}

// The composed message takes a frame of its own; the old frame goes onto the free chain
// (it would belong to no chain otherwise). First and last change the chain heads.
TEST(SquishWrite, RewriteMovesTheMessageAndFreesItsOldFrame) {
  TempDir dir;
  HandSquishBase hb = Messages(3);
  hb.msgs[0].replies[0] = 2;
  const std::string base = Write(dir, hb);
  const auto before = testing::ReadRawSquishIndex(base);
  SquishBase b;
  OpenBase(b, base);
  for (int32_t num : {1, 3, 2}) {
    b.SeekMsg(num);
    b.ReadHeader(true);
    b.NewMsg();
    b.SetSubj(NumText("Edited ", num));
    b.SetDate("03-07-24");
    b.SetTime("18:05");
    for (char c : std::string(num == 2 ? 1 : 300, 'e')) b.PutChar(c);  // longer, shorter
    ASSERT_EQ(b.RewriteMsg(), 0) << num;
    ExpectSound(base, NumText("rewrote ", num));
  }
  const auto sqd = testing::GetBytes(base + ".sqd");
  const auto h = testing::ReadRawSquishHeader(sqd);
  const auto after = testing::ReadRawSquishIndex(base);
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(h.begin_frame, after[0].ofs);
  EXPECT_EQ(h.last_frame, after[2].ofs);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(after[i].umsgid, before[i].umsgid);  // numbers kept
    EXPECT_NE(after[i].ofs, before[i].ofs);
    EXPECT_EQ(testing::ReadRawSquishXmsg(sqd, after[i].ofs + 28).subj,
              NumText("Edited ", i + 1));
  }
  // The answer links the composer did not know stay.
  EXPECT_EQ(testing::ReadRawSquishXmsg(sqd, after[0].ofs + 28).replies[0], 2u);
  // The short rewrite of 2 reused a freed frame of 1 or 3.
  EXPECT_TRUE(after[1].ofs == before[0].ofs || after[1].ofs == before[2].ofs);
}

TEST(SquishWrite, MarkReadSetsOnlyTheReadBit) {
  TempDir dir;
  HandSquishBase hb = Messages(2);
  hb.msgs[0].attr = kSqAttrLocal;     // echomail still to be exported
  hb.msgs[1].attr = kSqAttrExported;  // exported, not read
  const std::string base = Write(dir, hb);
  SquishBase b;
  OpenBase(b, base);
  b.SeekMsg(2);
  b.ReadHeader(true);
  EXPECT_FALSE(b.IsRead());
  b.SeekMsg(1);
  b.ReadHeader(true);
  EXPECT_FALSE(b.IsRead());
  EXPECT_TRUE(b.IsExportPending());
  ASSERT_EQ(b.MarkRead(true), 0);
  const auto sqd = testing::GetBytes(base + ".sqd");
  EXPECT_EQ(testing::ReadRawSquishXmsg(sqd, 256 + 28).attr, kSqAttrLocal | kSqAttrRead);
  b.ReadHeader(true);
  EXPECT_TRUE(b.IsRead());
  EXPECT_TRUE(b.IsExportPending());  // the tosser still exports it
  ExpectSound(base, "marked");
}

TEST(SquishWrite, WritingBackAReceivedMessageStoresHashZero) {
  TempDir dir;
  const std::string base = Write(dir, Messages(2));
  SquishBase b;
  OpenBase(b, base);
  b.SeekMsg(2);
  b.ReadHeader(true);
  b.SetReceived(true);
  ASSERT_EQ(b.WriteHeader(), 0);
  const auto idx = testing::ReadRawSquishIndex(base);
  EXPECT_EQ(idx[1].hash, 0u);
  EXPECT_EQ(idx[0].hash, testing::HandSquishHash("All"));
  ExpectSound(base, "received");
}

// While a message is composed the header buffer holds it: nothing is written onto the
// stored message.
TEST(SquishWrite, NothingIsWrittenWhileComposing) {
  TempDir dir;
  const std::string base = Write(dir, Messages(3));
  SquishBase b;
  OpenBase(b, base);
  const auto before = Snapshot(base);
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"WriteHeader", [&] { (void)b.WriteHeader(); }},
      {"MarkRead", [&] { (void)b.MarkRead(true); }},
      {"DeleteMsg", [&] { (void)b.DeleteMsg(); }},
      {"SortMsgs", [&] { EXPECT_FALSE(b.SortMsgs(0)); }},
  };
  for (const auto& [name, step] : steps) {
    b.SeekMsg(2);
    b.ReadHeader(true);
    b.NewMsg();
    b.SetSubj("Composed");
    step();
    EXPECT_EQ(b.last_error(), kSquishBusyComposing) << name;
    EXPECT_EQ(Snapshot(base), before) << name;
  }
}

// Between our read and our write-back another program linked an answer and exported the
// message: both stay. When it moved the message to another frame, the write-back goes
// to the frame that holds the number now.
TEST(SquishWrite, WriteBackKeepsWhatAnotherProgramChanged) {
  TempDir dir;
  const std::string base = Write(dir, Messages(3));
  SquishBase b;
  OpenBase(b, base);
  b.SeekMsg(1);
  b.ReadHeader(true);
  {
    SquishBase other;
    OpenBase(other, base);
    other.SeekMsg(1);
    other.ReadHeader(true);
    other.SetReplyFirst(3);
    other.SetExportPending(false);
    ASSERT_EQ(other.WriteHeader(), 0);
  }
  ASSERT_EQ(b.MarkRead(true), 0);
  auto x = testing::ReadRawSquishXmsg(testing::GetBytes(base + ".sqd"), 256 + 28);
  EXPECT_EQ(x.replies[0], 3u);
  EXPECT_EQ(x.attr, kSqAttrExported | kSqAttrRead);

  b.SeekMsg(2);
  b.ReadHeader(true);
  {
    SquishBase other;
    OpenBase(other, base);
    other.SeekMsg(2);
    other.ReadHeader(true);
    other.NewMsg();
    other.SetSubj("Moved");
    for (char c : std::string(600, 'm')) other.PutChar(c);
    ASSERT_EQ(other.RewriteMsg(), 0);
  }
  ASSERT_EQ(b.MarkRead(true), 0);
  const auto sqd = testing::GetBytes(base + ".sqd");
  const auto idx = testing::ReadRawSquishIndex(base);
  x = testing::ReadRawSquishXmsg(sqd, idx[1].ofs + 28);
  EXPECT_EQ(x.subj, "Moved");
  EXPECT_EQ(x.attr, kSqAttrRead);
  ExpectSound(base, "after the move");
}

// RewriteMsg finds its message by the number it was read from, after the index is read
// again: another program deleted an earlier message meanwhile (the positions moved), or
// the message itself (nothing is written then).
TEST(SquishWrite, RewriteFindsItsMessageByNumber) {
  TempDir dir;
  const std::string base = Write(dir, Messages(3));
  SquishBase b;
  OpenBase(b, base);
  auto delete_by_other = [&](int32_t num) {
    SquishBase other;
    OpenBase(other, base);
    other.SeekMsg(num);
    ASSERT_EQ(other.DeleteMsg(), 0);
  };
  auto rewrite = [&](int32_t num, const std::string& subj) {
    b.SeekMsg(num);
    b.ReadHeader(true);
    b.NewMsg();
    b.SetSubj(subj);
    b.PutLine("new text");
  };
  rewrite(3, "Three edited");
  delete_by_other(1);
  ASSERT_EQ(b.RewriteMsg(), 0);
  b.SeekMsg(2);
  b.ReadHeader(true);
  EXPECT_EQ(b.GetSubj(), "S2");
  b.SeekMsg(3);
  b.ReadHeader(true);
  EXPECT_EQ(b.GetSubj(), "Three edited");

  rewrite(2, "Gone");
  delete_by_other(2);
  const auto before = Snapshot(base);
  EXPECT_EQ(b.RewriteMsg(), kSquishCorrupt);
  EXPECT_EQ(Snapshot(base), before);
  ExpectSound(base, "vanished");
}

// Every write of a save, a rewrite and a delete failed in turn: the result is an error,
// the files are as they were and the base takes the same change afterwards.
TEST(SquishWrite, AFailedWriteLeavesTheBaseAsItWas) {
  struct Op {
    const char* name;
    std::function<int(SquishBase&)> run;
  };
  const std::vector<Op> ops = {
      {"save appended", [](SquishBase& b) { return Save(b, "New", std::string(900, 'n')); }},
      {"save into a free frame", [](SquishBase& b) { return Save(b, "New", "short"); }},
      {"rewrite", [](SquishBase& b) {
         b.SeekMsg(2);
         b.ReadHeader(true);
         b.NewMsg();
         b.PutLine("rewritten");
         return b.RewriteMsg();
       }},
      {"delete", [](SquishBase& b) {
         b.SeekMsg(2);
         return b.DeleteMsg();
       }},
      {"read mark", [](SquishBase& b) {
         b.SeekMsg(3);
         b.ReadHeader(true);
         return b.MarkRead(true);
       }},
  };
  HandSquishBase hb = Messages(3);
  hb.free_frames = {{300}, {500}};
  for (const Op& op : ops) {
    TempDir dir;
    const std::string base = Write(dir, hb);
    int writes = 0;
    {
      // A dry run on a copy counts the writes of the change.
      TempDir scratch;
      const std::string copy = Write(scratch, hb);
      FaultInjectingIo counting;
      ScopedFileIo use(counting);
      SquishBase b;
      OpenBase(b, copy);
      ASSERT_EQ(op.run(b), 0) << op.name;
      writes = counting.Calls(IoOp::kWrite);
    }
    ASSERT_GE(writes, 1) << op.name;
    const auto before = Snapshot(base);
    for (int k = 1; k <= writes; ++k) {
      FaultInjectingIo faulty;
      faulty.FailCalls(IoOp::kWrite, k, 1, EIO);
      int rc = 0;
      {
        ScopedFileIo use(faulty);
        SquishBase b;
        OpenBase(b, base);
        rc = op.run(b);
      }
      EXPECT_NE(rc, 0) << op.name << " write " << k;
      const auto after = Snapshot(base);
      EXPECT_EQ(after[1], before[1]) << op.name << " write " << k;
      // .sqd may keep bytes written past EndFrame; the rest is as it was.
      ASSERT_GE(after[0].size(), before[0].size());
      EXPECT_TRUE(std::equal(before[0].begin(), before[0].end(), after[0].begin()))
          << op.name << " write " << k;
      ExpectSound(base, std::string(op.name) + NumText(" write ", k));
    }
    SquishBase b;
    OpenBase(b, base);
    EXPECT_EQ(op.run(b), 0) << op.name;
    ExpectSound(base, std::string(op.name) + " done");
  }
}

TEST(SquishWrite, ThePathIsKeptWholeAndTheBaseNameCut) {
  TempDir dir;
  std::string path = dir.path();
  while (path.size() < 120) path += "/deeper_directory";
  path += "/area";
  SquishBase b;
  b.SetPath(path);
  ASSERT_EQ(b.Create(0, 0), 0);
  ASSERT_EQ(b.Open(), 0);
  ASSERT_EQ(Save(b, "Hi", "x"), 0);
  EXPECT_TRUE(std::filesystem::exists(path + ".sqd"));
  EXPECT_TRUE(std::filesystem::exists(path + ".sqi"));
  EXPECT_TRUE(std::filesystem::exists(path + ".sql"));
  EXPECT_EQ(testing::ReadRawSquishHeader(testing::GetBytes(path + ".sqd")).base_name,
            path.substr(0, 77));
}

TEST(SquishWrite, CreateNeverWritesOverAnExistingBase) {
  TempDir dir;
  const std::string base = Write(dir, Messages(2));
  const auto before = Snapshot(base);
  SquishBase b;
  b.SetPath(base);
  EXPECT_EQ(b.Create(0, 0), 0);
  EXPECT_EQ(Snapshot(base), before);
  ASSERT_EQ(b.Open(), 0);
  EXPECT_EQ(b.Create(0, 0), kSquishBaseIsOpen);
  EXPECT_EQ(b.GetMsgCount(false), 2);
}

// A base owned by the tosser's user (mode 0644) opens read-only: reading, counting and
// walking work; every write fails with kSquishReadOnly and nothing changes.
TEST(SquishWrite, ABaseThatRefusesWritingOpensReadOnly) {
  TempDir dir;
  const std::string base = Write(dir, Messages(3));
  testing::WithoutWriteAccess lock_out(dir.path());
  if (!lock_out.possible()) GTEST_SKIP() << lock_out.why();
  const auto before = Snapshot(base);
  const std::string complaints = lock_out.Run([&] {
    std::string bad;
    auto expect = [&](bool ok, const char* what) {
      if (!ok) bad += std::string(what) + "\n";
    };
    SquishBase b;
    b.SetPath(base);
    expect(b.Open() == 0, "open");
    expect(b.read_only(), "read-only");
    expect(b.GetMsgCount(false) == 3, "count");
    expect(Numbers(b) == std::vector<int32_t>{1, 2, 3}, "walk");
    b.SeekMsg(2);
    b.ReadHeader(false);
    expect(b.GetSubj() == "S2", "header");
    b.ReadText();
    expect(b.GetLine(79) == "Text", "text");
    expect(Save(b, "x", "y") == kSquishReadOnly, "save");
    b.SeekMsg(2);
    b.ReadHeader(true);
    expect(b.MarkRead(true) == kSquishReadOnly, "read mark");
    expect(b.DeleteMsg() == kSquishReadOnly, "delete");
    expect(!b.SortMsgs(0) && b.last_error() == kSquishReadOnly, "sort");
    expect(b.WriteLastRead(2, 0) == kSquishReadOnly, "lastread");
    b.SeekMsg(2);
    b.ReadHeader(true);
    b.NewMsg();
    expect(b.RewriteMsg() == kSquishReadOnly, "rewrite");
    return bad;
  });
  EXPECT_EQ(complaints, "");
  EXPECT_EQ(Snapshot(base), before);
}

}  // namespace
}  // namespace velmora
