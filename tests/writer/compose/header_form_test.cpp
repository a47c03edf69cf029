// The header form on a real reader, headless: moves between the fields, completion from
// an address macro and a robot name, Enter on Subject in netmail choosing the own address
// in the destination's net, the compose menu's "edit" writing the exchange file, Esc
// restoring the panel, and OpenReplyArea into a base that cannot be opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "core/crc32.h"
#include "msgbase/jam_testutil.h"
#include "nodelist/address_book.h"
#include "platform/temp_dir_testutil.h"
#include "reader/header_form.h"
#include "reader/msg_header_view.h"
#include "reader/reader_window.h"
#include "setup/setup_collections.h"
#include "shell/area_context.h"
#include "shell/area_open.h"
#include "shell/area_testutil.h"
#include "shell/commands.h"
#include "shell/shell_state.h"
#include "shell/shell_testutil.h"
#include "tv/inputline.h"
#include "tv/keys.h"
#include "writer/compose/compose_start.h"
#include "writer/compose/compose_testutil.h"
#include "writer/compose/tool_runner.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

class HeaderFormTest : public ::testing::Test {
 public:
  void SetUp() override {
    home.Open();
    InstallReader();
    testing::SetAkas({"2:463/5", "2:5020/1042"});
  }
  void TearDown() override {
    GlobalSetup().Lists.KeyMacros->FreeAll();
    if (reader() != nullptr) TProgram::deskTop->Remove(reader()), delete reader();
    SetAreaViewerOpener(nullptr);
  }
  AreaItem& MakeArea(const std::string& tag, uint8_t kind, int n) {
    AreaItem& a = testing::AddArea(GlobalSetup().Areas, tag, kBaseJam, home / tag);
    a.Kind = kind;
    testing::FillBase(testing::AreaBaseSpecForTest(a), n);
    return a;
  }
  ReaderWindow* reader() {
    for (AreaContext* ctx : AreaSlots())
      if (ctx != nullptr && ctx->ReaderWin != nullptr) return dynamic_cast<ReaderWindow*>(ctx->ReaderWin);
    return nullptr;
  }
  MsgHeaderPanel& panel() { return *reader()->HeaderPanel; }
  void Key(uint16_t code) {
    TEvent e = TEvent::Key(code);
    reader()->HandleEvent(e);
  }
  void Command(uint16_t command) {
    TEvent e = TEvent::Command(evCommand, command);
    reader()->HandleEvent(e);
  }
  TInputLine* Focused() { return dynamic_cast<TInputLine*>(panel().current); }
  // A reader open on a one-message echo area.
  ReaderWindow& OpenOneMessageEcho() {
    AreaItem& a = MakeArea("ECHO", kKindEcho, 1);
    OpenArea(&a);
    EXPECT_NE(reader(), nullptr);
    return *reader();
  }
  // A user tool with a command line; the setup's tools are emptied at the end.
  void AddTool(const std::string& line, uint16_t key, int32_t flags) {
    GlobalSetup().Lists.KeyMacros->Insert(new KeyMacro(line, key, flags, nullptr));
  }
  testing::ShellHome home;
};

TEST_F(HeaderFormTest, FieldMovesCompletionAndEsc) {
  AreaItem& a = MakeArea("NETMAIL", kKindNetmail, 3);
  GlobalSetup().Lists.AddressMacros->Insert(new AddressMacro("jd", "John Doe", "2:5020/77", "About it"));
  GlobalSetup().Lists.RobotNames->Insert(new RobotName("FileFix", "2:5020/1"));
  OpenArea(&a);
  ASSERT_NE(reader(), nullptr);
  Command(cmReply);
  ASSERT_TRUE(FormShownOn(panel()));
  EXPECT_EQ(panel().State, kPanelForm);
  EXPECT_EQ(panel().ToNameLine->data, "Sender 1");
  EXPECT_EQ(panel().ToAddrLine->data, "2:5020/1.7");
  EXPECT_EQ(panel().FromAddrLine->data, "2:463/5");
  EXPECT_EQ(Focused(), panel().SubjectLine);
  const std::pair<uint16_t, TInputLine*> moves[] = {
      {kbUp, panel().ToNameLine},      {kbUp, panel().FromNameLine},  {kbDown, panel().ToNameLine},
      {kbDown, panel().SubjectLine},   {kbTab, panel().FromNameLine}, {kbTab, panel().FromAddrLine},
      {kbDown, panel().ToAddrLine},    {kbUp, panel().FromAddrLine},  {kbShiftTab, panel().FromNameLine},
      {kbShiftTab, panel().SubjectLine},
  };
  for (const auto& [key, expected] : moves) {
    Key(key);
    EXPECT_EQ(Focused(), expected) << key;
  }
  Key(kbUp);
  panel().ToNameLine->data = "JD";
  Key(kbEnter);
  EXPECT_EQ(panel().ToNameLine->data, "John Doe");
  EXPECT_EQ(panel().ToAddrLine->data, "2:5020/77");
  EXPECT_EQ(panel().SubjectLine->data, "About it");
  EXPECT_EQ(Focused(), panel().SubjectLine);
  Key(kbUp);
  panel().ToNameLine->data = "filefix";
  panel().ToAddrLine->data.clear();
  Key(kbEnter);
  EXPECT_EQ(panel().ToAddrLine->data, "2:5020/1");
  EXPECT_EQ(Focused(), panel().SubjectLine);
  // Typing in the form never reaches the reader's own keys (d deletes there).
  Key('d');
  EXPECT_EQ(a.Total, 3);
  Key(kbEsc);
  EXPECT_FALSE(FormShownOn(panel()));
  EXPECT_EQ(panel().State, kPanelShown);
  EXPECT_EQ(panel().options & ofSelectable, 0);
  EXPECT_EQ(reader()->Context.Header.Subject, "Msg 1");
  EXPECT_EQ(panel().HeaderView->info.ToName, "All");
}

// A nodelist of the run, in name order: Brown Bob 2:463/7, Host Hal 2:463/0, Lee Ann
// 2:463/5, Zone Zed 2:2/0.
constexpr const char* kSmallNodelist =
    "Zone,2,Eur,B,Zed_Zone,1,300\r\n"
    "Host,463,H,L,Hal_Host,1,300\r\n"
    ",5,S,Town,Ann_Lee,1,300\r\n"
    ",7,S,Town,Bob_Brown,1,300\r\n";

// The browser and the books fill the recipient: keys for the dialog are queued before the
// form's Enter or command runs it.
TEST_F(HeaderFormTest, TheNodelistAndTheBooksFillTheRecipient) {
  testing::PutFile(home / "NODELIST.001", kSmallNodelist);
  GlobalSetup().Record.NodePath = home.path() + "/";
  GlobalSetup().Lists.NodeLists->FreeAll();
  AppendString(*GlobalSetup().Lists.NodeLists, "NODELIST.*");
  OpenRunNodelist();
  TCollection& book = AddressBook();
  book.FreeAll();
  book.Insert(new StringPair("Velmora Support", "2:5020/9999"));
  book.Insert(new StringPair("Dan", "2:3/4"));
  GlobalSetup().Lists.RobotNames->Insert(new RobotName("AreaFix", ""));
  AreaItem& a = MakeArea("NETMAIL", kKindNetmail, 1);
  OpenArea(&a);
  ASSERT_NE(reader(), nullptr);
  Command(cmNewMsg);
  ASSERT_TRUE(FormShownOn(panel()));
  ASSERT_EQ(panel().FromAddrLine->data, "2:463/5");
  uint32_t& options = GlobalSetup().Record.ViewerOptions;
  struct Case {
    const char* what;
    bool browseOnMiss;
    std::string toName;
    std::vector<uint16_t> dialogKeys;  // typed into the browser when it opens
    std::string wantName, wantAddr;
    TInputLine* MsgHeaderPanel::*wantFocus;
  };
  const Case cases[] = {
      {"no name: the browser at the own address", true, "", {kbEnter}, "Ann Lee", "2:463/5",
       &MsgHeaderPanel::SubjectLine},
      {"an unknown name: the browser at the next name", true, "Zoe Nobody", {kbEnter}, "Zed Zone", "2:2/0",
       &MsgHeaderPanel::SubjectLine},
      {"the browser cancelled fills nothing", true, "Zoe Nobody", {kbEsc}, "Zoe Nobody", "",
       &MsgHeaderPanel::ToAddrLine},
      {"no browser without the option", false, "Zoe Nobody", {}, "Zoe Nobody", "", &MsgHeaderPanel::ToAddrLine},
  };
  for (const Case& c : cases) {
    options = c.browseOnMiss ? (options | kViewerBrowseOnMiss) : (options & ~kViewerBrowseOnMiss);
    panel().ToNameLine->data = c.toName;
    panel().ToAddrLine->data.clear();
    FocusFormField(panel(), FormField::kToName);
    for (uint16_t k : c.dialogKeys) home.driver->PushKey(k);
    Key(kbEnter);
    EXPECT_EQ(panel().ToNameLine->data, c.wantName) << c.what;
    EXPECT_EQ(panel().ToAddrLine->data, c.wantAddr) << c.what;
    EXPECT_EQ(Focused(), panel().*c.wantFocus) << c.what;
  }
  options &= ~kViewerBrowseOnMiss;

  // The form's commands: the browser at ToName read as an address, then the two books.
  panel().ToNameLine->data = "463/7";
  home.driver->PushKey(kbEnter);
  Command(cmNodelistBrowse);
  EXPECT_EQ(panel().ToNameLine->data, "Bob Brown");
  EXPECT_EQ(panel().ToAddrLine->data, "2:463/7");
  EXPECT_EQ(Focused(), panel().SubjectLine);
  home.driver->PushKey(kbDown);
  home.driver->PushKey(kbEnter);
  Command(cmAddressBook);
  EXPECT_EQ(panel().ToNameLine->data, "Dan");
  EXPECT_EQ(panel().ToAddrLine->data, "2:3/4");
  EXPECT_EQ(Focused(), panel().SubjectLine);
  home.driver->PushKey(kbEnter);
  Command(cmRobotBook);
  EXPECT_EQ(panel().ToNameLine->data, "AreaFix");
  EXPECT_EQ(panel().ToAddrLine->data, "");
  EXPECT_EQ(Focused(), panel().ToAddrLine);  // a robot without an address: it is asked for
  home.driver->PushKey(kbEsc);
  Command(cmAddressBook);  // cancelled: the fields stay
  EXPECT_EQ(panel().ToNameLine->data, "AreaFix");
  Key(kbEsc);
  book.FreeAll();
  CloseRunNodelist();
}

TEST_F(HeaderFormTest, SubjectEnterChoosesOwnAddressAndEditWritesTheBody) {
  AreaItem& a = MakeArea("NETMAIL", kKindNetmail, 2);
  OpenArea(&a);
  ASSERT_NE(reader(), nullptr);
  AreaContext& ctx = reader()->Context;
  testing::PutFile(home / "reply.tpl", "@QUOTED Hello @TFNAME,\n@QUOTE\n");
  ctx.Profile->Template = home / "reply.tpl";
  Command(cmReply);
  ASSERT_TRUE(FormShownOn(panel()));
  home.driver->PushKey(kbEnter);  // the compose menu's first item: edit
  Key(kbEnter);
  EXPECT_EQ(ctx.OwnAkaIndex, 1);
  EXPECT_EQ(ctx.Header.OwnAddrText, "2:5020/1042");
  const std::string body = testing::GetFile(home / "velmora.msg");
  EXPECT_NE(body.find(" Hello Sender,\n S1> Text of message 1\n"), std::string::npos) << "<" << body << ">" << AddrToStr(ctx.Header.OrigAddr) << ctx.Profile->Template;
  EXPECT_NE(body.find(" * Origin: "), std::string::npos) << body;
  EXPECT_NE(body.find("(2:5020/1042)\n"), std::string::npos) << body;
  // Without an editor the reader is back on its message.
  EXPECT_FALSE(FormShownOn(panel()));
  EXPECT_EQ(reader()->Base->GetMsgNum(), 1);
}

TEST_F(HeaderFormTest, ReplyAreaThatCannotOpenChangesNothingAndEscGoesHome) {
  AreaItem& home_area = MakeArea("HOME.ECHO", kKindEcho, 5);
  AreaItem& other = MakeArea("OTHER.ECHO", kKindEcho, 2);
  AreaItem& broken = testing::AddArea(GlobalSetup().Areas, "BROKEN", kBaseJam, home / "no/such/dir/base");
  OpenArea(&home_area);
  ASSERT_NE(reader(), nullptr);
  Key(kbRight);
  Key(kbRight);
  ReaderWindow& r = *reader();
  ASSERT_EQ(r.Base->GetMsgNum(), 3);
  MsgBase* before = r.Base;
  EXPECT_FALSE(OpenReplyArea(r, broken));
  EXPECT_EQ(r.Base, before);
  EXPECT_EQ(r.Context.Base.get(), before);
  Key(kbRight);
  EXPECT_EQ(r.Base->GetMsgNum(), 4);
  Key(kbLeft);
  // A reply placed in another area, cancelled in the form: back home at the lastread.
  Command(cmReply);
  ASSERT_TRUE(FormShownOn(panel()));
  ASSERT_TRUE(OpenReplyArea(r, other));
  r.Context.Area = &other;
  Key(kbEsc);
  EXPECT_EQ(r.Context.Area, &home_area);
  EXPECT_EQ(r.Base->GetMsgNum(), 3);
  EXPECT_EQ(r.Context.Header.Subject, "Msg 3");
  EXPECT_EQ(r.title, "HOME.ECHO");
}

// A point's own address is never cut: the origin line carries all of it.
TEST_F(HeaderFormTest, PointAddressReachesTheOriginLine) {
  testing::SetAkas({"2:5020/1042.12345@fidonet"});
  OpenOneMessageEcho();
  Command(cmReply);
  ASSERT_TRUE(FormShownOn(panel()));
  EXPECT_EQ(panel().FromAddrLine->data, "2:5020/1042.12345");
  home.driver->PushKey(kbEnter);
  Key(kbEnter);
  const std::string body = testing::GetFile(home / "velmora.msg");
  EXPECT_NE(body.find(" * Origin: no origin (2:5020/1042.12345)\n"), std::string::npos) << body;
}

// A netmail from a point with a five-digit number, its bytes written from the published
// JAM layout: the reply goes to that point (not to its boss node 2:5020/1042) and is sent
// from the own address of its net.
TEST_F(HeaderFormTest, AReplyToAFiveDigitPointGoesToThatPoint) {
  AreaItem& a = testing::AddArea(GlobalSetup().Areas, "NETMAIL", kBaseJam, home / "NETMAIL");
  a.Kind = kKindNetmail;
  testing::HandJamMsg m;
  m.attribute = 0x02000000;  // MSG_TYPENET
  m.subfields = {{0, "2:5020/1042.12345"}, {1, "2:5020/1042"}, {2, "Pete Point"}, {3, "Sysop"},
                 {6, "Ping"}, {4, "2:5020/1042.12345 1a2b3c4d"}};
  m.text = "Hello\r";
  m.user_crc = JamNameCrc("sysop");
  testing::WriteHandJamBase(home / "NETMAIL", 1, {m}, 1);
  OpenArea(&a);
  ASSERT_NE(reader(), nullptr);
  AreaContext& ctx = reader()->Context;
  EXPECT_EQ(ctx.Header.OrigAddr, (FidoAddr{2, 5020, 1042, 12345}));
  testing::PutFile(home / "reply.tpl", "@QUOTED To @TADDR (@OADDR) from @CADDR\n");
  ctx.Profile->Template = home / "reply.tpl";
  Command(cmReply);
  ASSERT_TRUE(FormShownOn(panel()));
  EXPECT_EQ(panel().ToAddrLine->data, "2:5020/1042.12345");
  home.driver->PushKey(kbEnter);  // the compose menu's first item: edit
  Key(kbEnter);
  EXPECT_EQ(ctx.Header.OwnAddrText, "2:5020/1042");
  const std::string body = testing::GetFile(home / "velmora.msg");
  EXPECT_NE(body.find(" To 2:5020/1042.12345 (2:5020/1042.12345) from 2:5020/1042\n"), std::string::npos) << body;
}

// A first-run setup has one own address, empty: a reply must not be signed with the
// answered message's sender (its origin line, and the OADDRESS and MSGID made from it).
TEST_F(HeaderFormTest, AReplyWithoutAnOwnAddressClaimsNotTheSendersAddress) {
  testing::SetAkas({""});
  AreaItem& a = testing::AddArea(GlobalSetup().Areas, "ECHO", kBaseJam, home / "ECHO");
  a.Kind = kKindEcho;
  testing::HandJamMsg m;
  m.attribute = 0x01000000;  // MSG_TYPEECHO
  m.subfields = {{0, "2:5020/103"}, {2, "John Smith"}, {3, "All"}, {6, "Hi"}};
  m.text = "Hello\r";
  m.user_crc = JamNameCrc("all");
  testing::WriteHandJamBase(home / "ECHO", 1, {m}, 1);
  OpenArea(&a);
  ASSERT_NE(reader(), nullptr);
  EXPECT_EQ(reader()->Context.Header.OrigAddr, (FidoAddr{2, 5020, 103, 0}));
  Command(cmReply);
  ASSERT_TRUE(FormShownOn(panel()));
  EXPECT_EQ(panel().FromAddrLine->data, "");
  home.driver->PushKey(kbEnter);  // the compose menu's first item: edit
  Key(kbEnter);
  const std::string body = testing::GetFile(home / "velmora.msg");
  EXPECT_EQ(body.find("2:5020/103"), std::string::npos) << body;
  EXPECT_NE(body.find(" * Origin: no origin (" + AddrToStr(FidoAddr{}) + ")\n"), std::string::npos) << body;
}

// A reader tool with "@FILE" gets the shown text and, with flag 40h, its output is shown.
TEST_F(HeaderFormTest, ReaderToolGetsTheTextAndItsOutputIsShown) {
  OpenOneMessageEcho();
  constexpr uint16_t kF3 = 0x3D00;
  const std::string copy = home / "shown.txt";
  // The first "@FILE" is the file; the tool writes its answer over it.
  AddTool("cp @FILE " + copy + " && echo @OSUBJECT > " + home / "velmora.msg", kF3, kMacroReader | kMacroReloadFile);
  reader()->Context.Header.Subject = "it's $(x)";
  Key(kF3);
  EXPECT_EQ(testing::GetFile(copy), "Text of message 1\n");
  ASSERT_EQ(reader()->Context.TextLines->Count(), 1);
  EXPECT_EQ(reader()->Context.TextLines->Line(0), "it's $(x)");
}

// The reader rebuilt after editing runs the after-editing tools on the exchange file
// before it reads the text back.
TEST_F(HeaderFormTest, AfterEditingToolsRunBeforeTheTextIsReadBack) {
  ReaderWindow* first = &OpenOneMessageEcho();
  AreaContext& ctx = first->Context;
  testing::PutFile(home / "velmora.msg", "edited line\n");
  AddTool("echo @SUBJECT >> @FILE", 0, kMacroAfterEdit);
  ctx.Header.Subject = "a subject";
  auto* rebuilt = new ReaderWindow(ctx, kReaderRebuildEdited);
  TProgram::deskTop->Insert(rebuilt);
  TProgram::deskTop->Remove(first);
  delete first;
  ASSERT_EQ(reader(), rebuilt);
  ASSERT_EQ(ctx.TextLines->Count(), 2);
  EXPECT_EQ(ctx.TextLines->Line(0), "edited line");
  EXPECT_EQ(ctx.TextLines->Line(1), "a subject");
  EXPECT_EQ(ctx.ComposedBack, 1);
}

// Answering in another area: the picker chooses it, the header names it, and Esc in the
// form goes back home; Cancel in the picker changes nothing; a forward shows ToAddr in
// echomail and takes the subject of the forwarded message.
TEST_F(HeaderFormTest, ReplyElsewhereAndForwardPickTheArea) {
  AreaItem& homeArea = MakeArea("HOME.ECHO", kKindEcho, 3);
  AreaItem& other = MakeArea("OTHER.ECHO", kKindEcho, 2);
  OpenArea(&homeArea);
  ASSERT_NE(reader(), nullptr);
  ReaderWindow& r = *reader();
  home.driver->PushKey(kbDown);
  home.driver->PushKey(kbEnter);
  Command(cmReplyElsewhere);
  ASSERT_TRUE(FormShownOn(panel()));
  EXPECT_EQ(r.Context.Area, &other);
  EXPECT_EQ(r.Context.Header.AreaTag, "OTHER.ECHO");
  EXPECT_EQ(r.Context.Header.ReplyToNum, 0);
  EXPECT_EQ(r.Context.Header.AreaTotal, 3);
  EXPECT_EQ(r.title, "OTHER.ECHO");
  EXPECT_EQ(panel().ToNameLine->data, "Sender 1");
  Key(kbEsc);
  EXPECT_EQ(r.Context.Area, &homeArea);
  EXPECT_EQ(r.title, "HOME.ECHO");
  EXPECT_EQ(r.Base->GetMsgNum(), 1);
  home.driver->PushKey(kbEsc);
  Command(cmForward);
  EXPECT_FALSE(FormShownOn(panel()));
  EXPECT_EQ(r.Context.Area, &homeArea);
  home.driver->PushKey(kbEnter);
  Command(cmForward);
  ASSERT_TRUE(FormShownOn(panel()));
  EXPECT_TRUE(panel().ToAddrLine->GetState(sfVisible));
  EXPECT_EQ(panel().SubjectLine->data, "Msg 1");
  EXPECT_EQ(Focused(), panel().ToNameLine);
  Key(kbEsc);
  EXPECT_EQ(r.Base->GetMsgNum(), 1);
}

// A tool before editing that holds recorded keys plays them through the application.
TEST_F(HeaderFormTest, RecordedKeysOfAToolPlayThroughTheApplication) {
  ReaderWindow& r = OpenOneMessageEcho();
  auto keys = std::make_unique<LongIntList>();
  keys->Append(0x1E61);
  GlobalSetup().Lists.KeyMacros->Insert(new KeyMacro("keys", 0, kMacroBeforeEdit, std::move(keys)));
  RunEditTools(r.Context, kMacroBeforeEdit);
  TEvent e;
  home.app->GetEvent(e);
  EXPECT_EQ(e.what, evKeyDown);
  EXPECT_EQ(e.keyDown.keyCode, 0x1E61);
}

}  // namespace
}  // namespace velmora
