// Requests in a real terminal on a generated demo home. In DEMO.MSG's reader, on a message
// that mentions files, the user picks "Request mentioned files" from the reader's menu,
// checks two names and presses Enter: a file request for them lands in NETMAIL's *.MSG
// directory, addressed to the message's sender. From the area list's menu the user asks
// for an areafix request, marks an area of the uplink's list and presses Enter: a request
// to the uplink's robot lands there too, its password only in the subject, never on the
// screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "e2e/demo_home_testutil.h"
#include "msgbase/factory.h"
#include "platform/temp_dir_testutil.h"
#include "reader/copy_one_msg.h"
#include "setup/setup_collections.h"
#include "setup/setup_file.h"
#include "setup/setup_items.h"
#include "tv/tmux_testutil.h"

namespace velmora {
namespace {

using testing::Quote;
using testing::TmuxPane;

constexpr char kPassword[] = "e2eS3cret";

// The demo home with one own address whose uplink offers NEW.ECHO and DEMO.JAM, and a
// message in DEMO.MSG, newer than the rest, that mentions two files.
void PrepareHome(const std::string& home) {
  RegisterSetupStreamTypes();
  SetupData& setup = GlobalSetup();
  const SetupPaths paths{home + "velmora.cfg", home};
  (void)LoadSetup(setup, paths);
  setup.Lists.Akas->FreeAll();
  setup.Lists.Akas->Insert(new AkaRecord("2:5020/9999.1", 0, home + "uplink.na", kPassword, ""));
  ASSERT_EQ(SaveSetup(setup, paths), 0);
  testing::PutFile(home + "uplink.na", "NEW.ECHO A new echo\r\n* DEMO.JAM linked\r\n");
  std::unique_ptr<MsgBase> b;
  ASSERT_TRUE(OpenMsgBase("F" + home + "msg/demo/", b));
  b->NewMsg();
  b->SetAreaKind(AreaKind::kEcho);
  b->SetOrig(FidoAddr{2, 5020, 77, 0});
  b->SetFrom("Ann Filer");
  b->SetTo("All");
  b->SetSubj("New files here");
  b->SetDate("12-28-26");
  b->SetTime("00:10");
  b->PutKludge("\x01MSGID: 2:5020/77 0badcafe");
  b->PutLine("Fresh in the file area:");
  b->PutLine("  NODELIST.ZIP and TOOLS.ARJ");
  b->PutLine(" * Origin: Ann's files (2:5020/77)");
  ASSERT_EQ(b->SaveNewMsg(), 0);
  CloseMsgBase(b);
}

// Every message of NETMAIL written to `to`, read whole.
std::vector<SourceMsg> NetmailTo(const std::string& home, const std::string& to) {
  std::vector<SourceMsg> out;
  std::unique_ptr<MsgBase> b;
  if (!OpenMsgBase("F" + home + "msg/netmail/", b)) return out;
  for (b->SeekMsg(1); b->MsgFound(); b->SeekNext()) {
    SourceMsg m;
    ReadSourceMsg(*b, m);
    if (m.To == to) out.push_back(m);
  }
  CloseMsgBase(b);
  return out;
}

bool HasLine(const SourceMsg& m, const std::string& line) {
  for (const std::string& l : m.Lines)
    if (l == line) return true;
  return false;
}

TEST(RequestsE2E, AFileRequestFromTheReaderAndAnAreafixRequestFromTheMenu) {
  ASSERT_EQ(std::system("command -v tmux >/dev/null"), 0) << "tmux is needed";
  velmora::testing::TempDir scratch;
  const std::string home = scratch / "home/";
  const std::string gen = std::string(VELMORA_BUILD_DIR) + "/tools/velmora_demo_home " + Quote(home) + " " +
                          Quote(VELMORA_BUILD_DIR) + " " + Quote(VELMORA_SHARED_DIR) + " >/dev/null";
  ASSERT_EQ(std::system(gen.c_str()), 0);
  PrepareHome(home);
  TmuxPane pane(100, 30);
  ASSERT_TRUE(pane.WaitFor("P>"));
  testing::StartOnHome(pane, home);
  ASSERT_TRUE(testing::WaitPastStartupScan(pane)) << pane.Capture();

  pane.Literal("demo.m");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitFor("Msg  :  ")) << pane.Capture();
  pane.Keys("C-End");
  ASSERT_TRUE(pane.WaitFor("New files here")) << pane.Capture();
  pane.Keys("F10");
  pane.Keys("m");
  ASSERT_TRUE(pane.WaitFor("Request mentioned files")) << pane.Capture();
  pane.Keys("q");
  ASSERT_TRUE(pane.WaitFor("Request files")) << pane.Capture();
  ASSERT_TRUE(pane.WaitFor("FILES")) << pane.Capture();
  pane.Keys("Space");
  pane.Keys("Space");
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitGone("Request files")) << pane.Capture();
  ASSERT_TRUE(pane.WaitFor("New files here")) << pane.Capture();  // still on the message
  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitGone("Msg  :  ")) << pane.Capture();

  pane.Keys("F10");
  pane.Keys("a");
  ASSERT_TRUE(pane.WaitFor("Areafix request")) << pane.Capture();
  pane.Keys("a");
  ASSERT_TRUE(pane.WaitFor("NEW.ECHO")) << pane.Capture();
  pane.Literal("new.");
  pane.Keys("Space");
  EXPECT_EQ(pane.Capture().find(kPassword), std::string::npos);
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitGone("NEW.ECHO")) << pane.Capture();
  EXPECT_EQ(pane.Capture().find(kPassword), std::string::npos);
  pane.Keys("M-x");
  ASSERT_TRUE(pane.WaitFor("RUN-ENDED")) << pane.Capture();

  const std::vector<SourceMsg> requests = NetmailTo(home, "Ann Filer");
  ASSERT_EQ(requests.size(), 1u);
  const SourceMsg& frq = requests[0];
  EXPECT_EQ(frq.Subject, "NODELIST.ZIP TOOLS.ARJ ");
  EXPECT_EQ(frq.Orig, (FidoAddr{2, 5020, 9999, 1}));
  EXPECT_EQ(frq.Dest, (FidoAddr{2, 5020, 77, 0}));
  EXPECT_TRUE(frq.FileRequest && frq.Private && frq.Local);
  EXPECT_TRUE(HasLine(frq, "\x01PID: Velmora 1.52/D32"));

  const std::vector<SourceMsg> areafix = NetmailTo(home, "Areafix");
  ASSERT_EQ(areafix.size(), 1u);
  EXPECT_EQ(areafix[0].Subject, kPassword);
  EXPECT_EQ(areafix[0].Dest, (FidoAddr{2, 5020, 9999, 0}));
  EXPECT_TRUE(HasLine(areafix[0], "+NEW.ECHO"));
  EXPECT_FALSE(HasLine(areafix[0], "-DEMO.JAM"));
}

}  // namespace
}  // namespace velmora
