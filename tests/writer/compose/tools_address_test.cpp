// The tool runner and own addresses: a tool command line over a message with hostile
// header fields hands each value to the probe program as one argument and creates no
// file; "@FILE" in any case; the directory change; the tools around editing; the best
// own address, whole point addresses, GetOwnAddress and the menu's hot keys.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/ui/runcommand.h"
#include "platform/paths.h"
#include "platform/temp_dir_testutil.h"
#include "setup/startup.h"
#include "reader/own_aka_choice.h"
#include "tv/menu.h"
#include "writer/compose/compose_testutil.h"
#include "writer/compose/exchange_file.h"
#include "reader/own_address.h"
#include "writer/compose/own_address.h"
#include "writer/compose/tool_runner.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

class ToolTest : public ::testing::Test, public testing::ComposeFixture {
 protected:
  void SetUp() override {
    start = CurrentDirectory();
    ::velmora::TempDir = dir.path() + "/";
  }
  void TearDown() override { (void)ChangeDirectory(start); }
  // Runs the line with the probe's output going to a file; the arguments it printed.
  std::string RunProbe(const std::string& args) {
    const std::string out = dir / "probe.out";
    RunToolCommand(&ctx, std::string(PRINT_ARGS) + " " + args + " > " + QuoteForShell(out), ExchangeFileName());
    return testing::GetFile(out);
  }
  testing::TempDir dir;
  std::string start;
};

TEST_F(ToolTest, HostileValuesReachTheToolAsOneArgumentEach) {
  const std::string marker = dir / "created";
  const std::string hostile[] = {
      "$(touch " + marker + ")", "`touch " + marker + "`", "x; touch " + marker,
      "it's; touch " + marker,   "a\rb",                      "line\ntouch " + marker,
      "@INCLUDE /etc/passwd",    "@FORCETO Evil",
  };
  for (const std::string& value : hostile) {
    ctx.Header.FromName = value;
    ctx.Header.ToName = value;
    ctx.Header.Subject = value;
    EXPECT_EQ(RunProbe("@ONAME @DNAME @OSUBJECT"), "[" + value + "]\n[" + value + "]\n[" + value + "]\n") << value;
    EXPECT_FALSE(fs::exists(marker)) << value;
  }
  // A NUL ends the value where it stands; the rest of the line is untouched.
  ctx.Header.Subject = std::string("ab\0$(touch ", 11) + marker + ")";
  EXPECT_EQ(RunProbe("@OSUBJECT tail"), "[ab]\n[tail]\n");
  EXPECT_FALSE(fs::exists(marker));
  // An empty value is still one argument.
  ctx.Header.Subject.clear();
  EXPECT_EQ(RunProbe("@OSUBJECT tail"), "[]\n[tail]\n");
}

TEST_F(ToolTest, FileTokenHeaderCopyAndDirectory) {
  ctx.Header.Subject = "now";
  ctx.OrigHeader.Subject = "before";
  EXPECT_EQ(PrepareToolCommand(&ctx, "edit @file @OSUBJECT", "/t/velmora.msg"), "edit '/t/velmora.msg' 'now'");
  EXPECT_EQ(ctx.OrigHeader.Subject, "now");
  EXPECT_EQ(PrepareToolCommand(nullptr, "run @FILE @SUBJECT", "/t/x"), "run '/t/x' @SUBJECT");
  fs::create_directories(dir / "bin");
  EXPECT_EQ(ToolDirectory(dir / "bin/tool -x"), dir / "bin");
  EXPECT_EQ(ToolDirectory("tool " + dir / "missing/x"), "");
  EXPECT_EQ(ToolDirectory("tool"), "");
  EXPECT_EQ(ToolCommandText("cp @FILE /tmp$$Copy the text"), "cp @FILE /tmp");
}

TEST_F(ToolTest, ToolsBeforeEditingRunInOrderAndKeysPlay) {
  TextLineCollection body(5, 5);
  body.Insert(NewStr(" JS> quoted"));
  ASSERT_TRUE(WriteExchangeFile(body));
  auto& macros = GlobalSetup().Lists.KeyMacros;
  macros->FreeAll();
  macros->Insert(new KeyMacro("cp @FILE " + dir / "copy1", 0, kMacroBeforeEdit, nullptr));
  macros->Insert(new KeyMacro("cp @FILE " + dir / "after", 0, kMacroAfterEdit, nullptr));
  auto keys = std::make_unique<LongIntList>();
  keys->Append(0x1E61);
  macros->Insert(new KeyMacro("keys", 0, kMacroBeforeEdit, std::move(keys)));
  const LongIntList* played = nullptr;
  SetMacroPlaybackStarter([&](const LongIntList* k) { played = k; });
  RunEditTools(ctx, kMacroBeforeEdit);
  SetMacroPlaybackStarter(nullptr);
  EXPECT_EQ(testing::GetFile(dir / "copy1"), " JS> quoted\n");
  EXPECT_FALSE(fs::exists(dir / "after"));
  ASSERT_NE(played, nullptr);
  EXPECT_EQ(played->Value(0), 0x1E61);
  EXPECT_EQ(CurrentDirectory(), start);
  macros->FreeAll();
}

// The form's own-address choice goes through the scorer the copy operation uses too:
// a point's entry and an entry with a domain count by their 4D address.
TEST(OwnAddress, BestChoiceForTheDestination) {
  testing::ComposeFixture f;
  testing::SetAkas({"2:463/5.1", "2:5020/1042.12345@fidonet", "2:463/7"});
  const TCollection& akas = *GlobalSetup().Lists.Akas;
  EXPECT_EQ(BestOwnAka(FidoAddr{2, 5020, 77, 0}, akas, 0), 1);
  EXPECT_EQ(BestOwnAka(FidoAddr{2, 463, 9, 0}, akas, 2), 2);  // equal scores: the current one stays
  EXPECT_EQ(BestOwnAka(FidoAddr{2, 463, 9, 0}, akas, 1), 0);
  FidoAddr point{};
  ASSERT_TRUE(ParseFullAddress("2:5020/1042.12345", FidoAddr{}, point));
  EXPECT_EQ(point, (FidoAddr{2, 5020, 1042, 12345}));
  ASSERT_TRUE(ParseFullAddress(".12", FidoAddr{2, 5020, 1042, 0}, point));
  EXPECT_EQ(point, (FidoAddr{2, 5020, 1042, 12}));
  EXPECT_EQ(OwnAddressText(" 2:5020/1042.12345@fidonet "), "2:5020/1042.12345");
}

// Route masks: a part given as "*" (or 0, or left out after "/") matches anything there,
// so "2:*" covers zone 2 and "2:5020/*" net 5020; "2:5020" names node 5020 of net 5020,
// as when it is typed as an address. Blanks around the entries of a list do not count.
TEST(OwnAddress, RouteMaskScores) {
  const struct {
    const char* masks;
    const char* dest;
    bool strict;
    int score;
  } cases[] = {
      {"2:*", "2:5020/1042", true, 2},
      {"2:*", "1:5020/1042", true, 0},
      {"2:5020/*", "2:5020/1042", true, 3},
      {"2:5020/*", "2:463/1042", true, 0},
      {"2:5020/", "2:5020/1042", true, 3},
      {"2:5020/1042.*", "2:5020/1042.12345", true, 4},
      {"2:5020", "2:5020/1042", true, 0},
      {"2:5020", "2:5020/5020", true, 4},
      {"1:*;2:5020/*", "2:5020/9", true, 3},
      {"1:*, 2:463/*, 2:5020/*", "2:5020/9", true, 3},
      {"1:*, 2:463/*", "2:5020/9", true, 0},
      {"", "2:5020/9", true, 1},
      {"*", "2:5020/9", true, 1},
      {"2:5020/1042", "2:5020/1042", false, 4},
      {"2:5020/1042.12345@fidonet", "2:5020/9", false, 3},
      {"2:463/1", "2:5020/9", false, 2},
      {"1:463/1", "2:5020/9", false, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AkaMatchScore(c.masks, c.dest, c.strict), c.score)
        << '"' << c.masks << "\" to " << c.dest << (c.strict ? " strict" : "");
  }
  // The first own address has a mask: every entry is scored by its mask.
  testing::ComposeFixture f;
  testing::SetAkas({"2:463/5", "2:5020/1042.12345", "1:1/1"}, {"2:463/*", "2:5020/*, 2:5030/*", "1:*"});
  const TCollection& akas = *GlobalSetup().Lists.Akas;
  EXPECT_EQ(BestOwnAka(FidoAddr{2, 5030, 7, 0}, akas, 0), 1);
  EXPECT_EQ(BestOwnAka(FidoAddr{1, 2, 3, 0}, akas, 0), 2);
  EXPECT_EQ(BestOwnAka(FidoAddr{2, 463, 9, 0}, akas, 2), 0);
  EXPECT_EQ(BestOwnAka(FidoAddr{3, 1, 1, 0}, akas, 2), 2);  // no mask fits: the current one
}

TEST(OwnAddress, GetOwnAddressAndMenu) {
  testing::ComposeFixture f;
  testing::SetAkas({"2:5020/1", "2:5020/1042.12345@fidonet"});
  f.area->AkaIndex = 3;
  EXPECT_EQ(GetOwnAddress(f.ctx), "2:5020/1");
  f.area->AkaIndex = 1;
  EXPECT_EQ(GetOwnAddress(f.ctx), "2:5020/1042.12345");
  f.area->Kind = kKindNetmail;
  f.ctx.OwnAkaIndex = 0;
  EXPECT_EQ(GetOwnAddress(f.ctx), "2:5020/1");
  f.ctx.Header.Kind = kKindEcho;
  EXPECT_FALSE(ChooseOwnAka(f.ctx));
  std::vector<std::string> eleven;
  for (int i = 1; i <= 11; ++i) eleven.push_back("2:5020/" + std::to_string(i));
  testing::SetAkas(eleven);
  std::unique_ptr<TMenu> menu(OwnAkaMenu(*GlobalSetup().Lists.Akas));
  std::string keys;
  for (TMenuItem* item = menu->items; item != nullptr; item = item->next) keys += item->name.substr(2, 1);
  EXPECT_EQ(keys, "12345678901");
  EXPECT_EQ(menu->items->param, "2:5020/1");
}

}  // namespace
}  // namespace velmora
