// The reader's clipboard on real bases: messages of the real CP866 Squish area and of a
// JAM area copied with Ctrl+Ins and pasted with Shift+Ins into a JAM and a *.MSG echo
// area of the tosser, read back field by field; the tosser's SCAN then exports nothing
// (a pasted message is somebody else's, kept here as sent). Texts the clipboard cannot
// take whole are refused and the old text stays. Ctrl+R sorts a *.MSG netmail
// directory by date: the first message shows, the counters and the lastread pointer
// agree with the base, no marks remain, and the tosser still exports every message.
#include "reader/msg_clipboard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/ui/clipboard.h"
#include "interop/crashmail_testutil.h"
#include "interop/pkt_testutil.h"
#include "msgbase/squish_testutil.h"
#include "platform/fault_io.h"
#include "reader/copy_testutil.h"
#include "reader/load_current_msg.h"
#include "reader/msg_attrs.h"
#include "reader/reader_clip_keys.h"
#include "tv/keys.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::Kludges;

constexpr char k36Name[] = "Alexander Konstantinopolsky-Verhovsk";
constexpr char kPointAddr[] = "2:5020/1042.12345";

class ClipboardTest : public testing::CopyScene {
 public:
  void SetUp() override {
    CopyScene::SetUp();
    SetClipboardTools(nullptr);  // Block.tmp in the home directory
  }
  void TearDown() override {
    for (const std::string& tag : opened_) {
      AreaContext* ctx = nullptr;
      if (FindAreaContext(tag, ctx) && ctx->ReaderWin != nullptr) {
        TWindow* w = ctx->ReaderWin;
        TProgram::deskTop->Remove(w);
        delete w;
      }
    }
    CopyScene::TearDown();
    SetClipboardTools(nullptr);
  }
  ReaderWindow& Open(AreaItem& a) {
    OpenArea(&a);
    opened_.push_back(a.Tag);
    AreaContext* ctx = nullptr;
    EXPECT_TRUE(FindAreaContext(a.Tag, ctx));
    auto* r = dynamic_cast<ReaderWindow*>(ctx->ReaderWin);
    EXPECT_NE(r, nullptr);
    return *r;
  }
  void Send(ReaderWindow& r, uint16_t key) {
    TEvent e;
    e.what = evKeyDown;
    e.keyDown.keyCode = key;
    r.HandleEvent(e);
  }
  // Shift+Ins with the question answered Yes.
  void Paste(ReaderWindow& r) {
    home.driver->PushEvent(TEvent::Command(evCommand, cmYes));
    Send(r, kbShiftIns);
  }
  // A JAM echo area holding messages stored through our base.
  AreaItem& JamSource(const std::string& tag) {
    AreaItem& a = Target(tag, kBaseJam, kKindEcho);
    return a;
  }
  size_t Count(const AreaItem& a) {
    std::unique_ptr<MsgBase> b;
    size_t n = 0;
    if (!OpenMsgBase(testing::AreaBaseSpecForTest(a), b)) return n;
    for (b->SeekMsg(-1); b->MsgFound(); b->SeekNext()) ++n;
    CloseMsgBase(b);
    return n;
  }
  std::vector<std::string> opened_;
};

// The lines that are not control lines.
std::vector<std::string> TextLines(const SourceMsg& m) {
  std::vector<std::string> out;
  for (const std::string& l : m.Lines)
    if (l.empty() || l[0] != '\x01') out.push_back(l);
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

bool IsOurMsgId(const std::string& line, const std::string& address) {
  const std::string head = "\x01MSGID: " + address + " ";
  return line.size() == head.size() + 8 && line.rfind(head, 0) == 0 &&
         line.find_first_not_of("0123456789abcdef", head.size()) == std::string::npos;
}

// The first message of the real area whose text fits the reader's 80 columns, holds
// Cyrillic letters and no quote: the copy shows it line for line.
int32_t PlainCyrillicMsg(testing::CopyScene& scene, const AreaItem& a) {
  for (int32_t n = 1; n < 200; ++n) {
    const SourceMsg m = scene.Read(a, n);
    bool fits = !m.Lines.empty(), cyrillic = false;
    for (const std::string& l : TextLines(m)) {
      fits = fits && l.size() < 80 && l.find('>') == std::string::npos;
      for (char c : l) cyrillic = cyrillic || static_cast<unsigned char>(c) >= 0x80;
    }
    if (fits && cyrillic) return n;
  }
  return 0;
}

TEST_F(ClipboardTest, ARealCp866MessageIsPastedAsSentIntoJamAndMsgAreasAndNeverExported) {
  ASSERT_TRUE(CrashmailRig::Installed()) << CrashmailRig::kMissing;
  fs::create_directories(home / "sq");
  AreaItem& real = testing::AddArea(GlobalSetup().Areas, "RU.LINUX.CHAINIK", kBaseSquish,
                           testing::CopyRealSquishArea(home / "sq"));
  real.Kind = kKindEcho;
  const int32_t n = PlainCyrillicMsg(*this, real);
  ASSERT_NE(n, 0);
  const SourceMsg source = Read(real, n);
  ReaderWindow& reader = Open(real);
  reader.Base->SeekMsg(n);
  LoadCurrentMsg(reader.Context, LoadFlags{});
  Send(reader, kbCtrlIns);
  ASSERT_TRUE(fs::exists(home / "Block.tmp"));

  AreaItem& jam = Target("PASTE.JAM", kBaseJam, kKindEcho);
  AreaItem& msg = Target("PASTE.MSG", kBaseMsgDir, kKindEcho);
  std::filesystem::create_directories(home / "rig");
  CrashmailRig rig(home / "rig");
  rig.SetNetmail("MSG", home / "rig/netmail");
  rig.AddEchoArea("PASTE.JAM", "JAM", jam.Path);
  rig.AddEchoArea("PASTE.MSG", "MSG", msg.Path);
  ASSERT_TRUE(rig.WritePrefs());
  for (AreaItem* target : {&jam, &msg}) {
    SCOPED_TRACE(target->Tag);
    ReaderWindow& r = Open(*target);
    Paste(r);
    EXPECT_EQ(target->Total, 1);
    std::unique_ptr<MsgBase> b;
    ASSERT_TRUE(OpenMsgBase(testing::AreaBaseSpecForTest(*target), b));
    b->SeekMsg(-1);
    ASSERT_TRUE(b->MsgFound());
    const int32_t num = b->GetMsgNum();
    b->ReadHeader(false);
    EXPECT_TRUE(b->IsSent());
    EXPECT_TRUE(b->IsLocal());
    EXPECT_FALSE(b->IsRead());
    CloseMsgBase(b);
    const SourceMsg m = Read(*target, num);
    EXPECT_EQ(m.From, source.From);
    EXPECT_EQ(m.To, source.To);
    EXPECT_EQ(m.Subject, source.Subject);
    EXPECT_EQ(m.Date, source.Date);
    EXPECT_EQ(m.Time.substr(0, 5), source.Time.substr(0, 5));
    EXPECT_EQ(TextLines(m), TextLines(source));
    ASSERT_EQ(Kludges(m, "MSGID").size(), 1u);
    EXPECT_TRUE(IsOurMsgId(Kludges(m, "MSGID")[0], "2:450/5.3")) << Kludges(m, "MSGID")[0];
    EXPECT_EQ(Kludges(m, "PID"), std::vector<std::string>{"\x01PID: Velmora 1.52/D32"});
  }
  ASSERT_EQ(rig.Scan(), 0) << rig.Output();
  std::vector<std::string> errors;
  size_t exported = 0;
  for (const pkt::Packet& p : rig.ExportedPackets(&errors)) exported += p.messages.size();
  EXPECT_EQ(exported, 0u) << rig.Output();
  EXPECT_TRUE(errors.empty());
}

TEST_F(ClipboardTest, LongNamesPointAddressesAndKludgesComeThroughByTheirExactNames) {
  AreaItem& from = JamSource("FROM.JAM");
  {
    std::unique_ptr<MsgBase> b;
    ASSERT_TRUE(OpenOrCreateMsgBase(testing::AreaBaseSpecForTest(from), b));
    b->NewMsg();
    b->SetAreaKind(AreaKind::kEcho);
    b->SetFrom(k36Name);
    b->SetTo("All");
    b->SetSubj("Kludges");
    b->SetDate("12-24-26");
    b->SetTime("18:05:33");
    FidoAddr orig{};
    ASSERT_TRUE(StrToAddr("2:5020/1042", FidoAddr{}, orig));
    orig.point = 12345;
    b->SetOrig(orig);
    b->SetCrash(true);
    for (const char* k : {"\x01INTL 2:5020/9 2:5020/1042", "\x01" "FMPT 12345", "\x01TOPT 3",
                          "\x01MSGID: 2:5020/1042.12345 1a2b3c4d", "\x01REPLY: 2:5020/2 87654321",
                          "\x01REPLYADDR ann@example.org", "\x01PID: Other 1.0", "\x01" "FLAGS IMM"})
      b->PutKludge(k);
    b->PutLine("Body line");
    ASSERT_EQ(b->SaveNewMsg(), 0);
    CloseMsgBase(b);
  }
  ReaderWindow& reader = Open(from);
  reader.Base->ShowKludges = true;  // the user shows the kludges: they go to the clipboard too
  Send(reader, kbCtrlIns);
  const std::string clip = testing::GetFile(home / "Block.tmp");
  EXPECT_NE(clip.find(std::string(" From : ") + k36Name + " " + kPointAddr + " "), std::string::npos) << clip;

  for (uint8_t type : {kBaseJam, kBaseMsgDir}) {
    AreaItem& target = Target(type == kBaseJam ? "TO.JAM" : "TO.MSG", type, kKindEcho);
    SCOPED_TRACE(target.Tag);
    Paste(Open(target));
    ASSERT_EQ(target.Total, 1);
    std::unique_ptr<MsgBase> b;
    ASSERT_TRUE(OpenMsgBase(testing::AreaBaseSpecForTest(target), b));
    b->SeekMsg(-1);
    const int32_t num = b->GetMsgNum();
    CloseMsgBase(b);
    const SourceMsg m = Read(target, num);
    if (type == kBaseJam) {
      // *.MSG keeps 35 characters of a name and no point of an echomail sender. The
      // JAM header holds the address text whole (its reader keeps points of 4 digits).
      EXPECT_EQ(m.From, k36Name);
      EXPECT_NE(testing::GetFile(target.Path + ".jhr").find(kPointAddr), std::string::npos);
    }
    EXPECT_EQ(m.Time.substr(0, 5), "18:05");
    EXPECT_TRUE(m.Crash && m.Sent && m.Local);
    EXPECT_EQ(Kludges(m, "REPLYADDR"), std::vector<std::string>{"\x01REPLYADDR ann@example.org"});
    for (const char* gone : {"REPLY:", "INTL", "FMPT", "TOPT", "FLAGS"})
      EXPECT_TRUE(Kludges(m, gone).empty()) << gone;
    ASSERT_EQ(Kludges(m, "MSGID").size(), 1u);
    EXPECT_TRUE(IsOurMsgId(Kludges(m, "MSGID")[0], "2:450/5.3")) << Kludges(m, "MSGID")[0];
    EXPECT_EQ(Kludges(m, "PID"), std::vector<std::string>{"\x01PID: Velmora 1.52/D32"});
    EXPECT_EQ(TextLines(m), std::vector<std::string>{"Body line"});
    EXPECT_EQ(m.Lines.back(), "Body line") << "the block's two empty lines are not text";
  }
}

// A copy of messages holding 70,000 bytes of text: too much for the system clipboard's
// one transfer, and twice that for Block.tmp's bound. Either keeps its old text, and a
// Block.tmp that fills the paste's bound is not pasted.
TEST_F(ClipboardTest, ATextTooLargeForTheClipboardLeavesItsOldText) {
  AreaItem& big = JamSource("BIG.JAM");
  {
    std::unique_ptr<MsgBase> b;
    ASSERT_TRUE(OpenOrCreateMsgBase(testing::AreaBaseSpecForTest(big), b));
    for (int i = 0; i < 2; ++i) {
      b->NewMsg();
      b->SetAreaKind(AreaKind::kEcho);
      b->SetFrom("Ann");
      b->SetTo("All");
      b->SetSubj("Long " + std::to_string(i));
      for (int l = 0; l < 1000; ++l) b->PutLine(std::string(70, static_cast<char>('a' + l % 26)));
      ASSERT_EQ(b->SaveNewMsg(), 0);
    }
    CloseMsgBase(b);
  }
  ReaderWindow& reader = Open(big);
  const std::string sysClip = home / "sysclip";
  ClipboardTools tools{{"/bin/sh", "-c", "cat > '" + sysClip + "'"}, {"/bin/cat", sysClip}};
  SetClipboardTools(&tools);
  testing::PutFile(sysClip, "old text\n");
  home.driver->PushEvent(TEvent::Command(evCommand, cmOK));  // the error box
  Send(reader, kbCtrlIns);
  EXPECT_EQ(testing::GetFile(sysClip), "old text\n");

  // Both marked messages for Block.tmp: over 140,000 bytes.
  SetClipboardTools(nullptr);
  testing::PutFile(home / "Block.tmp", "old block");
  reader.Context.Area->MarkedMsgs.InsertLong(1);
  reader.Context.Area->MarkedMsgs.InsertLong(2);
  home.driver->PushKey(kbEnter);  // the menu: the marked messages
  home.driver->PushEvent(TEvent::Command(evCommand, cmOK));
  Send(reader, kbCtrlIns);
  EXPECT_EQ(testing::GetFile(home / "Block.tmp"), "old block");

  // One message fits Block.tmp: the copy is whole.
  home.driver->PushKey(kbDown);  // the menu: the current message
  home.driver->PushKey(kbEnter);
  Send(reader, kbCtrlIns);
  const std::string one = testing::GetFile(home / "Block.tmp");
  EXPECT_GT(one.size(), 70000u);
  EXPECT_EQ(ParseClipText(one).size(), 1u);

  // A Block.tmp that fills the paste's bound may be cut: nothing is pasted.
  std::string filled = one;
  while (filled.size() < kMsgClipboardMax) filled += one;
  testing::PutFile(home / "Block.tmp", filled);
  AreaItem& target = Target("TO.JAM", kBaseJam, kKindEcho);
  ReaderWindow& r = Open(target);
  home.driver->PushEvent(TEvent::Command(evCommand, cmYes));
  home.driver->PushEvent(TEvent::Command(evCommand, cmOK));  // the error box
  Send(r, kbShiftIns);
  EXPECT_EQ(target.Total, 0);
  testing::PutFile(home / "Block.tmp", one);
  Paste(r);
  EXPECT_EQ(target.Total, 1);

  // A terminal's bracketed paste is Shift+Ins with its own text, under the same bound.
  TEvent paste;
  paste.what = evPaste;
  paste.pasteText = filled;
  home.driver->PushEvent(TEvent::Command(evCommand, cmYes));
  home.driver->PushEvent(TEvent::Command(evCommand, cmOK));  // the error box
  r.HandleEvent(paste);
  EXPECT_EQ(target.Total, 1);
  paste.what = evPaste;
  paste.pasteText = one;
  home.driver->PushEvent(TEvent::Command(evCommand, cmYes));
  r.HandleEvent(paste);
  EXPECT_EQ(target.Total, 2);
  EXPECT_EQ(paste.what, evNothing);
}

// Three messages pasted while the disk fills after the first: one is stored and
// counted, the box names the second, the third is not tried; an uncounted area stays so.
TEST_F(ClipboardTest, AFailedSaveStopsThePasteAndCountsOnlyWhatWasStored) {
  ClipMsgHeader h;
  h.fromName = "Ann";
  h.origAddr = "2:5020/7";
  h.dateText = "12 Jan 98";
  h.timeText = "10:20";
  h.toName = "All";
  h.subject = "Pasted";
  const std::string one = ClipMsgText(h, {"Text"});
  AreaItem& target = Target("TO.JAM", kBaseJam, kKindEcho);
  testing::FillBase(testing::AreaBaseSpecForTest(target), 1);
  ReaderWindow& r = Open(target);
  ASSERT_EQ(target.Total, 1);
  FaultInjectingIo faulty;
  ScopedFileIo io(faulty);
  ASSERT_EQ(StorePastedMsgs(r.Context, ParseClipText(one)).stored, 1);
  ASSERT_EQ(target.Total, 2);
  const int writes = faulty.Calls(IoOp::kWrite);
  faulty.FailCalls(IoOp::kWrite, 2 * writes + 1, -1, 28);  // ENOSPC after one more message
  testing::PutFile(home / "Block.tmp", one + one + one);
  home.driver->logScreens = true;
  home.driver->PushEvent(TEvent::Command(evCommand, cmYes));
  home.driver->PushEvent(TEvent::Command(evCommand, cmOK));  // the error box
  Send(r, kbShiftIns);
  faulty.ClearFaults();
  EXPECT_NE(home.driver->seen.find("Message 2 not saved (error"), std::string::npos) << home.driver->seen;
  EXPECT_EQ(target.Total, 3);
  EXPECT_EQ(Count(target), 3u);
  target.Total = kNotCounted;
  EXPECT_EQ(StorePastedMsgs(r.Context, ParseClipText(one)).stored, 1);
  EXPECT_EQ(target.Total, kNotCounted);
}

// Netmail in a *.MSG directory, written out of date order, two of it marked; 1.msg is
// the tosser's high-water mark and keeps its number.
TEST_F(ClipboardTest, CtrlRSortsNetmailByDateAndShowsTheFirstMessage) {
  ASSERT_TRUE(CrashmailRig::Installed()) << CrashmailRig::kMissing;
  AreaItem& net = Target("NETMAIL", kBaseMsgDir, kKindNetmail);
  const struct {
    const char* date;
    const char* subject;
  } msgs[] = {{"03-05-26", "third"}, {"01-05-26", "first"}, {"04-05-26", "fourth"}, {"02-05-26", "second"}};
  {
    std::unique_ptr<MsgBase> b;
    ASSERT_TRUE(OpenOrCreateMsgBase(testing::AreaBaseSpecForTest(net), b));
    for (const auto& m : msgs) {
      b->NewMsg();
      b->SetAreaKind(AreaKind::kNet);
      b->SetOrig(FidoAddr{2, 5020, 1, 0});
      b->SetDest(FidoAddr{2, 5020, 9, 0});
      b->SetFrom("Ivan");
      b->SetTo("Sysop");
      b->SetSubj(m.subject);
      b->SetDate(m.date);
      b->SetTime("10:00");
      b->SetLocal(true);
      b->PutLine("Netmail text");
      ASSERT_EQ(b->SaveNewMsg(), 0);
    }
    CloseMsgBase(b);
  }
  testing::PutFile(net.Path + "1.msg", testing::ForeignMsg("Tosser", "Nobody", "", 0x000C));
  ReaderWindow& reader = Open(net);
  reader.Base->SeekMsg(4);
  LoadCurrentMsg(reader.Context, LoadFlags{});
  net.MarkedMsgs.InsertLong(2);
  net.MarkedMsgs.InsertLong(3);
  // A StoreDir left by an interrupted sort: the base refuses, and the user is told.
  fs::create_directories(net.Path + "StoreDir");
  home.driver->logScreens = true;
  home.driver->PushEvent(TEvent::Command(evCommand, cmOK));
  Send(reader, kbReaderCtrlR);
  EXPECT_NE(home.driver->seen.find("could not be sorted"), std::string::npos) << home.driver->seen;
  EXPECT_EQ(net.MarkedMsgs.Count(), 2);
  EXPECT_EQ(reader.Base->GetMsgNum(), 4);
  fs::remove(net.Path + "StoreDir");
  Send(reader, kbReaderCtrlR);

  std::vector<int32_t> numbers;
  std::vector<std::string> subjects;
  {
    std::unique_ptr<MsgBase> b;
    ASSERT_TRUE(OpenMsgBase(testing::AreaBaseSpecForTest(net), b));
    for (b->SeekMsg(-1); b->MsgFound(); b->SeekNext()) {
      numbers.push_back(b->GetMsgNum());
      b->ReadHeader(false);
      subjects.push_back(b->GetSubj());
    }
    EXPECT_EQ(b->ReadLastRead(LastReadKey(kBaseMsgDir)), 1);
    CloseMsgBase(b);
  }
  EXPECT_EQ(numbers, (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(subjects, (std::vector<std::string>{"Subject of Tosser", "first", "second", "third", "fourth"}));
  EXPECT_EQ(reader.Base->GetMsgNum(), 1);
  EXPECT_EQ(reader.Context.Header.ShownNum, 1);
  EXPECT_EQ(net.Total, 5);
  EXPECT_EQ(net.UnreadCount, 4);
  EXPECT_EQ(net.MarkedMsgs.Count(), 0);

  // In an echo area Ctrl+R does nothing.
  ReaderWindow& echo = Open(*src);
  const std::vector<std::string> before = testing::Names(src->Path);
  Send(echo, kbReaderCtrlR);
  EXPECT_EQ(testing::Names(src->Path), before);

  fs::create_directories(home / "rig");
  CrashmailRig rig(home / "rig");
  rig.SetNetmail("MSG", net.Path);
  ASSERT_TRUE(rig.WritePrefs());
  ASSERT_EQ(rig.Scan(), 0) << rig.Output();
  std::vector<std::string> errors;
  std::multiset<std::string> exported;
  for (const pkt::Packet& p : rig.ExportedPackets(&errors))
    for (const pkt::PktMessage& m : p.messages) exported.insert(m.subject);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(exported, (std::multiset<std::string>{"first", "fourth", "second", "third"})) << rig.Output();
}

}  // namespace
}  // namespace velmora
