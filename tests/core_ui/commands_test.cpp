// The command codes: every code outside the dialog-local ones means one thing only, and
// the numbers other programs' stored files and the windows rely on stay where they are.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "shell/commands.h"

namespace velmora {
namespace {

struct NamedCode {
  const char* name;
  uint16_t code;
};

#define NAMED_CODE(name, number) NamedCode{#name, name},

// Every code whose number must mean one thing only: the library's commands and
// broadcasts, the program's widget codes and the program's own commands, read from the
// tables the headers declare them from.
const std::vector<NamedCode>& UniqueCodes() {
  static const std::vector<NamedCode> codes = {
      VELMORA_TV_COMMANDS(NAMED_CODE) VELMORA_UI_COMMANDS(NAMED_CODE)
          VELMORA_COMMANDS(NAMED_CODE)};
  return codes;
}

// The names that share a number, "a = b" per clash.
std::vector<std::string> Clashes(const std::vector<NamedCode>& codes) {
  std::map<uint16_t, std::string> seen;
  std::vector<std::string> clashes;
  for (const NamedCode& c : codes) {
    auto [it, fresh] = seen.emplace(c.code, c.name);
    if (!fresh) clashes.push_back(std::string(c.name) + " = " + it->second);
  }
  return clashes;
}

TEST(CommandCodes, NoTwoCommandsShareANumber) {
  EXPECT_THAT(Clashes(UniqueCodes()), ::testing::IsEmpty());
  // The broadcasts among one dialog's controls differ among themselves.
  const std::vector<NamedCode> broadcasts = {VELMORA_TV_CONTROL_BROADCASTS(NAMED_CODE)};
  EXPECT_THAT(Clashes(broadcasts), ::testing::IsEmpty());
  // No program code lands inside the user tools' range.
  for (const NamedCode& c : UniqueCodes())
    if (c.code > cmUserTool && c.code < cmUserToolLast) ADD_FAILURE() << c.name;
}

TEST(CommandCodes, TheTablesHoldEveryPartsCodes) {
  // A name taken out of a table would escape the clash check; these stay in it.
  std::set<std::string> names;
  for (const NamedCode& c : UniqueCodes()) names.insert(c.name);
  for (const char* name : {"cmQuit", "cmMainMenu", "cmListInsertAlt", "cmDisposeView",
                           "cmCharFocused", "cmParagraphSetup", "cmAutosaveTick",
                           "cmAddNodelist", "cmPackArea", "cmAddRecipientToBook"})
    EXPECT_TRUE(names.count(name)) << name;
  // The clash check sees a planted clash.
  EXPECT_THAT(Clashes({{"cmA", 5}, {"cmB", 6}, {"cmC", 5}}), ::testing::ElementsAre("cmC = cmA"));
}

TEST(CommandCodes, TheNumbersOthersRelyOnStayPut) {
  // Stored menus, the status line and the windows' messages carry these numbers.
  EXPECT_EQ(cmMenu, 3);
  EXPECT_EQ(cmDisposeView, 114);
  EXPECT_EQ(cmMsgComposed, 210);
  EXPECT_EQ(cmMainMenu, 2000);
  EXPECT_EQ(cmGetTitle, 2025);
  EXPECT_EQ(cmUserTool, 2400);
  EXPECT_EQ(cmUserToolLast, 2500);
  // The dialog-local codes repeat numbers on purpose.
  EXPECT_EQ(cmImportColors, cmMainMenu);
  EXPECT_EQ(cmInsertAtFocus, cmColourFocused);
  EXPECT_EQ(cmVgaDefault, cmMinesweeper);
  EXPECT_EQ(cmXlatNew, cmNew);
  EXPECT_EQ(cmChooseItem, cmPrev);
  EXPECT_EQ(cmUnchooseItem, cmNext);
}

}  // namespace
}  // namespace velmora
