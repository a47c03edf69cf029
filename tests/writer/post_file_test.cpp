// Posting files into real bases: a uuencoded file posted into a JAM area comes back whole
// through our uudecoder, with numbered subjects, MSGIDs of the run and the signals and
// counters of each saved part; a text posted into a *.MSG echo area of the crashmail rig
// leaves the tosser as k parts in order; a save that fails at part 2 keeps part 1 and
// signals nothing more; an uncounted area stays uncounted; a point address of 17
// characters is the posts' origin whole.
#include "writer/post_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "interop/crashmail_testutil.h"
#include "interop/pkt_testutil.h"
#include "msgbase/factory.h"
#include "platform/fault_io.h"
#include "reader/copy_one_msg.h"
#include "reader/reader_window.h"
#include "reader/uudecode.h"
#include "setup/setup_items.h"
#include "shell/area_context.h"
#include "shell/area_open.h"
#include "shell/area_testutil.h"
#include "shell/commands.h"
#include "shell/shell_testutil.h"
#include "writer/uuencode_file.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::GetFile;
using testing::PutFile;

class PostFileTest : public ::testing::Test {
 public:
  void SetUp() override {
    home.Open();
    InstallReader();
    GlobalSetup().Record.MsgBasePath = home.path();
    GlobalSetup().Record.OutComeFlag = home / "out.flag";
    GlobalSetup().TosserIsFastEcho = 1;
    ExitCode = 0;
  }
  void TearDown() override {
    for (AreaContext*& c : AreaSlots())
      if (c != nullptr && c->ReaderWin != nullptr) {
        TWindow* w = c->ReaderWin;
        TProgram::deskTop->Remove(w);
        delete w;
      }
    SetAreaViewerOpener(nullptr);
  }
  AreaItem& Area(const std::string& tag, uint8_t type, const std::string& path, uint8_t kind = kKindEcho) {
    if (type == kBaseMsgDir) fs::create_directories(path);
    AreaItem& a = testing::AddArea(GlobalSetup().Areas, tag, type, path);
    a.Kind = kind;
    a.Total = 0;
    a.UnreadCount = 0;
    return a;
  }
  AreaContext& Open(AreaItem& a) {
    OpenArea(&a);
    AreaContext* ctx = nullptr;
    EXPECT_TRUE(FindAreaContext(a.Tag, ctx));
    return *ctx;
  }
  static PostHeader Header(const std::string& lines) {
    PostHeader h;
    h.FromName = "Poster";
    h.FromAddr = "2:5020/1042.12345";
    h.ToName = "All";
    h.Subject = "files";
    h.Lines = lines;
    return h;
  }
  static std::vector<SourceMsg> ReadAll(const AreaItem& a) {
    std::vector<SourceMsg> out;
    std::unique_ptr<MsgBase> b;
    EXPECT_TRUE(OpenMsgBase(testing::AreaBaseSpecForTest(a), b));
    if (!b) return out;
    for (b->SeekMsg(-1); b->MsgFound(); b->SeekNext()) {
      out.emplace_back();
      ReadSourceMsg(*b, out.back());
    }
    CloseMsgBase(b);
    return out;
  }
  testing::ShellHome home;
};

std::string RandomBytes(size_t n) {
  std::mt19937 rng(4242);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

std::string LineAfter(const SourceMsg& m, const std::string& head) {
  for (const std::string& l : m.Lines)
    if (l.rfind(head, 0) == 0) return l.substr(head.size());
  return {};
}

TEST_F(PostFileTest, AUuencodedPostInAJamAreaDecodesBackWhole) {
  AreaItem& a = Area("FILES.JAM", kBaseJam, home / "files");
  AreaContext& ctx = Open(a);
  const std::string bytes = RandomBytes(4500);  // 100 lines: 11 sections of 10
  PutFile(home / "photo.bin", bytes);
  // A file "1" and a link "2" in the temp directory, where part files once went.
  PutFile(home / "1", "mine");
  PutFile(home / "sentinel", "kept");
  fs::create_symlink(home / "sentinel", home / "2");
  std::vector<TextPart> parts;
  ASSERT_EQ(UuencodeFile(home / "photo.bin", PostLinesPerPart("10"), &parts, nullptr), kUueDone);
  ASSERT_EQ(parts.size(), 11u);
  const PostReport r = PostParts(ctx, Header("10"), PostMode::kUuencode, parts);
  ASSERT_TRUE(r.Ok()) << PostFailureText(r);
  EXPECT_EQ(r.Stored, 11u);
  EXPECT_EQ(a.Total, 11);
  EXPECT_EQ(a.UnreadCount, 10) << "the first part is the one shown in the empty area";
  EXPECT_EQ(ExitCode & 0x04, 0x04);
  EXPECT_TRUE(fs::exists(home / "out.flag"));
  EXPECT_EQ(GetFile(home / "1"), "mine");
  EXPECT_EQ(GetFile(home / "sentinel"), "kept");
  EXPECT_TRUE(fs::is_symlink(home / "2"));
  // One echomail list entry per part.
  const std::string list = GetFile(home / "echomail.jam");
  EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 11) << list;

  const std::vector<SourceMsg> msgs = ReadAll(a);
  ASSERT_EQ(msgs.size(), 11u);
  std::set<std::string> ids;
  for (size_t i = 0; i < msgs.size(); ++i) {
    const SourceMsg& m = msgs[i];
    EXPECT_EQ(m.Subject, "[" + std::to_string(i + 1) + "/11] files");
    EXPECT_EQ(m.From, "Poster");
    EXPECT_EQ(AddrToStr3D(m.Orig), "2:5020/1042");
    EXPECT_TRUE(m.Local);
    const std::string id = LineAfter(m, "\x01MSGID: ");
    EXPECT_EQ(id.rfind("2:5020/1042.12345 ", 0), 0u) << id;
    ids.insert(id);
    EXPECT_EQ(LineAfter(m, "\x01UUEVER: "), "Velmora uuencoder 1.0");
    EXPECT_EQ(m.Lines.back(), "--- Velmora 1.52/D32");
  }
  EXPECT_EQ(ids.size(), 11u) << "a MSGID of its own for every part";
  // The origin subfields hold the point address whole (JAM keeps it as text).
  EXPECT_NE(GetFile(a.Path + ".jhr").find("2:5020/1042.12345"), std::string::npos);

  // Our decoder over the texts, newest first: the sections find their order themselves.
  fs::create_directories(home / "out");
  size_t next = msgs.size();
  const UudecodeRun run = UudecodeScan(home / "out", [&](std::vector<std::string>* lines) {
    if (next == 0) return false;
    *lines = msgs[--next].Lines;
    return true;
  });
  ASSERT_TRUE(run.target_ok);
  ASSERT_EQ(run.results.size(), 1u);
  EXPECT_EQ(run.results[0].status, UueDecodeStatus::kDecoded);
  EXPECT_TRUE(GetFile(run.results[0].output) == bytes);
  EXPECT_EQ(fs::path(run.results[0].output).filename(), "photo.bin");
}

// The tosser scans the posted parts of a text out of its *.MSG echo area: k parts of N
// lines, a 600-character line in three pieces, "[i/k] " subjects and distinct MSGIDs.
TEST_F(PostFileTest, TheTosserExportsTheTextPartsOfAPost) {
  ASSERT_TRUE(CrashmailRig::Installed()) << CrashmailRig::kMissing;
  fs::create_directories(home / "rig");
  CrashmailRig rig(home / "rig");
  rig.SetNetmail("MSG", home / "rig/netmail");
  AreaItem& a = Area("POST.ECHO", kBaseMsgDir, home / "post/");
  rig.AddEchoArea("POST.ECHO", "MSG", a.Path);
  ASSERT_TRUE(rig.WritePrefs());
  GlobalSetup().Lists.Akas->FreeAll();
  GlobalSetup().Lists.Akas->Insert(new AkaRecord("2:450/1", 0, "", "", ""));
  std::string text;
  const std::string longLine(600, 'w');
  for (int i = 1; i <= 10; ++i) text += (i == 5 ? longLine : "line " + std::to_string(i)) + "\r\n";
  // 9 short lines and three pieces: 12 lines, 3 parts of 4.
  std::vector<TextPart> parts = SplitTextFile(text, PostLinesPerPart("4"));
  ASSERT_EQ(parts.size(), 3u);
  AreaContext& ctx = Open(a);
  PostHeader h = Header("4");
  h.FromAddr = "2:450/1";
  const PostReport r = PostParts(ctx, h, PostMode::kText, parts);
  ASSERT_TRUE(r.Ok()) << PostFailureText(r);
  EXPECT_TRUE(GetFile(home / "echomail.bbs").empty()) << "no list file for a *.MSG area";

  ASSERT_EQ(rig.Scan(), 0) << rig.Output();
  std::vector<std::string> errors;
  const std::vector<pkt::Packet> packets = rig.ExportedPackets(&errors);
  ASSERT_TRUE(errors.empty()) << errors.front();
  std::vector<const pkt::PktMessage*> out;
  for (const pkt::Packet& p : packets)
    for (const pkt::PktMessage& m : p.messages) out.push_back(&m);
  ASSERT_EQ(out.size(), 3u) << rig.Output();
  std::sort(out.begin(), out.end(), [](auto* x, auto* y) { return x->subject < y->subject; });
  std::set<std::string> ids;
  std::string pieces;
  for (size_t i = 0; i < out.size(); ++i) {
    const pkt::PktMessage& m = *out[i];
    EXPECT_EQ(m.subject, "[" + std::to_string(i + 1) + "/3] files");
    EXPECT_EQ(m.Lines().front(), "AREA:POST.ECHO");
    ids.insert(m.LineAfter("\x01MSGID: "));
    EXPECT_TRUE(m.HasLine("\x01TEXTPOST: Velmora 1.52/D32")) << m.text;
    const size_t blocks = i == 0 ? 3 : i == 1 ? 6 : 10;
    const std::string bar = std::string(65, '\xC4') + "[" + std::string(blocks, '\xFE') +
                            std::string(10 - blocks, '-') + "]\xC4";
    EXPECT_TRUE(m.HasLine(bar)) << m.text;
    EXPECT_TRUE(m.HasLine(std::string(78, '\xC4')));
    for (const std::string& l : m.Lines())
      if (!l.empty() && l[0] == 'w') pieces += l;
  }
  EXPECT_EQ(ids.size(), 3u);
  EXPECT_EQ(pieces, longLine);
}

// Part 1 saved, part 2 refused by the disk: part 1 stays with its signals and counters,
// nothing of part 2 or 3 is written, counted or signalled.
TEST_F(PostFileTest, AFailedSaveOfPartTwoKeepsPartOneAndStops) {
  const std::vector<TextPart> parts = SplitTextFile("a\nb\nc\n", 1);
  ASSERT_EQ(parts.size(), 3u);
  // The writes of one part in a fresh base, counted on a probe area.
  AreaItem& probe = Area("PROBE", kBaseJam, home / "probe");
  int perPart = 0;
  {
    AreaContext& p = Open(probe);
    FaultInjectingIo counting;
    ScopedFileIo use(counting);
    ASSERT_TRUE(PostParts(p, Header("1"), PostMode::kText, {parts[0]}).Ok());
    perPart = counting.Calls(IoOp::kWrite);
  }
  fs::remove(home / "echomail.jam");
  AreaItem& a = Area("FAIL.JAM", kBaseJam, home / "fail");
  AreaContext& ctx = Open(a);
  ExitCode = 0;
  PostReport r;
  {
    FaultInjectingIo faulty;
    faulty.FailCalls(IoOp::kWrite, perPart + 1, -1, ENOSPC);
    ScopedFileIo use(faulty);
    r = PostParts(ctx, Header("1"), PostMode::kText, parts);
  }
  EXPECT_FALSE(r.Ok());
  EXPECT_EQ(r.Stored, 1u);
  EXPECT_NE(r.Code, 0);
  EXPECT_NE(PostFailureText(r).find("Part 2 of 3"), std::string::npos) << PostFailureText(r);
  EXPECT_EQ(a.Total, 1);
  EXPECT_EQ(a.UnreadCount, 0);
  const std::vector<SourceMsg> msgs = ReadAll(a);
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ(msgs[0].Subject, "[1/3] files");
  const std::string list = GetFile(home / "echomail.jam");
  EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 1) << list;
}

TEST_F(PostFileTest, CountersGrowOnlyInACountedArea) {
  AreaItem& a = Area("NC.JAM", kBaseJam, home / "nc");
  AreaContext& ctx = Open(a);
  a.Total = kNotCounted;
  a.UnreadCount = 0;
  ASSERT_TRUE(PostParts(ctx, Header("150"), PostMode::kText, SplitTextFile("x\n", 150)).Ok());
  EXPECT_EQ(a.Total, kNotCounted);
  EXPECT_EQ(a.UnreadCount, 0);
  // Counted with the one message there: two parts after it, both unread.
  a.Total = 1;
  ASSERT_TRUE(PostParts(ctx, Header("1"), PostMode::kText, SplitTextFile("x\ny\n", 1)).Ok());
  EXPECT_EQ(a.Total, 3);
  EXPECT_EQ(a.UnreadCount, 2);
}

// Netmail answers the message being read from the first own address; echomail writes
// to WhoTo from the area's own address.
TEST_F(PostFileTest, TheDefaultsDependOnTheKindOfArea) {
  GlobalSetup().Lists.Akas->FreeAll();
  GlobalSetup().Lists.Akas->Insert(new AkaRecord("2:5020/1042.12345@fidonet", 0, "", "", ""));
  GlobalSetup().Record.WhoTo = "All";
  AreaItem& net = Area("NET", kBaseJam, home / "net", kKindNetmail);
  AreaContext& ctx = Open(net);
  ctx.Header.FromName = "Ivan Sender";
  ctx.Header.OrigAddr = FidoAddr{2, 450, 10, 0};
  ctx.Header.OwnAddrText = "2:450/1";
  ctx.Header.Subject = "the file";
  PostHeader h = DefaultPostHeader(ctx);
  EXPECT_EQ(h.FromAddr, "2:5020/1042.12345");
  EXPECT_EQ(h.ToName, "Ivan Sender");
  EXPECT_EQ(h.ToAddr, "2:450/10");
  EXPECT_EQ(h.Subject, "the file");
  EXPECT_EQ(h.Lines, "150");
  net.Kind = kKindEcho;
  h = DefaultPostHeader(ctx);
  EXPECT_EQ(h.FromAddr, "2:450/1");
  EXPECT_EQ(h.ToName, "All");
  EXPECT_EQ(h.ToAddr, "");
  // The dialog keeps a 23-character address whole and hides the To address in echomail.
  HeaderEditDialog d("Post", /*hideToAddr=*/true);
  h.FromAddr = "2:5020/1042.12345@fido";
  h.ToAddr = "2:1/2";
  d.SetHeader(h);
  EXPECT_EQ(d.Header().FromAddr, "2:5020/1042.12345@fido");
  EXPECT_EQ(d.Header().ToAddr, "");
}

TEST(PostPartBodyTest, TextPartsHaveTheirBarAndRule) {
  const std::vector<std::string> body = PostPartBody(PostMode::kText, 1, 1, {"only"});
  ASSERT_EQ(body.size(), 7u);
  EXPECT_EQ(body[0], std::string(65, '\xC4') + "[" + std::string(10, '\xFE') + "]\xC4");
  EXPECT_EQ(body[1], "");
  EXPECT_EQ(body[2], "only");
  EXPECT_EQ(body[3], "");
  EXPECT_EQ(body[4], std::string(78, '\xC4'));
  EXPECT_EQ(body[5], "");
  EXPECT_EQ(body[6], "--- Velmora 1.52/D32");
  EXPECT_EQ(PostPartBody(PostMode::kUuencode, 2, 3, {"M..."}),
            (std::vector<std::string>{"M...", "", "--- Velmora 1.52/D32"}));
}

}  // namespace
}  // namespace velmora
