// The fidoconfig reader on the real husky files of the shared fixtures (copied into a
// scratch tree, their include paths pointed at the copies) and on small texts for the
// rules a real configuration relies on: includes, variables, continued lines, defaults.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tv/base/cp866.h"
#include "core/fileio.h"
#include "platform/temp_dir_testutil.h"
#include "setup/tosser_import.h"
#include "setup/tosser_testutil.h"

namespace velmora {
namespace {

using testing::GetFile;
using testing::PutFile;
using testing::TempDir;
using testutil::AreaRow;

// Runs the fidoconfig reader at two levels. ParseFidoConfig gets a text and the path it stands
// for, and fills a TosserConfig with areas, addresses and notes or gives an error.
// ImportTosserAreas gets a whole setup whose FastEchoPath names a scratch directory, and goes by
// file times to parse again or list the cached areas. Tests of the second kind build the tree with
// MakeHuskyTree, keep other configurations out with NoFallbacks, and call EndRun between two
// starts on the same SetupData.
const std::string kFixtures = std::string(VELMORA_SHARED_DIR) + "/fixtures/fidoconfig/";
constexpr time_t kT0 = 1700000000;  // a fixed file time (2023-11-14)

// The husky set (hpt_config_config with links, route and areas, or their .ru variants)
// in `dir`, includes pointing at the copies, every file at time kT0.
void MakeHuskyTree(const std::string& dir, const std::string& suffix) {
  std::string config = GetFile(kFixtures + "hpt_config_config" + suffix);
  const std::string from = "/home/username/fido/etc/";
  for (size_t at = config.find(from); at != std::string::npos; at = config.find(from, at)) {
    config.replace(at, from.size(), dir + "/");
    // Steps over the inserted directory and its slash, so the search goes on behind the new text
    // and can't match inside it.
    at += dir.size() + 1;
  }
  PutFile(dir + "/config", config);
  for (const char* name : {"links", "route", "areas"}) {
    PutFile(dir + "/" + name, GetFile(kFixtures + "hpt_config_" + name + suffix));
  }
  // Times are set after the last write, because writing a file gives it the current time.
  for (const char* name : {"config", "links", "route", "areas"}) testutil::SetFileTime(dir + "/" + name, kT0);
}

TosserImportHooks NoFallbacks() {
  TosserImportHooks hooks;
  // Emptied so that a result can come only from the scratch tree and not from a fidoconfig
  // elsewhere on the machine.
  hooks.FidoConfigFallbacks.clear();
  return hooks;
}

// Expected times go through GetPackedFileTime, so they are compared in the packed form that
// TosserCfgTime holds and not as the time_t that SetFileTime takes.
uint32_t PackedTime(const std::string& file) {
  uint32_t t = 0;
  EXPECT_TRUE(GetPackedFileTime(file, &t));
  return t;
}

TEST(FidoConfigImportTest, HuskyConfigGivesItsFourAreasItsAddressAndTheSysop) {
  const std::vector<AreaRow> want = {{"NETMAIL", kKindNetmail, kBaseSquish, "2:5020/9999.99"},
                                     {"BAD", kKindBadMail, kBaseSquish, "2:5020/9999.99"},
                                     {"DUPE", kKindDupes, kBaseSquish, "2:5020/9999.99"},
                                     {"PERSONAL.MAIL", kKindLocal, kBaseSquish, "2:5020/9999.99"}};
  for (const std::string suffix : {"", ".ru"}) {  // the .ru files differ in UTF-8 comments
    TempDir dir;
    MakeHuskyTree(dir.path(), suffix);
    SetupData s;
    testutil::FirstRunSetup(s);
    s.FastEchoPath = dir.path() + "/";
    EXPECT_TRUE(ImportTosserAreas(s, false, NoFallbacks())) << suffix;   // the first run
    EXPECT_EQ(testutil::Rows(s), want) << suffix;                       // no commented echo area
    EXPECT_EQ(testutil::Akas(s), std::vector<std::string>{"2:5020/9999.99"}) << suffix;  // not the links' aka
    EXPECT_EQ(ItemAt<MemberGroup>(*s.Lists.MemberGroups, 0).UserName, "Ivan Durak");
    EXPECT_EQ(s.ColorGroupSlots[6], "IVAN DURAK");
    EXPECT_EQ(s.Record.TosserCfgTime, PackedTime(dir / "config"));
    EXPECT_EQ(s.TosserIsFastEcho, 0);
    // Imported areas carry OwnDef 0, unlike an own area, which has 1. The path ends in the tag in
    // lower case.
    for (const AreaItem* a : s.Areas) {
      EXPECT_EQ(a->OwnDef, 0);
      EXPECT_EQ(a->Group, 'A');
      EXPECT_EQ(a->Path, "/home/username/fido/msgbase/" + LoStr(a->Tag));
    }
  }
}

TEST(FidoConfigImportTest, AChangedIncludeImportsAgainAndAnUnchangedOneListsTheCache) {
  TempDir dir;
  MakeHuskyTree(dir.path(), "");
  SetupData s;
  testutil::FirstRunSetup(s);
  s.FastEchoPath = dir.path() + "/";
  ASSERT_TRUE(ImportTosserAreas(s, false, NoFallbacks()));
  s.Areas.At(1).UudecodeMark = 77;  // the uudecode scan of BAD stopped at 77
  testutil::EndRun(s);

  // Second start, nothing changed: one time comparison, the cached areas.
  EXPECT_FALSE(ImportTosserAreas(s, false, NoFallbacks()));
  EXPECT_EQ(s.Areas.Count(), 4);
  testutil::EndRun(s);

  // Third start: only the included areas file changed.
  std::ofstream(dir / "areas", std::ios::app)
      << "EchoArea RU.NEW /home/username/fido/msgbase/ru.new -b jam -d \"New one\"\n";
  // An hour past kT0 makes the include the newest file, while config keeps its old time. A check
  // of the main file alone would miss the change.
  testutil::SetFileTime(dir / "areas", kT0 + 3600);
  // False although this start does import: the fifth area below shows that the new text was read.
  // So a false result doesn't mean that the cached list was used.
  EXPECT_FALSE(ImportTosserAreas(s, false, NoFallbacks()));
  ASSERT_EQ(s.Areas.Count(), 5);
  EXPECT_EQ(s.Areas.At(4).Tag, "RU.NEW");
  EXPECT_EQ(s.Areas.At(4).BaseType, kBaseJam);
  EXPECT_EQ(s.Areas.At(4).Description, "New one");
  EXPECT_EQ(s.Areas.At(1).UudecodeMark, 77);  // kept from the cached definition of BAD
  EXPECT_EQ(s.Record.TosserCfgTime, PackedTime(dir / "areas"));
}

// The 2015 documentation example: its seven addresses, and its 112 areas each with the
// address of its -a option (areas without one get the first address).
TEST(FidoConfigImportTest, DocumentationConfigGivesSevenAddressesAnd112Areas) {
  const std::string file = kFixtures + "fidoconf_doc_config.2015-b44e398";
  const std::string text = GetFile(file);
  TosserConfig cfg;
  std::string error;
  ASSERT_TRUE(ParseFidoConfig(text, file, cfg, error)) << error;
  const std::vector<std::string> addresses = {"2:2432/645", "44:4932/110", "21:499/976", "49:199/976",
                                              "54:490/976", "64:199/976",  "530:199/976"};
  EXPECT_EQ(cfg.Addresses, addresses);
  EXPECT_EQ(cfg.Sysop, "Matthias Tichy");

  // What each area line says, read here word by word.
  std::vector<std::pair<std::string, std::string>> lines;  // tag, -a address
  // A second, much simpler reader of the same text, so that the parser is checked against the file
  // itself. Splitting at whitespace is enough here, as only the tag and the -a address are wanted.
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    // Starts as the first address and is replaced when an -a option follows.
    std::string keyword, tag, word, address = addresses[0];
    words >> keyword >> tag;
    const std::string kw = UpStr(keyword);
    if (kw != "ECHOAREA" && kw != "NETMAILAREA" && kw != "BADAREA" && kw != "DUPEAREA" && kw != "LOCALAREA") continue;
    while (words >> word) {
      if (word == "-a") words >> address;
    }
    lines.emplace_back(UpStr(tag), address);
  }
  ASSERT_EQ(lines.size(), 112u);
  ASSERT_EQ(cfg.Areas.size(), 112u);
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(cfg.Areas[i].Tag, lines[i].first);
    // AkaIndex points into Addresses; comparing the address text checks the index and the order of
    // that list together.
    EXPECT_EQ(cfg.Addresses.at(cfg.Areas[i].AkaIndex), lines[i].second) << lines[i].first;
  }
  EXPECT_EQ(cfg.Areas[0].Tag, "NETMAILAREA");
  EXPECT_EQ(cfg.Areas[0].BaseType, kBaseMsgDir);  // -b msg
  EXPECT_EQ(cfg.Areas[1].BaseType, kBaseSquish);
  EXPECT_EQ(cfg.Areas[4].Description, "");        // -p 14, -dupeCheck and links passed over
}

TEST(FidoConfigImportTest, HeadConfigContinuesALineEndingInABackslash) {
  const std::string file = kFixtures + "fidoconf_doc_config.HEAD";
  TosserConfig cfg;
  std::string error;
  ASSERT_TRUE(ParseFidoConfig(GetFile(file), file, cfg, error)) << error;
  ASSERT_EQ(cfg.Areas.size(), 4u);  // the commented echo areas and their continuations stay out
  EXPECT_EQ(cfg.Areas[3].Tag, "PERSONAL.MAIL");
  EXPECT_EQ(cfg.Areas[3].Path, "/home/username/fido/msgbase/personal.mail");
  EXPECT_EQ(cfg.Areas[3].BaseType, kBaseSquish);
  EXPECT_EQ(cfg.Addresses, std::vector<std::string>{"2:5020/9999.99"});
}

// One input line and what it should yield. With imported false the loop stops after the area
// count, so the remaining fields are not read.
struct LineCase {
  std::string line;
  bool imported;
  std::string tag, path, description;
  int base;
  char group;
  int kind;
};

TEST(FidoConfigImportTest, AreaLineRules) {
  const std::string longDesc(300, 'x');
  // The -b words fido and passthrough both give kBaseMsgDir, the base of a line without -b. Only
  // passthrough in the place of the path, whatever its case, drops the area, as does a missing
  // path. An unclosed quote runs to the end of the line, so DupeArea D takes "-b jam" into its
  // description and keeps the default base.
  const LineCase cases[] = {
      {"EchoArea ru.test /m/ru.test", true, "RU.TEST", "/m/ru.test", "", kBaseMsgDir, 'A', kKindEcho},
      {"echoarea X /m/x -b Jam -g Z -d \"Two words\"", true, "X", "/m/x", "Two words", kBaseJam, 'Z', kKindEcho},
      {"ECHOAREA X /m/x -b fido", true, "X", "/m/x", "", kBaseMsgDir, 'A', kKindEcho},
      {"EchoArea X /m/x -b passthrough", true, "X", "/m/x", "", kBaseMsgDir, 'A', kKindEcho},
      {"EchoArea X passthrough -a 2:1/1", false, "", "", "", 0, 0, 0},
      {"EchoArea X Passthrough", false, "", "", "", 0, 0, 0},
      {"EchoArea X", false, "", "", "", 0, 0, 0},
      {"\tLocalArea\tL\t/m/l\t-b\tsquish", true, "L", "/m/l", "", kBaseSquish, 'A', kKindLocal},
      {"DupeArea D /m/d -d \"not closed -b jam", true, "D", "/m/d", "not closed -b jam", kBaseMsgDir, 'A', kKindDupes},
      {"EchoArea X \"/m/with blank\" -p 14 -dupecheck del 2:5020/1", true, "X", "/m/with blank", "", kBaseMsgDir, 'A', kKindEcho},
      {"EchoArea X /m/x -d \"" + longDesc + "\"", true, "X", "/m/x", longDesc, kBaseMsgDir, 'A', kKindEcho},
      {"# EchoArea X /m/x", false, "", "", "", 0, 0, 0},
      {"  ; EchoArea X /m/x", false, "", "", "", 0, 0, 0},
      {"FileArea X /m/x", false, "", "", "", 0, 0, 0},
  };
  for (const LineCase& c : cases) {
    TosserConfig cfg;
    std::string error;
    // Parsing succeeds for skipped lines too: a line that gives no area isn't an error. The path
    // needn't exist, as the text is passed in and no case has an include.
    ASSERT_TRUE(ParseFidoConfig(c.line + "\n", "/nowhere/config", cfg, error)) << c.line;
    ASSERT_EQ(cfg.Areas.size(), c.imported ? 1u : 0u) << c.line;
    if (!c.imported) continue;
    const TosserArea& a = cfg.Areas[0];
    EXPECT_EQ(a.Tag, c.tag) << c.line;
    EXPECT_EQ(a.Path, c.path) << c.line;
    EXPECT_EQ(a.Description, c.description) << c.line;
    EXPECT_EQ(a.BaseType, c.base) << c.line;
    EXPECT_EQ(a.Group, c.group) << c.line;
    EXPECT_EQ(a.Kind, c.kind) << c.line;
  }
}

TEST(FidoConfigImportTest, VariablesAreExpandedAndCommandsNeverRun) {
  TempDir dir;
  ::setenv("VELMORA_TEST_FIDO", "/srv/fido", 1);
  ::unsetenv("VELMORA_TEST_UNSET");
  // Would be created by the touch commands in area D if backquotes were run.
  const std::string ran = dir / "ran";
  // Lines take effect in order: A sees the first BASE and C the second. The new value is expanded
  // as it is set, so it becomes /var/msg/new and doesn't refer to itself. "set BASE" without a
  // value removes the name, after which [BASE] in E stays as written. B also shows an unset
  // environment name left alone inside quotes.
  const std::string text =
      "set BASE=/var/msg\n"
      "address 2:5020/1@fidonet\n"
      "EchoArea A [BASE]/a -d [VELMORA_TEST_FIDO]\n"
      "EchoArea B [VELMORA_TEST_FIDO]/echo/b -d \"[VELMORA_TEST_UNSET] and [BASE]\"\n"
      "set BASE=\"[BASE]/new\"\n"
      "EchoArea C [BASE]/c -a 2:5020/1.0\n"
      "EchoArea D `touch " + ran + "` -d `touch " + ran + "`\n"
      "set BASE\n"
      "EchoArea E [BASE]/e -a 3:1/2\n";
  TosserConfig cfg;
  std::string error;
  ASSERT_TRUE(ParseFidoConfig(text, dir / "config", cfg, error)) << error;
  ASSERT_EQ(cfg.Areas.size(), 5u);
  EXPECT_EQ(cfg.Areas[0].Path, "/var/msg/a");
  EXPECT_EQ(cfg.Areas[0].Description, "/srv/fido");
  EXPECT_EQ(cfg.Areas[1].Path, "/srv/fido/echo/b");
  EXPECT_EQ(cfg.Areas[1].Description, "[VELMORA_TEST_UNSET] and /var/msg");
  EXPECT_EQ(cfg.Areas[2].Path, "/var/msg/new/c");
  EXPECT_EQ(cfg.Areas[2].AkaIndex, 0);  // 2:5020/1.0 is the address of the ADDRESS line
  EXPECT_EQ(cfg.Areas[3].Path, "`touch");
  EXPECT_FALSE(std::filesystem::exists(ran));
  EXPECT_EQ(cfg.Areas[4].Path, "[BASE]/e");
  // The domain is cut from the ADDRESS line, and the -a address of E, which no ADDRESS line gave,
  // is added behind it.
  EXPECT_EQ(cfg.Addresses, (std::vector<std::string>{"2:5020/1", "3:1/2"}));
}

TEST(FidoConfigImportTest, ExpandEnvVarsKeepsSlashesAndUnknownNames) {
  ::setenv("VELMORA_TEST_FIDO", "C:\\FIDO", 1);
  std::string path = "[VELMORA_TEST_FIDO]/echo/tag";
  ExpandEnvVars(path);
  EXPECT_EQ(path, "C:\\FIDO/echo/tag");
  ::unsetenv("VELMORA_TEST_FIDO");
  path = "[VELMORA_TEST_FIDO]/echo/tag";
  ExpandEnvVars(path);
  EXPECT_EQ(path, "[VELMORA_TEST_FIDO]/echo/tag");
  // A value holding a bracketed name is not expanded again.
  std::string twice = "[A][A]";
  // The lookup given here stands in for the environment. It returns the bracketed name itself, so
  // scanning inserted text again would never end.
  ExpandEnvVars(twice, [](const std::string& n) { return n == "A" ? std::optional<std::string>("[A]") : std::nullopt; });
  EXPECT_EQ(twice, "[A][A]");
}

TEST(FidoConfigImportTest, IncludesAreRelativeToTheMainFileAndGuarded) {
  TempDir dir;
  std::filesystem::create_directory(dir / "sub");
  PutFile(dir / "config", "address 1:1/1\ninclude sub/one\nEchoArea MAIN /m/main\n");
  // Were the path taken from the including file's directory, this would look for sub/sub/two and
  // fail.
  PutFile(dir / "sub/one", "EchoArea ONE /m/one\ninclude sub/two\n");   // relative to the main file
  PutFile(dir / "sub/two", "EchoArea TWO /m/two\ninclude \"" + dir.path() + "/config\"\n");  // a cycle
  TosserConfig cfg;
  std::string error;
  ASSERT_TRUE(ParseFidoConfig(GetFile(dir / "config"), dir / "config", cfg, error)) << error;
  ASSERT_EQ(cfg.Areas.size(), 3u);
  // Included areas stand where the include line is, so ONE and its nested TWO come before MAIN.
  EXPECT_EQ(cfg.Areas[0].Tag, "ONE");
  EXPECT_EQ(cfg.Areas[1].Tag, "TWO");
  EXPECT_EQ(cfg.Areas[2].Tag, "MAIN");
  // Coming back to config only leaves a note: parsing still succeeds and MAIN isn't listed twice.
  ASSERT_EQ(cfg.Notes.size(), 1u);
  EXPECT_NE(cfg.Notes[0].find("include itself"), std::string::npos);

  // A missing include makes the configuration unusable; so does a chain deeper than 16.
  PutFile(dir / "config", "include gone\n");
  TosserConfig missing;
  EXPECT_FALSE(ParseFidoConfig(GetFile(dir / "config"), dir / "config", missing, error));
  EXPECT_NE(error.find(dir / "gone"), std::string::npos);
  for (int i = 0; i < 20; ++i) PutFile(dir / ("c" + std::to_string(i)), "include c" + std::to_string(i + 1) + "\n");
  // The chain ends in a real file, so the failure below comes from its depth (c0 to c20 are 21
  // files) and not from a missing include.
  PutFile(dir / "c20", "EchoArea DEEP /m/deep\n");
  TosserConfig deep;
  EXPECT_FALSE(ParseFidoConfig("include c0\n", dir / "config", deep, error));
  EXPECT_NE(error.find("deeper"), std::string::npos);
}

TEST(FidoConfigImportTest, AMissingIncludeListsTheCachedAreasAndSaysWhy) {
  TempDir dir;
  MakeHuskyTree(dir.path(), "");
  SetupData s;
  testutil::FirstRunSetup(s);
  s.FastEchoPath = dir.path() + "/";
  ASSERT_TRUE(ImportTosserAreas(s, false, NoFallbacks()));
  const uint32_t imported = s.Record.TosserCfgTime;
  testutil::EndRun(s);
  std::filesystem::remove(dir / "areas");
  // The new time makes config differ from the recorded one, so this start has a reason to parse it
  // again.
  testutil::SetFileTime(dir / "config", kT0 + 60);
  std::vector<std::string> lines;
  TosserImportHooks hooks = NoFallbacks();
  hooks.Report = [&](const std::string& l) { lines.push_back(l); };
  EXPECT_FALSE(ImportTosserAreas(s, false, hooks));
  EXPECT_EQ(s.Areas.Count(), 4);                 // the areas of the last import
  EXPECT_EQ(s.Record.TosserCfgTime, imported);   // so the next start tries again
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(dir / "areas"), std::string::npos);
}

}  // namespace
}  // namespace velmora
