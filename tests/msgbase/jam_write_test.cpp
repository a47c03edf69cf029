// Writing JAM bases: saving composed messages, kludges mapped to subfields, rewriting,
// deleting, the read mark, creating, and what a failed write leaves behind. What was
// written is checked by reading the files through the published layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/crc32.h"
#include "msgbase/jam/jam_base.h"
#include "msgbase/jam/jam_errors.h"
#include "msgbase/jam_compose_testutil.h"
#include "msgbase/jam_testutil.h"
#include "platform/fault_io.h"
#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

using testing::RawJamHeader;
using testing::TempDir;

std::string NewBase(const TempDir& dir, JamBase* b) {
  const std::string path = dir / "sub/area";
  b->SetPath(path);
  EXPECT_EQ(b->Create(0, 0), 0);
  EXPECT_EQ(b->Open(), 0);
  return path;
}

int Save(JamBase& b, const std::string& from, const std::string& to, const std::string& subj,
         const std::string& text, const std::vector<std::string>& kludges = {}) {
  return testing::SaveJamMsg(b, from, to, subj, text, kludges);
}

// Messages 1 and 2 with subfields of the same lengths, so only the text offset tells
// their headers apart.
std::string TwinMessageBase(const TempDir& dir, JamBase* b) {
  const std::string base = NewBase(dir, b);
  EXPECT_EQ(Save(*b, "A", "B", "S1", "one\r"), 0);
  EXPECT_EQ(Save(*b, "A", "B", "S2", "two\r"), 0);
  return base;
}

// Reads the header of message 1 into `b`, then gives the bytes of .jhr, for a test to
// change as another program would before writing them back.
std::vector<uint8_t> ReadFirstThenJhrBytes(JamBase& b, const std::string& base) {
  b.SeekMsg(1);
  b.ReadHeader(true);
  return testing::GetBytes(base + ".jhr");
}

std::vector<RawJamHeader> RawHeaders(const std::string& base) {
  const auto jhr = testing::GetBytes(base + ".jhr");
  std::vector<RawJamHeader> out;
  for (const auto& [crc, off] : testing::ReadRawJamIndex(base)) {
    out.push_back(off == 0xFFFFFFFF ? RawJamHeader{} : testing::ReadRawJamHeader(jhr, off));
  }
  return out;
}

TEST(JamWrite, SavedMessageHasTheFieldsSubfieldsTextAndCounters) {
  TempDir dir;
  JamBase b;
  const std::string base = NewBase(dir, &b);
  ASSERT_EQ(Save(b, "Ivan", "All", "Hi", "Line one\rLine two"), 0);
  EXPECT_EQ(b.GetHighMsgNum(), 1);
  const auto c = testing::ReadRawJamCounters(base);
  EXPECT_EQ(c.active, 1u);
  EXPECT_EQ(c.mod_counter, 1u);
  EXPECT_EQ(c.base_num, 1u);
  const auto idx = testing::ReadRawJamIndex(base);
  ASSERT_EQ(idx.size(), 1u);
  EXPECT_EQ(idx[0].first, JamNameCrc("all"));
  EXPECT_EQ(idx[0].second, 1024u);
  const RawJamHeader h = RawHeaders(base)[0];
  EXPECT_EQ(h.message_number, 1u);
  EXPECT_EQ(h.attribute, 0x01000000u);
  EXPECT_EQ(h.times_read, 0u);
  const std::vector<std::pair<uint16_t, std::string>> sf = {
      {3, "All"}, {2, "Ivan"}, {6, "Hi"}, {0, "2:5020/1.7"}};
  EXPECT_EQ(h.subfields, sf);
  const auto jdt = testing::GetBytes(base + ".jdt");
  EXPECT_EQ(std::string(jdt.begin() + h.txt_offset, jdt.begin() + h.txt_offset + h.txt_len),
            "Line one\rLine two\r\n");  // a text without a closing CR gets CR LF
  // 03-07-24 18:05 as local wall-clock seconds since 1970.
  EXPECT_EQ(h.date_written, 1709834700u);
}

// Every attribute setter writes the published JAM bit, and the getter reads it back.
TEST(JamWrite, AttributesMapToThePublishedBits) {
  struct Case {
    const char* name;
    void (JamBase::*set)(bool);
    bool (JamBase::*get)();
    uint32_t bit;
  };
  const std::vector<Case> cases = {
      {"local", &JamBase::SetLocal, &JamBase::IsLocal, 0x1},
      {"private", &JamBase::SetPrivate, &JamBase::IsPrivate, 0x4},
      {"received", &JamBase::SetReceived, &JamBase::IsReceived, 0x8},
      {"sent", &JamBase::SetSent, &JamBase::IsSent, 0x10},
      {"kill/sent", &JamBase::SetKillSent, &JamBase::IsKillSent, 0x20},
      {"hold", &JamBase::SetHold, &JamBase::IsHold, 0x80},
      {"crash", &JamBase::SetCrash, &JamBase::IsCrash, 0x100},
      {"immediate", &JamBase::SetImm, &JamBase::IsImm, 0x200},
      {"direct", &JamBase::SetDir, &JamBase::IsDir, 0x400},
      {"file request", &JamBase::SetFileRequest, &JamBase::IsFileRequest, 0x1000},
      {"file attach", &JamBase::SetFileAttach, &JamBase::IsFileAttach, 0x2000},
      {"kill file", &JamBase::SetKfs, &JamBase::IsKfs, 0x8000},
      {"receipt request", &JamBase::SetReturnReceiptReq, &JamBase::IsReturnReceiptReq, 0x10000},
      {"confirm request", &JamBase::SetAuditReq, &JamBase::IsAuditReq, 0x20000},
      {"return receipt (none in JAM)", &JamBase::SetReturnReceipt, &JamBase::IsReturnReceipt, 0},
  };
  TempDir dir;
  JamBase b;
  const std::string base = NewBase(dir, &b);
  for (const Case& c : cases) {
    testing::ComposeJamMsg(b, "A", "B", "S", {}, "t\r");
    (b.*c.set)(true);
    ASSERT_EQ(b.SaveNewMsg(), 0) << c.name;
    const int32_t num = b.GetHighMsgNum();
    EXPECT_EQ(RawHeaders(base).back().attribute, c.bit | 0x01000000u) << c.name;
    b.SeekMsg(num);
    b.ReadHeader(true);
    EXPECT_EQ((b.*c.get)(), c.bit != 0) << c.name;
  }
  // The kill-file attribute also stands in the FLAGS text of the composed message.
  b.NewMsg();
  b.FlagsKludge.clear();
  b.SetKfs(true);
  EXPECT_EQ(b.FlagsKludge, " KFS");
}

TEST(JamWrite, KludgesGoToTheirSubfieldsByExactName) {
  struct Case {
    std::string line;
    uint16_t id;  // 0xFFFF: dropped
    std::string value;
  };
  const std::vector<Case> cases = {
      {"\x01MSGID: 2:5020/1.7 1234abcd", 4, "2:5020/1.7 1234abcd"},
      {"\x01REPLY: 2:5020/2 0000beef", 5, "2:5020/2 0000beef"},
      {"\x01REPLYADDR ivan@example.org", 2000, "REPLYADDR ivan@example.org"},
      {"\x01REPLYTO 2:5020/9 UUCP", 2000, "REPLYTO 2:5020/9 UUCP"},
      {"\x01PID: Velmora 1.52/D32", 7, "Velmora 1.52/D32"},
      {"\x01PIDX something", 2000, "PIDX something"},
      {"SEEN-BY: 5020/1 2", 2001, "5020/1 2"},
      {"\x01PATH: 5020/1", 2002, "5020/1"},
      {"\x01INTL 2:5020/2 2:5020/1", 0xFFFF, ""},
      {"\x01" "FMPT 7", 0xFFFF, ""},
      {"\x01TZUTC: 0300  ", 2000, "TZUTC: 0300"},
      {"\x01" "FLAGS DIR", 2000, "FLAGS DIR"},
  };
  TempDir dir;
  JamBase b;
  const std::string base = NewBase(dir, &b);
  std::vector<std::string> lines;
  for (const auto& c : cases) lines.push_back(c.line);
  ASSERT_EQ(Save(b, "Ivan", "All", "Hi", "x\r", lines), 0);
  const RawJamHeader h = RawHeaders(base)[0];
  std::vector<std::pair<uint16_t, std::string>> want;
  for (const auto& c : cases) {
    if (c.id != 0xFFFF) want.emplace_back(c.id, c.value);
  }
  want.insert(want.end(), {{3, "All"}, {2, "Ivan"}, {6, "Hi"}, {0, "2:5020/1.7"}});
  EXPECT_EQ(h.subfields, want);
  EXPECT_EQ(h.msgid_crc, JamNameCrc("2:5020/1.7 1234abcd"));
  EXPECT_EQ(h.reply_crc, JamNameCrc("2:5020/2 0000beef"));
}

TEST(JamWrite, SavedMessageReadsBackThroughTheInterface) {
  TempDir dir;
  JamBase b;
  NewBase(dir, &b);
  ASSERT_EQ(Save(b, "Ivan", "Olga", "Subject", "Hello\r", {"\x01MSGID: 2:5020/1.7 1234abcd"}), 0);
  b.SeekMsg(1);
  b.ReadHeader(false);
  EXPECT_EQ(b.GetFrom(), "Ivan");
  EXPECT_EQ(b.GetTo(), "Olga");
  EXPECT_EQ(b.GetDate(), "03-07-24");
  EXPECT_EQ(b.GetTime(), "18:05");
  b.ReadText();
  EXPECT_EQ(b.GetLine(79), "\x01MSGID: 2:5020/1.7 1234abcd");
  EXPECT_EQ(b.GetLine(79), "Hello");
  EXPECT_TRUE(b.EndOfText());
}

TEST(JamWrite, LongTextStaysInMemoryAndIsStoredWhole) {
  TempDir dir, cwd;
  JamBase b;
  const std::string base = NewBase(dir, &b);
  std::string text;
  for (int i = 0; i < 900; ++i) text += "line " + std::to_string(i) + "\r";
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(cwd.path());
  const int rc = Save(b, "A", "B", "C", text);
  const bool cwd_empty = std::filesystem::is_empty(cwd.path());
  std::filesystem::current_path(before);
  ASSERT_EQ(rc, 0);
  EXPECT_TRUE(cwd_empty);  // no spill file in the current directory
  const RawJamHeader h = RawHeaders(base)[0];
  EXPECT_EQ(h.txt_len, text.size());
  const auto jdt = testing::GetBytes(base + ".jdt");
  EXPECT_EQ(std::string(jdt.begin(), jdt.end()), text);
}

// A grown header is appended and the old one marked deleted; the next header is
// untouched. A header of the same length is written in place.
TEST(JamWrite, RewriteNeverOverrunsTheNextHeader) {
  TempDir dir;
  JamBase b;
  const std::string base = NewBase(dir, &b);
  ASSERT_EQ(Save(b, "Ivan", "All", "One", "first\r"), 0);
  ASSERT_EQ(Save(b, "Olga", "All", "Two", "second\r"), 0);
  const auto before = RawHeaders(base);
  const auto jhr_before = testing::GetBytes(base + ".jhr");

  b.SeekMsg(1);
  b.ReadHeader(false);
  b.NewMsg();
  b.SetFrom("Ivan");
  b.SetTo("All");
  b.SetSubj("One, and now a much longer subject");
  for (char c : std::string("edited\r")) b.PutChar(c);
  EXPECT_EQ(b.RewriteMsg(), 0);
  EXPECT_EQ(b.last_error(), 0);

  const auto jhr = testing::GetBytes(base + ".jhr");
  const auto idx = testing::ReadRawJamIndex(base);
  EXPECT_EQ(idx[0].second, jhr_before.size());  // appended at the old end
  const RawJamHeader old = testing::ReadRawJamHeader(jhr, before[0].offset);
  EXPECT_NE(old.attribute & 0x80000000u, 0u);
  const RawJamHeader second = testing::ReadRawJamHeader(jhr, before[1].offset);
  EXPECT_EQ(second.subfields, before[1].subfields);
  EXPECT_EQ(second.message_number, 2u);
  const RawJamHeader now = testing::ReadRawJamHeader(jhr, idx[0].second);
  EXPECT_EQ(now.message_number, 1u);
  EXPECT_EQ(testing::ReadRawJamCounters(base).active, 2u);

  b.SeekMsg(1);
  b.ReadHeader(false);
  EXPECT_EQ(b.GetSubj(), "One, and now a much longer subject");
  // Same length again: in place.
  b.NewMsg();
  b.SetFrom("Ivan");
  b.SetTo("All");
  b.SetSubj("One, and now a much longer subjecT");
  EXPECT_EQ(b.RewriteMsg(), 0);
  EXPECT_EQ(testing::ReadRawJamIndex(base)[0].second, idx[0].second);
  EXPECT_EQ(testing::GetBytes(base + ".jhr").size(), jhr.size());
}

// Editing a message (the composer starts from NewMsg) keeps the links to its answers,
// whether the new header fits in place or is appended; WriteHeader then stores it.
TEST(JamWrite, RewriteKeepsTheLinksToAnswers) {
  const std::vector<std::string> subjects = {"One", "One, and now a much longer subject"};
  for (const std::string& subj : subjects) {
    TempDir dir;
    JamBase b;
    const std::string base = NewBase(dir, &b);
    ASSERT_EQ(Save(b, "Ivan", "All", "One", "first\r"), 0);
    ASSERT_EQ(Save(b, "Olga", "All", "Re: One", "second\r"), 0);
    ASSERT_EQ(Save(b, "Petr", "All", "Re: One", "third\r"), 0);
    b.SeekMsg(1);
    b.ReadHeader(true);
    b.SetReplyFirst(2);
    b.SetReplyNext(3);  // as a linker that threads siblings would leave it
    EXPECT_EQ(b.WriteHeader(), 0);
    ASSERT_EQ(b.last_error(), 0);

    b.SeekMsg(1);
    b.ReadHeader(false);
    b.NewMsg();
    b.SetFrom("Ivan");
    b.SetTo("All");
    b.SetSubj(subj);
    EXPECT_EQ(b.MarkRead(false), 0);
    for (char c : std::string("edited\r")) b.PutChar(c);
    EXPECT_EQ(b.RewriteMsg(), 0);
    EXPECT_EQ(b.last_error(), 0) << subj;
    EXPECT_EQ(b.WriteHeader(), 0);
    EXPECT_EQ(b.last_error(), 0) << subj;
    const RawJamHeader now = RawHeaders(base)[0];
    EXPECT_EQ(now.reply_1st, 2u) << subj;
    EXPECT_EQ(now.reply_next, 3u) << subj;
    EXPECT_EQ(now.times_read, 1u) << subj;
    EXPECT_EQ(now.subfields[2].second, subj);
  }
}

// A header is written back only onto the message it was read from: after a seek without
// ReadHeader the header held is still the previous message's, and writing it would give
// message 2 the text offset, links and marks of message 1.
TEST(JamWrite, HeaderIsWrittenBackOnlyOntoTheMessageItWasReadFrom) {
  struct Case {
    const char* name;
    void (*change)(JamBase&);
  };
  const std::vector<Case> cases = {
      {"write header", [](JamBase& b) { b.SetPrivate(true); b.WriteHeader(); }},
      {"mark read", [](JamBase& b) { b.MarkRead(true); }},
      {"delete", [](JamBase& b) { b.DeleteMsg(); }},
  };
  for (const Case& c : cases) {
    TempDir dir;
    JamBase b;
    const std::string base = TwinMessageBase(dir, &b);
    const auto jhr_before = testing::GetBytes(base + ".jhr");
    const auto jdx_before = testing::GetBytes(base + ".jdx");
    const uint32_t second_offset = RawHeaders(base)[1].offset;
    const uint32_t second_text = RawHeaders(base)[1].txt_offset;
    ASSERT_NE(second_text, RawHeaders(base)[0].txt_offset);
    b.SeekMsg(1);
    b.ReadHeader(true);
    b.SeekMsg(2);
    c.change(b);
    EXPECT_NE(b.last_error(), 0) << c.name;
    EXPECT_EQ(testing::GetBytes(base + ".jhr"), jhr_before) << c.name;
    EXPECT_EQ(testing::GetBytes(base + ".jdx"), jdx_before) << c.name;
    EXPECT_EQ(testing::ReadRawJamCounters(base).active, 2u) << c.name;
    // Once message 2 is read, the same change goes to it.
    b.ReadHeader(true);
    c.change(b);
    EXPECT_EQ(b.last_error(), 0) << c.name;
    const auto jhr = testing::GetBytes(base + ".jhr");
    EXPECT_NE(jhr, jhr_before) << c.name;
    const RawJamHeader second = testing::ReadRawJamHeader(jhr, second_offset);
    EXPECT_EQ(second.txt_offset, second_text) << c.name;
  }
}

// Another program changed the stored header after it was read here (linked an answer,
// counted reads, marked it sent): writing the header back adds the changes made here
// and keeps those.
TEST(JamWrite, HeaderWriteBackKeepsWhatAnotherProgramStoredMeanwhile) {
  struct Case {
    const char* name;
    void (*change)(JamBase&);
    uint32_t bit;  // the attribute bit the change sets
  };
  const std::vector<Case> cases = {
      {"private, then write header", [](JamBase& b) { b.SetPrivate(true); b.WriteHeader(); }, 0x4},
      {"delete", [](JamBase& b) { b.DeleteMsg(); }, 0x80000000},
  };
  for (const Case& c : cases) {
    TempDir dir;
    JamBase b;
    const std::string base = TwinMessageBase(dir, &b);
    auto jhr = ReadFirstThenJhrBytes(b, base);
    StoreLE32(&jhr[1024 + 12], 5);                                  // TimesRead
    StoreLE32(&jhr[1024 + 28], 2);                                  // Reply1st
    StoreLE32(&jhr[1024 + 52], LoadLE32(&jhr[1024 + 52]) | 0x10);  // Sent
    testing::PutBytes(base + ".jhr", jhr);
    c.change(b);
    EXPECT_EQ(b.last_error(), 0) << c.name;
    const RawJamHeader h = testing::ReadRawJamHeader(testing::GetBytes(base + ".jhr"), 1024);
    EXPECT_EQ(h.times_read, 5u) << c.name;
    EXPECT_EQ(h.reply_1st, 2u) << c.name;
    EXPECT_EQ(h.attribute, 0x01000000u | 0x10u | c.bit) << c.name;
    EXPECT_EQ(b.GetReplyFirst(), 2) << c.name;
  }
}

TEST(JamWrite, DeleteMarksHeaderAndIndexAndCounts) {
  TempDir dir;
  JamBase b;
  const std::string base = NewBase(dir, &b);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Save(b, "A", "B", "S" + std::to_string(i), "t\r"), 0);
  b.SeekMsg(2);
  b.ReadHeader(true);
  EXPECT_EQ(b.DeleteMsg(), 0);
  EXPECT_EQ(b.DeleteMsg(), 0);  // a second time changes nothing
  const auto c = testing::ReadRawJamCounters(base);
  EXPECT_EQ(c.active, 2u);
  EXPECT_EQ(c.mod_counter, 4u);
  const auto idx = testing::ReadRawJamIndex(base);
  EXPECT_EQ(idx[1], (std::pair<uint32_t, uint32_t>{0xFFFFFFFF, 0xFFFFFFFF}));
  b.SeekMsg(1);
  b.SeekNext();
  EXPECT_EQ(b.GetMsgNum(), 3);
}

// Another program marked the header deleted (and counted it) after it was read here:
// deleting it as well takes it out of the index but does not count it twice.
TEST(JamWrite, DeletingAMessageDeletedMeanwhileCountsItOnce) {
  TempDir dir;
  JamBase b;
  const std::string base = TwinMessageBase(dir, &b);
  auto jhr = ReadFirstThenJhrBytes(b, base);
  StoreLE32(&jhr[1024 + 52], LoadLE32(&jhr[1024 + 52]) | 0x80000000u);
  StoreLE32(&jhr[12], 1);  // ActiveMsgs
  StoreLE32(&jhr[8], LoadLE32(&jhr[8]) + 1);  // ModCounter
  testing::PutBytes(base + ".jhr", jhr);
  EXPECT_EQ(b.DeleteMsg(), 0);
  EXPECT_EQ(b.last_error(), 0);
  EXPECT_EQ(testing::ReadRawJamCounters(base).active, 1u);
  EXPECT_EQ(testing::ReadRawJamIndex(base)[0],
            (std::pair<uint32_t, uint32_t>{0xFFFFFFFF, 0xFFFFFFFF}));
}

// The read mark counts reads: a message read elsewhere keeps its count.
TEST(JamWrite, MarkReadSetsOneOnlyWhenUnread) {
  TempDir dir;
  JamBase b;
  const std::string base = NewBase(dir, &b);
  ASSERT_EQ(Save(b, "A", "B", "S", "t\r"), 0);
  b.SeekMsg(1);
  b.ReadHeader(true);
  EXPECT_FALSE(b.IsRead());
  EXPECT_EQ(b.MarkRead(true), 0);
  EXPECT_EQ(RawHeaders(base)[0].times_read, 1u);
  // Another program counted three reads.
  auto jhr = testing::GetBytes(base + ".jhr");
  StoreLE32(&jhr[1024 + 12], 3);
  testing::PutBytes(base + ".jhr", jhr);
  b.ReadHeader(true);
  EXPECT_TRUE(b.IsRead());
  EXPECT_EQ(b.MarkRead(true), 0);
  EXPECT_EQ(RawHeaders(base)[0].times_read, 3u);
}

// Composing uses the header fields, so a stored header is never written meanwhile.
TEST(JamWrite, NoStoredHeaderIsWrittenWhileComposing) {
  TempDir dir;
  JamBase b;
  const std::string base = NewBase(dir, &b);
  ASSERT_EQ(Save(b, "A", "B", "S", "t\r"), 0);
  const auto jhr_before = testing::GetBytes(base + ".jhr");
  b.SeekMsg(1);
  b.ReadHeader(true);
  b.NewMsg();
  b.SetPrivate(true);
  EXPECT_EQ(b.MarkRead(true), kJamBusyComposing);
  EXPECT_EQ(b.WriteHeader(), kJamBusyComposing);
  EXPECT_EQ(b.DeleteMsg(), kJamBusyComposing);
  EXPECT_NE(b.last_error(), 0);
  EXPECT_EQ(testing::GetBytes(base + ".jhr"), jhr_before);
}

// Create keeps an existing header file: a lost .jdt must not reset BaseMsgNum.
TEST(JamWrite, CreateNeverWritesOverAnExistingHeaderFile) {
  TempDir dir;
  std::vector<testing::HandJamMsg> msgs(2);
  msgs[0].subfields = {{2, "A"}};
  msgs[1].subfields = {{2, "B"}};
  const std::string base = dir / "kept";
  testing::WriteHandJamBase(base, 40, msgs, 2);
  std::filesystem::remove(base + ".jdt");
  const auto jhr = testing::GetBytes(base + ".jhr");
  JamBase b;
  b.SetPath(base);
  EXPECT_FALSE(b.Exists());
  ASSERT_EQ(b.Create(0, 0), 0);
  EXPECT_TRUE(b.Exists());
  EXPECT_EQ(testing::GetBytes(base + ".jhr"), jhr);
  ASSERT_EQ(b.Open(), 0);
  b.SeekMsg(-1);
  EXPECT_EQ(b.GetMsgNum(), 40);
  // A fresh base in a directory still to be made, named DOS-style: the published empty
  // header and four files.
  JamBase n;
  n.SetPath(dir.path() + "\\new\\fresh");
  ASSERT_EQ(n.Create(0, 0), 0);
  const auto fresh = testing::GetBytes(dir / "new/fresh.jhr");
  ASSERT_EQ(fresh.size(), 1024u);
  EXPECT_EQ(std::string(fresh.begin(), fresh.begin() + 4), std::string("JAM\0", 4));
  EXPECT_EQ(LoadLE32(&fresh[12]), 0u);
  EXPECT_EQ(LoadLE32(&fresh[16]), 0xFFFFFFFFu);
  EXPECT_EQ(LoadLE32(&fresh[20]), 1u);
  for (const char* ext : {".jdt", ".jdx", ".jlr"}) {
    EXPECT_TRUE(std::filesystem::exists(dir / ("new/fresh" + std::string(ext)))) << ext;
  }
}

// A torn record at the end of .jdx (another program's interrupted write) is not a
// message, and the next save writes its record over it, so the records stay aligned.
TEST(JamWrite, TornIndexRecordIsIgnoredAndWrittenOver) {
  TempDir dir;
  std::vector<testing::HandJamMsg> msgs(1);
  msgs[0].subfields = {{2, "A"}, {3, "B"}};
  const std::string base = dir / "torn";
  testing::WriteHandJamBase(base, 1, msgs, 1);
  auto jdx = testing::GetBytes(base + ".jdx");
  jdx.insert(jdx.end(), {0x11, 0x22, 0x33});
  testing::PutBytes(base + ".jdx", jdx);
  JamBase b;
  b.SetPath(base);
  ASSERT_EQ(b.Open(), 0);
  EXPECT_EQ(b.GetHighMsgNum(), 1);
  ASSERT_EQ(Save(b, "C", "D", "second", "t\r"), 0);
  EXPECT_EQ(testing::GetBytes(base + ".jdx").size(), 16u);
  EXPECT_EQ(b.GetHighMsgNum(), 2);
  b.SeekMsg(2);
  b.ReadHeader(true);
  EXPECT_EQ(b.GetSubj(), "second");
}

// A header write that fails leaves no index record, and the base still opens with
// every earlier message; a failed index write leaves only an unused header.
TEST(JamWrite, FailedSaveLeavesEarlierMessagesIntact) {
  TempDir dir;
  JamBase b;
  const std::string base = NewBase(dir, &b);
  ASSERT_EQ(Save(b, "A", "B", "first", "t\r"), 0);
  for (int failing_write : {2, 3}) {  // 1: text, 2: header, 3: index record
    FaultInjectingIo faulty;
    {
      ScopedFileIo use(faulty);
      // The base header read at the lock is no write; the writes of the save are
      // text, header, index, then the base header at the release.
      faulty.FailCalls(IoOp::kWrite, failing_write, -1, EIO);
      EXPECT_NE(Save(b, "A", "B", "lost", "t\r"), 0) << failing_write;
    }
    const auto idx = testing::ReadRawJamIndex(base);
    EXPECT_EQ(idx.size(), 1u) << failing_write;
    const auto jhr = testing::GetBytes(base + ".jhr");
    for (const auto& [crc, off] : idx) EXPECT_LT(off, jhr.size());
    JamBase again;
    again.SetPath(base);
    ASSERT_EQ(again.Open(), 0);
    again.SeekMsg(-1);
    again.ReadHeader(false);
    EXPECT_EQ(again.GetSubj(), "first");
    EXPECT_EQ(again.GetMsgCount(false), 1);
    EXPECT_EQ(again.Close(), 0);
  }
  // And the lock was released: the next save works.
  EXPECT_EQ(Save(b, "A", "B", "second", "t\r"), 0);
  EXPECT_EQ(testing::ReadRawJamCounters(base).active, 2u);
}

}  // namespace
}  // namespace velmora
