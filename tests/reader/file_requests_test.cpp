// File requests from the reader: the names a text mentions, five names to a request, the
// requests the real tosser sends to the sender, a failed second save, and the cases in
// which nothing may be written (no netmail area, no sender address, a netmail base that
// cannot be opened) while the reader stays on its message. A missing peer is a failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "core/strutil.h"
#include "interop/crashmail_testutil.h"
#include "interop/pkt_testutil.h"
#include "msgbase/factory.h"
#include "msgbase/msgdir_testutil.h"
#include "platform/fault_io.h"
#include "platform/file_io.h"
#include "reader/file_requests.h"
#include "reader/load_current_msg.h"
#include "reader/reader_window.h"
#include "setup/setup_collections.h"
#include "setup/setup_items.h"
#include "shell/area_context.h"
#include "shell/area_open.h"
#include "shell/area_testutil.h"
#include "shell/commands.h"
#include "shell/shell_testutil.h"
#include "tv/keys.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using Items = std::vector<std::string>;

// An expected item is the name, one added blank, then whatever follows the name on its line. For
// "(FILE.ZIP)" that gives "FILE.ZIP )", and a name that ends its line keeps only the blank, as in
// "c.d ".
struct CandidateCase {
  const char* line;
  Items items;
};

// The cases sit on both sides of each limit: what may stand before and after the full stop, how
// many full stops there are, and which characters belong to a name. An empty list means that
// nothing is offered for the line.
TEST(MentionedFiles, NamesOfTheFormNameDotExtension) {
  const std::vector<CandidateCase> cases = {
      {"Get NODELIST.ZIP and FILES.LST now", {"NODELIST.ZIP  and FILES.LST now", "FILES.LST  now"}},
      {"   nodediff.a22, please", {"nodediff.a22 , please"}},
      {"see FILE.", {}},                          // nothing after the full stop
      {"ARCHIVE.TAR.GZ", {}},                     // two full stops
      {"VERYLONGNAME.ZIP", {}},                   // nine or more before the full stop
      {"NAME.JPEG", {}},                          // four after it
      {"A.B c.d", {"A.B  c.d", "c.d "}},          // short names count
      {"Hello world.Bye", {"world.Bye "}},        // a sentence run together reads as a name
      {"\x94\x80\x89\x8B.ZIP", {}},               // Cyrillic letters: a name, but not offered
      {"\xE4\xA0\xA9\xAB.ZIP and OK.ZIP", {"OK.ZIP "}},
      {"#TOP.ZIP", {}},                           // "#" runs into the name and is not offered
      {"pub/TOP.ZIP", {}},                        // and so does "/"
      {"~M-2@X_!.A", {"~M-2@X_!.A "}},           // the marks a mailer takes
      {"(FILE.ZIP)", {"FILE.ZIP )"}},
      {"no names here", {}},
  };
  // Each line goes in as a text of its own, so no case can pick up a name from its neighbour.
  for (const CandidateCase& c : cases) {
    EXPECT_EQ(MentionedFileItems({c.line}), c.items) << c.line;
  }
  // Names are gathered over all the lines in order. An empty line adds nothing, and the context
  // after a name ends with its own line, so "ONE.ZIP " carries no part of the third line.
  EXPECT_EQ(MentionedFileItems({"ONE.ZIP", "", "TWO.ARJ x"}), (Items{"ONE.ZIP ", "TWO.ARJ  x"}));
  // Turns an offered item back into the bare name by dropping everything from the first blank on;
  // otherwise the context would end up in the request's subject.
  EXPECT_EQ(RequestedName("NODELIST.ZIP  and FILES.LST now"), "NODELIST.ZIP");
}

TEST(MentionedFiles, FiveNamesToARequestEachFollowedByABlank) {
  // Seven names split as 5 + 2, in their order, and the shorter last subject ends in a blank as
  // well.
  EXPECT_EQ(FileRequestSubjects({"A.Z", "B.Z", "C.Z", "D.Z", "E.Z", "F.Z", "G.Z"}),
            (Items{"A.Z B.Z C.Z D.Z E.Z ", "F.Z G.Z "}));
  // Exactly five names is the boundary: one full subject and no empty second one after it.
  EXPECT_EQ(FileRequestSubjects({"A.Z", "B.Z", "C.Z", "D.Z", "E.Z"}), (Items{"A.Z B.Z C.Z D.Z E.Z "}));
  EXPECT_TRUE(FileRequestSubjects({}).empty());
}

TEST(MentionedFiles, TheFailureNamesTheRequestsWritten) {
  FileRequestResult r;
  r.Code = 28;
  r.Failed = "FILES ";
  r.Written = {"A.ZIP B.ZIP "};
  // The subjects are stored with their closing blank but shown without it: "FILES " becomes
  // "FILES". The lines of the box are separated by \r.
  EXPECT_EQ(FileRequestFailureText(r), "File request not saved (error 28): FILES\rWritten:\rA.ZIP B.ZIP");
  r.Written.clear();
  EXPECT_EQ(FileRequestFailureText(r), "File request not saved (error 28): FILES\rNo request was written");
}

// The requests, from the main own address to Ann at 2:5020/77, whose echomail message
// mentions five files.
class FileRequestTest : public ::testing::Test {
 public:
  void SetUp() override {
    InstallReader();
    home.Open();
    InstallReader();
    // The main address (first in the list) differs from the one both areas use (index 1,
    // 2:5020/1). A request that took the area's address instead would show up as 5020/1 in the
    // checks of the sender.
    TCollection& akas = *GlobalSetup().Lists.Akas;
    akas.FreeAll();
    akas.Insert(new AkaRecord("2:450/1", 0, "", "", ""));
    akas.Insert(new AkaRecord("2:5020/1", 1, "", "", ""));
    ItemAt<MemberGroup>(*GlobalSetup().Lists.MemberGroups, 0).UserName = "Ivan Tester";
    fs::create_directories(home / "echo");
    fs::create_directories(home / "netmail");
    echo = &testing::AddArea(GlobalSetup().Areas, "FILES.ECHO", kBaseMsgDir, home / "echo/");
    echo->Kind = kKindEcho;
    echo->AkaIndex = 1;
    net = &testing::AddArea(GlobalSetup().Areas, "NETMAIL", kBaseMsgDir, home / "netmail/");
    net->Kind = kKindNetmail;
    net->AkaIndex = 1;  // the requests still come from the main address
    // Zero means counted and empty, unlike kNotCounted, so each stored request has to show as an
    // exact step in the counters.
    net->Total = 0;
    net->UnreadCount = 0;
    PutEcho(FidoAddr{2, 5020, 77, 0}, {"\x01MSGID: 2:5020/77 1a2b3c4d", "New in the file area:",
                                        "  NODELIST.ZIP, FILE1.RAR and FILE2.ARJ", "Also A.TXT B.TXT",
                                        " * Origin: Ann's station (2:5020/77)"});
  }
  // Works from ctx, so a test that opens an area without OpenEcho must set ctx itself. The window
  // leaves the desktop before it is deleted, so the desktop keeps no pointer to a dead view.
  void TearDown() override {
    if (ctx != nullptr && ctx->ReaderWin != nullptr) {
      TWindow* w = ctx->ReaderWin;
      TProgram::deskTop->Remove(w);
      delete w;
    }
    SetAreaViewerOpener(nullptr);
  }
  // Creates the base on the first call and appends on later ones. The ASSERTs here end only this
  // helper, not the test that called it.
  void PutEcho(const FidoAddr& orig, const Items& lines) {
    std::unique_ptr<MsgBase> b;
    ASSERT_TRUE(OpenOrCreateMsgBase(testing::AreaBaseSpecForTest(*echo), b));
    b->NewMsg();
    b->SetAreaKind(AreaKind::kEcho);
    b->SetOrig(orig);
    b->SetFrom("Ann");
    b->SetTo("All");
    b->SetSubj("Files");
    b->SetDate("12-27-26");
    b->SetTime("10:00");
    // A line that starts with ^A is stored as a kludge, any other as body text. An empty line is
    // fine: l[0] then reads the terminating zero, and the line goes to the body.
    for (const std::string& l : lines) l[0] == '\x01' ? b->PutKludge(l) : b->PutLine(l);
    ASSERT_EQ(b->SaveNewMsg(), 0);
    CloseMsgBase(b);
  }
  AreaContext& OpenEcho() {
    OpenArea(echo);
    EXPECT_TRUE(FindAreaContext("FILES.ECHO", ctx));
    return *ctx;
  }
  // Checks all six items (five names and FILES) and takes them.
  void CheckAllSix() {
    // The keys are queued before the dialog exists and are read once the request call runs it. Six
    // blanks check six different items, as each one also moves on to the next.
    for (int i = 0; i < 6; ++i) home.driver->PushKey(' ');
    home.driver->PushKey(kbEnter);
  }
  // The messages of the netmail directory (a new *.MSG base keeps 1.msg free).
  Items NetmailFiles() { return testing::MsgFileNames(home / "netmail"); }

  testing::ShellHome home;
  AreaItem* echo = nullptr;
  AreaItem* net = nullptr;
  // Set by OpenEcho or by the test itself; TearDown finds the reader window through it.
  AreaContext* ctx = nullptr;
};

// An empty line counts as text and fails the check, while a message without any lines passes.
bool AllKludges(const pkt::PktMessage& m) {
  const Items lines = m.Lines();
  return std::all_of(lines.begin(), lines.end(), [](const std::string& l) { return !l.empty() && l[0] == '\x01'; });
}

TEST_F(FileRequestTest, SixNamesGoOutAsTwoRequestsThatTheTosserSendsToTheSender) {
  ASSERT_TRUE(CrashmailRig::Installed()) << CrashmailRig::kMissing;
  fs::create_directories(home / "rig");
  CrashmailRig rig(home / "rig");
  // The tosser scans the very directory the reader writes to, so what it exports below is the
  // reader's own output.
  rig.SetNetmail("MSG", net->Path);
  AreaContext& c = OpenEcho();
  // Kept to compare the pointer afterwards: the requests must go through a separate base while
  // this one stays open on its message.
  MsgBase* base = c.Base.get();
  const int32_t shown = c.Base->GetMsgNum();
  CheckAllSix();
  RequestMentionedFiles(c);
  EXPECT_EQ(c.Base.get(), base) << "the reader's base is never switched";
  EXPECT_EQ(c.Area, echo);
  EXPECT_EQ(c.Base->GetMsgNum(), shown);
  EXPECT_EQ(c.Header.Subject, "Files");
  EXPECT_EQ(net->Total, 2);
  EXPECT_EQ(net->UnreadCount, 2);
  ASSERT_EQ(NetmailFiles(), (Items{"2.msg", "3.msg"}));
  std::unique_ptr<MsgBase> b;
  ASSERT_TRUE(OpenMsgBase(testing::AreaBaseSpecForTest(*net), b));
  // The number counts messages, not file names: message 1 is the one in 2.msg, here the request
  // with the first five names.
  b->SeekMsg(1);
  b->ReadHeader(true);
  EXPECT_EQ(b->GetSubj(), "NODELIST.ZIP FILE1.RAR FILE2.ARJ A.TXT B.TXT ");
  EXPECT_TRUE(b->IsFileRequest() && b->IsPrivate() && b->IsCrash() && b->IsKillSent() && b->IsLocal());
  CloseMsgBase(b);
  // The attribute word of the *.MSG header (offset 186, 16 bits LE): Private 0001h,
  // Crash 0002h, KillSent 0080h, Local 0100h, FileRequest 0800h; not Sent.
  for (const char* name : {"netmail/2.msg", "netmail/3.msg"}) {
    const std::string bytes = testing::GetFile(home / name);
    ASSERT_GT(bytes.size(), 190u);
    // The low byte comes first: 83h and 09h give 0983h. The casts matter because KillSent sets the
    // top bit of the low byte, which a signed char would extend over the higher bits.
    const unsigned attr = static_cast<uint8_t>(bytes[186]) | static_cast<uint8_t>(bytes[187]) << 8;
    // The mask also takes in 0008h (Sent) and 0200h, which are absent from 0983h and so must be
    // clear; bits outside the mask are not checked.
    EXPECT_EQ(attr & 0x0B8B, 0x0983u) << name;
  }

  ASSERT_EQ(rig.Scan(), 0) << rig.Output();
  std::vector<std::string> errors;
  std::vector<const pkt::PktMessage*> out;
  // `out` below points into these packets, so they have to live until the end of the test.
  const std::vector<pkt::Packet> packets = rig.ExportedPackets(&errors);
  EXPECT_TRUE(errors.empty()) << errors.front();
  for (const pkt::Packet& p : packets)
    for (const pkt::PktMessage& m : p.messages)
      if (m.to == "Ann") out.push_back(&m);
  ASSERT_EQ(out.size(), 2u) << rig.Output();
  // The order of the exported messages is not relied on: the longer subject, the one with five
  // names, is put first.
  std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->subject.size() > b->subject.size(); });
  EXPECT_EQ(TrimRightBlanks(out[0]->subject), "NODELIST.ZIP FILE1.RAR FILE2.ARJ A.TXT B.TXT");
  EXPECT_EQ(TrimRightBlanks(out[1]->subject), "FILES");
  for (const pkt::PktMessage* m : out) {
    EXPECT_EQ(m->from, "Ivan Tester");
    EXPECT_EQ(m->orig_net, 450);
    EXPECT_EQ(m->orig_node, 1);
    EXPECT_EQ(m->dest_net, 5020);
    EXPECT_EQ(m->dest_node, 77);
    // FTS-0001 has the packer zero FileRequest; it is in the stored message (above).
    EXPECT_EQ(m->attribute & 0x0001, 0x0001) << "Private";
    // INTL names the destination first and then the origin, here the main address although the
    // area uses 2:5020/1.
    EXPECT_EQ(m->LineAfter("\x01INTL "), "2:5020/77 2:450/1") << m->text;
    const std::string msgid = m->LineAfter("\x01MSGID: ");
    EXPECT_EQ(msgid.substr(0, 8), "2:450/1 ") << msgid;
    // Eight characters of "2:450/1 " and eight of serial number make 16.
    EXPECT_EQ(msgid.size(), 16u) << msgid;
    EXPECT_EQ(m->LineAfter("\x01PID: "), "Velmora 1.52/D32");
    EXPECT_TRUE(AllKludges(*m)) << "no text, tearline or origin: " << m->text;
  }
}

// The renames one request makes (the MSGID state file, the message), counted on a
// scratch base of the same kind.
int RenamesOfOneRequest(const std::string& dir) {
  fs::create_directories(dir);
  std::unique_ptr<MsgBase> b;
  EXPECT_TRUE(OpenOrCreateMsgBase(MakeBaseSpec(kBaseMsgDir, dir + "/"), b));
  // With no failure set, it only counts the calls that pass through it.
  FaultInjectingIo counting;
  {
    // The base is opened before this scope and closed after it, so only the renames of the save
    // itself are counted.
    ScopedFileIo use(counting);
    EXPECT_EQ(WriteFileRequestMsg(*b, FileRequestParties{{2, 450, 1, 0}, "I", {2, 5020, 77, 0}, "Ann"}, "X.Z "), 0);
  }
  CloseMsgBase(b);
  return counting.Calls(IoOp::kRename);
}

TEST_F(FileRequestTest, TheSecondSaveFailingKeepsTheFirstCountedAndSaysWhatWasWritten) {
  const int renames = RenamesOfOneRequest(home / "scratch");
  // With a count of zero the failure set below would already hit the first request, and the test
  // would no longer be about the second.
  ASSERT_GT(renames, 0);
  AreaContext& c = OpenEcho();
  const int32_t shown = c.Base->GetMsgNum();
  CheckAllSix();
  // Keys are taken in the order they were pushed, so this one has to follow those of the check
  // list.
  home.driver->PushKey(kbEnter);  // OK of the failure box
  home.driver->logScreens = true;
  {
    FaultInjectingIo faulty;
    // Failing starts just after the renames of the first request. If one request makes two, calls
    // 1 and 2 succeed and the third, in the second request, fails with ENOSPC.
    faulty.FailCalls(IoOp::kRename, renames + 1, -1, ENOSPC);
    ScopedFileIo use(faulty);
    RequestMentionedFiles(c);
  }
  EXPECT_EQ(NetmailFiles(), (Items{"2.msg"})) << "the failed one leaves no file behind";
  // Only the stored request is counted; the failed one must not raise either counter.
  EXPECT_EQ(net->Total, 1);
  EXPECT_EQ(net->UnreadCount, 1);
  const std::string& seen = home.driver->seen;
  EXPECT_NE(seen.find("not saved (error"), std::string::npos) << seen;
  EXPECT_NE(seen.find("Written:"), std::string::npos) << seen;
  EXPECT_EQ(c.Base->GetMsgNum(), shown);
}

TEST_F(FileRequestTest, AnUncountedNetmailAreaStaysUncounted) {
  net->Total = kNotCounted;
  AreaContext& c = OpenEcho();
  home.driver->PushKey(' ');
  home.driver->PushKey(kbEnter);
  RequestMentionedFiles(c);
  EXPECT_EQ(NetmailFiles(), (Items{"2.msg"}));
  // The marker must survive: adding one to it would turn "not counted" into a wrong total that
  // looks like a real one.
  EXPECT_EQ(net->Total, kNotCounted);
}

// Two rounds on the same message: the first cancels the area picker and must write nothing, the
// second picks the area that was added last.
TEST_F(FileRequestTest, WithTwoNetmailAreasTheOnePickedTakesTheRequests) {
  fs::create_directories(home / "net2");
  AreaItem& second = testing::AddArea(GlobalSetup().Areas, "NET.TWO", kBaseMsgDir, home / "net2/");
  second.Kind = kKindNetmail;
  second.Total = 0;
  AreaContext& c = OpenEcho();
  home.driver->PushKey(' ');
  home.driver->PushKey(kbEnter);  // the check list
  home.driver->PushKey(kbEsc);    // the picker: cancelled
  RequestMentionedFiles(c);
  EXPECT_TRUE(testing::MsgFileNames(home / "net2").empty());
  home.driver->PushKey(' ');
  home.driver->PushKey(kbEnter);
  // Both tags begin with NET, so the full stop is the first character that tells NET.TWO from
  // NETMAIL.
  for (char ch : std::string("net.t")) home.driver->PushKey(static_cast<uint8_t>(ch));
  home.driver->PushKey(kbEnter);  // the picker: NET.TWO
  RequestMentionedFiles(c);
  EXPECT_TRUE(NetmailFiles().empty());
  EXPECT_EQ(testing::MsgFileNames(home / "net2"), (Items{"2.msg"}));
  EXPECT_EQ(second.Total, 1);
  EXPECT_EQ(net->Total, 0);
}

// Source and target are the same area here, so the request is added to the base the reader has
// open, and the reader must neither move to it nor reload.
TEST_F(FileRequestTest, FromANetmailMessageTheRequestJoinsItsAreaAndTheReaderStaysOnIt) {
  std::unique_ptr<MsgBase> b;
  ASSERT_TRUE(OpenOrCreateMsgBase(testing::AreaBaseSpecForTest(*net), b));
  b->NewMsg();
  b->SetAreaKind(AreaKind::kNet);
  b->SetDest(FidoAddr{2, 450, 1, 0});
  b->SetOrig(FidoAddr{2, 5020, 77, 0});
  b->SetFrom("Ann");
  b->SetTo("Ivan Tester");
  b->SetSubj("Private files");
  b->PutLine("Ask for SECRET.ZIP");
  ASSERT_EQ(b->SaveNewMsg(), 0);
  const int32_t original = b->GetMsgNum();
  CloseMsgBase(b);
  // One message is already stored but not counted, so the total of 2 at the end has to cover both
  // the original and the request.
  net->Total = kNotCounted;
  OpenArea(net);
  ASSERT_TRUE(FindAreaContext("NETMAIL", ctx));
  ASSERT_EQ(ctx->Base->GetMsgNum(), original);
  MsgBase* base = ctx->Base.get();
  home.driver->PushKey(' ');
  home.driver->PushKey(kbEnter);
  RequestMentionedFiles(*ctx);
  EXPECT_EQ(NetmailFiles().size(), 2u);
  EXPECT_EQ(ctx->Base.get(), base);
  EXPECT_EQ(ctx->Base->GetMsgNum(), original);
  EXPECT_EQ(ctx->Header.Subject, "Private files");
  EXPECT_EQ(net->Total, 2) << "the reader counted the request";
  EXPECT_EQ(net->UnreadCount, 1);
}

// A point numbered above 9999 requests from its own address, not from its boss node's.
TEST_F(FileRequestTest, APointsRequestIsSentFromThePointsWholeAddress) {
  TCollection& akas = *GlobalSetup().Lists.Akas;
  akas.FreeAll();
  akas.Insert(new AkaRecord("2:450/1.12345", 0, "", "", ""));
  AreaContext& c = OpenEcho();
  home.driver->PushKey(' ');
  home.driver->PushKey(kbEnter);
  RequestMentionedFiles(c);
  ASSERT_EQ(NetmailFiles(), (Items{"2.msg"}));
  std::unique_ptr<MsgBase> b;
  ASSERT_TRUE(OpenMsgBase(testing::AreaBaseSpecForTest(*net), b));
  b->SeekMsg(1);
  b->ReadHeader(true);
  FidoAddr orig, dest;
  b->GetOrig(orig);
  b->GetDest(dest);
  EXPECT_EQ(AddrToStr(orig), "2:450/1.12345");
  EXPECT_EQ(AddrToStr(dest), "2:5020/77");
  CloseMsgBase(b);
  const std::string bytes = testing::GetFile(home / "netmail/2.msg");
  // The point number is also kept in a FMPT kludge, in full. The literal is split because the F
  // would otherwise be read as a further digit of the \x escape.
  EXPECT_NE(bytes.find("\x01" "FMPT 12345\r"), std::string::npos);
}

TEST_F(FileRequestTest, NothingIsWrittenWithoutANetmailAreaASenderOrAWorkingBase) {
  AreaContext& c = OpenEcho();
  MsgBase* base = c.Base.get();
  const int32_t shown = c.Base->GetMsgNum();
  home.driver->logScreens = true;
  // Shared by the first two steps. The third moves the reader to another message and adds to the
  // echo area, so it makes its own checks.
  auto expectReaderStays = [&](const char* step) {
    EXPECT_EQ(c.Base.get(), base) << step;
    EXPECT_EQ(c.Area, echo) << step;
    EXPECT_EQ(c.Base->GetMsgNum(), shown) << step;
    EXPECT_EQ(c.Header.Subject, "Files") << step;
    EXPECT_TRUE(NetmailFiles().empty()) << step;
    EXPECT_EQ(net->Total, 0) << step;
  };

  // The only netmail area becomes an echo area for this step. A single Enter is queued, as the
  // refusal comes before any check list.
  net->Kind = kKindEcho;
  home.driver->PushKey(kbEnter);  // OK of the box
  RequestMentionedFiles(c);
  EXPECT_NE(home.driver->seen.find("no netmail area"), std::string::npos) << home.driver->seen;
  expectReaderStays("no netmail area");
  net->Kind = kKindNetmail;

  // A plain file stands where a parent directory is needed, so the netmail base can be neither
  // opened nor created.
  testing::PutFile(home / "blocker", "a file where the directory should be");
  const std::string path = net->Path;
  net->Path = home / "blocker/netmail/";
  // Cleared before each further step, so that the text of an earlier box cannot satisfy the next
  // search.
  home.driver->seen.clear();
  home.driver->PushKey(' ');
  home.driver->PushKey(kbEnter);  // the check list
  home.driver->PushKey(kbEnter);  // OK of the box
  RequestMentionedFiles(c);
  EXPECT_NE(home.driver->seen.find("Cannot open area NETMAIL"), std::string::npos) << home.driver->seen;
  expectReaderStays("the netmail base fails");
  // Put back so that in the last step the missing sender address is the only thing in the way.
  net->Path = path;

  // The text does mention a file, so the request is refused for the all-zero origin address and
  // not for want of names.
  PutEcho(FidoAddr{}, {"Nobody sends SECRET.ZIP"});
  (void)c.Base->GetMsgCount(true);
  // The message was stored through another handle; the reader's base takes a fresh count first,
  // and the new message is then its highest.
  const int32_t nobody = c.Base->GetHighMsgNum();
  c.Base->SeekMsg(nobody);
  (void)LoadCurrentMsg(c, LoadFlags{});
  ASSERT_EQ(c.Base->GetMsgNum(), nobody);
  ASSERT_EQ(c.Header.OrigAddr.net, 0);
  ASSERT_EQ(c.Header.OrigAddr.node, 0);
  home.driver->seen.clear();
  home.driver->PushKey(kbEnter);
  RequestMentionedFiles(c);
  EXPECT_NE(home.driver->seen.find("no sender address"), std::string::npos) << home.driver->seen;
  EXPECT_TRUE(NetmailFiles().empty());
  EXPECT_EQ(c.Base->GetMsgNum(), nobody);
}

}  // namespace
}  // namespace velmora
