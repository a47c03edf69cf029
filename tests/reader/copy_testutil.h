// The scene of the copy tests: the run's setup with two own addresses, FastEcho's list
// directory and an OutComeFlag, a *.MSG echo source area holding one hand-built message
// as a tosser leaves it, target areas made on demand, and reading a copy back.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "msgbase/factory.h"
#include "msgbase/msgdir_testutil.h"
#include "reader/copy_one_msg.h"
#include "reader/reader_window.h"
#include "setup/setup_items.h"
#include "shell/area_context.h"
#include "shell/area_open.h"
#include "shell/area_testutil.h"
#include "shell/commands.h"
#include "shell/shell_testutil.h"

namespace velmora::testing {

namespace fs = std::filesystem;

inline const std::string kParagraph = [] {
  std::string p;
  while (p.size() < 300) p += "word" + std::to_string(p.size()) + " ";
  return p;
}();

// The source text, as a tosser left it in a *.MSG file.
inline std::string SourceText() {
  return std::string("\x01" "INTL 2:5020/9 2:5020/1\r\x01" "FMPT 7\r\x01" "TOPT 3\r") +
         "\x01MSGID: 2:5020/1.7 12345678\r\x01REPLY: 2:5020/2 87654321\r\x01PID: Other 1.0\r"
         "\x01" "FLAGS IMM\r"
         "\x01" "CHRS: CP866 2\r\x01" "AREA:WRONG.PLACE\r"
         "\x8D\xA0\xE8 \x8D\xAE\xA2\xEB\xA9 text\r" + kParagraph + "\r"
         " * Origin: Forwarded station (2:5020/77)\r"
         "--- tear\r"
         " * Origin: No paren here\r"
         "SEEN-BY: 5020/1 5020/2\r\x01PATH: 5020/1\r\x01Via 2:5020/1 @20261227\r" +
         std::string("\0JUNK AFTER THE END\r", 20);
}

// The lines every target keeps, in order, after the kludges it rewrites.
inline const std::vector<std::string> kBodyLines = {
    "\x8D\xA0\xE8 \x8D\xAE\xA2\xEB\xA9 text", kParagraph,
    " * Origin: Forwarded station (2:5020/77)", "--- tear"};

class CopyScene : public ::testing::Test {
 public:
  void SetUp() override {
    InstallReader();
    home.Open();
    InstallReader();
    GlobalSetup().Lists.Akas->FreeAll();
    GlobalSetup().Lists.Akas->Insert(new AkaRecord("2:5020/1", 0, "", "", ""));
    GlobalSetup().Lists.Akas->Insert(new AkaRecord("2:450/5.3", 1, "", "", ""));
    GlobalSetup().Record.MsgBasePath = home / "mb";
    GlobalSetup().Record.OutComeFlag = home / "out.flg";
    GlobalSetup().TosserIsFastEcho = 1;
    fs::create_directories(home / "mb");
    fs::create_directories(home / "src");
    src = &AddArea(GlobalSetup().Areas, "SRC.MSG", kBaseMsgDir, home / "src");
    src->Kind = kKindEcho;
    // Private, Sent, Received; to 450/10 from 450/1 (zone 2 by default).
    PutFile(home / "src/1.msg", ForeignMsg("Ivan", "All", SourceText(), 0x000D));
    ExitCode = 0;
  }
  void TearDown() override {
    AreaContext* ctx = Context();
    if (ctx != nullptr && ctx->ReaderWin != nullptr) {
      TWindow* w = ctx->ReaderWin;
      TProgram::deskTop->Remove(w);
      delete w;
    }
    SetAreaViewerOpener(nullptr);
  }
  // An area of a new base: JAM and Squish files named after the tag, a *.MSG directory
  // of its own, a Hudson board (type kBaseHudson + board) of the one Hudson directory.
  AreaItem& Target(const std::string& tag, uint8_t type, uint8_t kind) {
    std::string path = type == kBaseJam || type == kBaseSquish ? home / tag : home / tag + "/";
    if (type >= kBaseHudson) path = HudsonDir();
    if (type == kBaseMsgDir || type >= kBaseHudson) fs::create_directories(path);
    AreaItem& a = AddArea(GlobalSetup().Areas, tag, type, path);
    a.Kind = kind;
    a.Total = 0;
    a.UnreadCount = 0;
    a.AkaIndex = kind == kKindEcho ? 1 : 0;
    return a;
  }
  AreaContext* Context() {
    AreaContext* ctx = nullptr;
    return FindAreaContext("SRC.MSG", ctx) ? ctx : nullptr;
  }
  AreaContext& OpenSource() {
    OpenArea(src);
    EXPECT_NE(Context(), nullptr);
    return *Context();
  }
  std::string HudsonDir() const { return home / "hudson/"; }
  // Message `n` of an area as our own reader takes it (kLast: its highest).
  static constexpr int32_t kLast = -2;
  SourceMsg Read(const AreaItem& a, int32_t n) {
    SourceMsg m;
    std::unique_ptr<MsgBase> b;
    EXPECT_TRUE(OpenMsgBase(AreaBaseSpecForTest(a), b));
    if (!b) return m;
    b->SeekMsg(n);
    if (b->MsgFound() && (n == kLast || b->GetMsgNum() == n)) ReadSourceMsg(*b, m);
    CloseMsgBase(b);
    return m;
  }

  ShellHome home;
  AreaItem* src = nullptr;
};

inline std::vector<std::string> Kludges(const SourceMsg& m, std::string_view name) {
  std::vector<std::string> out;
  for (const std::string& l : m.Lines)
    if (l.size() > name.size() && l[0] == '\x01' && l.compare(1, name.size(), name) == 0) out.push_back(l);
  return out;
}

}  // namespace velmora::testing
