// The text form of the setup as written: a small setup against a text written by hand
// from the table of lines (sections, separators, field order, the Colors and Palette
// lines, the AreaDef words), and the quoting of the values that would not read back.
#include <gtest/gtest.h>

#include "setup/setup_items.h"
#include "setup/text_config.h"
#include "setup/text_config_fields.h"
#include "setup/setup_samples_testutil.h"

namespace velmora {
namespace {

// Pins the written form of the setup from two sides. The first test exports the sample filled by
// SmallSetup and compares the result with this text as one string, so a lost blank, an extra empty
// line or a changed order fails it. The second needs no setup: it sends single values through the
// three quoting functions and each result back through the matching reader, which keeps writer and
// reader in step. Where one long line is split over two literals here, the text itself has no line
// break.
constexpr char kSmallExport[] =
    "--- [General]--------------------------------------------- \n"
    "\n"
    "UserName Ivan Durak\n"
    "Aka 2:5020/9999,/fido/uplink.lst,secret\n"
    "Aka 2:5020/9999.1,,\n"
    "\n"
    "AkaMatch 2:* 2:5020/9999\n"
    "\n"
    "NodePath /FIDO/NODELIST\n"
    "NodeList nodelist.*\n"
    "MsgBasePath /fido/hudson\n"
    "\n"
    "MemberGroup Default,0\n"
    " UserName Ivan Durak\n"
    " OutputFile /home/u/output\n"
    " Template /home/u/default.tpl\n"
    " TagLine \n"
    " TearLine @ver\n"
    " Origin no origin\n"
    "EndGroup \n"
    "MemberGroup Work,1\n"
    " UserName I. Durak\n"
    " OutputFile /home/u/work.out\n"
    " Template /home/u/work.tpl\n"
    " TagLine \n"
    " TearLine @ver\n"
    " Origin Work node\n"
    " Member WORK.*\n"
    "EndGroup \n"
    "\n"
    "Archive /fido/arc,zip -j,unzip -o\n"
    "FastEchoPath /etc/fido/\n"
    "Interface 32\n"
    "Confirmation 1\n"
    "Extern mc,17408,1,7181 283 \n"
    "Extern /usr/bin/tool,0,128\n"
    "InComeFlag /fido/in.flg\n"
    "OutComeFlag \n"
    "\n"
    "\n"
    "--- [Panel]----------------------------------------------- \n"
    "\n"
    "PanelPos 1, 2, 79, 24\n"
    "ColorGroup RU.*\n"
    "ColorGroup \n"
    "ColorGroup \n"
    "ColorGroup \n"
    "ColorGroup \n"
    "SortGroup ABC\n"
    "QuickArea NETMAIL,1\n"
    "QuickArea RU.GENERAL,3\n"
    "\n"
    "LeftPanel  27 6 4 2 19 2 4 2, 1236, 1,*\n"
    "RightPanel  27 6 4 2 19 2 4 2, 1234, 1,\n"
    "PlaceCenter 39\n"
    "NumberPanel 2\n"
    "NewMsgMark *\n"
    "PersonalMsgMark +\n"
    "\n"
    "--- [Viewer]---------------------------------------------- \n"
    "\n"
    "WhoTo All\n"
    "CarbonCopy CC.AREA,3\n"
    "LineUnderHeder 1:65\n"
    "ViewerOptions 9\n"
    "CrossPostText Crossposted to %s\n"
    "ViewerGate 2:5020/1\n"
    "ViewerPos 0, 0, 0, 0\n"
    "SoundOptions 16, 0, 0, 0, 0, 0, 0, 0, 0, 600, 28\n"
    "Users Ivan Durak, 1\n"
    "AddressMacro iv,Ivan Durak,2:5020/9999,Hello\n"
    "Origin My node\n"
    "Tagline Take it easy\n"
    "Template /home/u/std.tpl  \"Standard\"\n"
    "Kludge MSGID\n"
    "Kludge PID\n"
    "RobotName AreaFix,\n"
    "\n"
    "--- [Editor]---------------------------------------------- \n"
    "\n"
    "Paragraph 0,77,0\n"
    "EditorPos 0, 0, 0, 0\n"
    "EditCompletion \"hw\" \"hello world\"\n"
    "EditMacro 15104 \"Best regards\"\n"
    "EditOptions 3\n"
    "TabSize 8\n"
    "ImportBegin --@file--\n"
    "ImportEnd --@file--\n"
    "\n"
    "--- [MsgList]--------------------------------------------- \n"
    "\n"
    "MsgsPos 0, 0, 0, 0\n"
    "MsgOptions 0\n"
    "MsgDateSize 0\n"
    "ShowMsgHead 0\n"
    "MsgMark *\n"
    "MsgColorGroup IVAN DURAK\n"
    "MsgColorGroup \n"
    "MsgColorGroup \n"
    "MsgColorGroup \n"
    "MsgColorGroup \n"
    "\n"
    "--- [Colors]---------------------------------------------- \n"
    "\n"
    "Colors 717078742028240E7078742028247E3F7F7A02137F3E213F707F7A1313707F7F7F7A131370707F7E8F8B9F788E"
    "70787F7E0F9F0E9F793131300F3F318F9E8E30383E0F\n"
    "       070E878F8F8B8FF0877F070F878F8B8FF0878F8E303E1E1D1E4F7F1B1B301E3E0F0E0F0B081F9F1A083FF33B878F8B"
    "8FF087708B8E8C8F8EAC218E002D31593DAC2142\n"
    "       3FF502E5373F3A1313303E1E2C503F368A828E8C8983898A8B8C8D8E8F3F8EAB216A3F000014316A83828D9E8E8C89"
    "0731593D8F8F8E3F8202E48B843FE93BAB217E\n"
    "Palette 0 0 0 0 0 42 0 42 0 0 42 42 42 0 0 42 0 42 42 21 0 42 42 42 21 21 21 21 21 63 21 63 21 21 63 "
    "63 63 21 21 63 21 63 63 63 21 63 63 63 \n"
    "\n"
    "--- [Areadefs]-------------------------------------------- \n"
    "\n"
    "AreaDef NETMAIL \"Netmail\" N NETMAIL FIDO /fido/netmail 2:5020/9999\n"
    "AreaDef RU.GENERAL \"Russian general\" R ECHO JAM /fido/jam/rugeneral 2:5020/9999.1\n"
    "AreaDef LOCAL.H \"Local hudson\" L LOCAL HUDSON 5 \n"
    "\n"
    "--- [Xlat]------------------------------------------------ \n"
    "\n"
    "XlatPath /home/u/xlt\n"
    "XlatExport CP866\n"
    "XlatImport KOI8-R\n"
    "XlatLocalSet CP866\n"
    "XlatCharSet KOI8-R CP866 koi2alt.xlt\n";

// Blanks at line ends are part of the format, as in "EndGroup " or "OutComeFlag ", where an empty
// value still gets its key and separator. ColorGroup is written five times although one slot is
// filled, because a slot is known by its position. The Colors block holds 200 bytes as 400 hex
// digits in lines of 134, 134 and 132.
TEST(TextConfigExportTest, SmallSetupGivesTheTextOfTheLineTable) {
  SetupData s;
  testutil::SmallSetup(s);
  EXPECT_EQ(ExportTextSetupText(s), kSmallExport);
}

// Quotes are added only where the reader of that position would otherwise lose something, so one
// value can need them in one form and not in another.
TEST(TextConfigFieldsTest, ValuesAreQuotedOnlyWhereTheyWouldNotReadBack) {
  using namespace text_fields;
  struct Case {
    // The columns are the value, then its form as a field between commas, as a word between blanks
    // and as the rest of a line. A comma matters only to the first and an inner blank only to the
    // second. Blanks or tabs at either end and inner quotes force quoting in all three, with inner
    // quotes doubled. An empty value needs "" only as a word, where nothing else would mark its
    // place. Backslashes are plain characters.
    std::string value, comma, blank, whole;
  } cases[] = {
      {"plain text", "plain text", "\"plain text\"", "plain text"},
      {"a,b", "\"a,b\"", "a,b", "a,b"},
      {"say \"hi\"", "\"say \"\"hi\"\"\"", "\"say \"\"hi\"\"\"", "\"say \"\"hi\"\"\""},
      {" lead", "\" lead\"", "\" lead\"", "\" lead\""},
      {"trail\t", "\"trail\t\"", "\"trail\t\"", "\"trail\t\""},
      {"", "", "\"\"", ""},
      {"C:\\FIDO\\X", "C:\\FIDO\\X", "C:\\FIDO\\X", "C:\\FIDO\\X"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CommaField(c.value), c.comma) << c.value;
    EXPECT_EQ(BlankWord(c.value), c.blank) << c.value;
    EXPECT_EQ(WholeValue(c.value), c.whole) << c.value;
    // Each form reads back as the value.
    EXPECT_EQ(Field(SplitFields(c.comma + ",next"), 1), c.value) << c.value;
    // The text added after the word shows that reading stops at the right blank. The string has a
    // name because the view below points into it and must not outlive it.
    const std::string words = c.blank + " next";
    std::string_view line = words;
    // TakeToken takes the view by reference and moves it past the word it returns.
    EXPECT_EQ(TakeToken(line), c.value) << c.value;
    EXPECT_EQ(ReadWholeValue(c.whole), c.value) << c.value;
  }
  // Plain forms of older files keep what they hold.
  EXPECT_EQ(SplitFields("\"quoted\" and more,2"), (std::vector<std::string>{"\"quoted\" and more", "2"}));
  // Blanks around a field are dropped, a comma inside quotes does not split, and two commas in a
  // row give an empty field, so four fields come back.
  EXPECT_EQ(SplitFields(" a , \"b,c\" ,, d"), (std::vector<std::string>{"a", "b,c", "", "d"}));
  // Quotes that do not open the value are ordinary text and stay.
  EXPECT_EQ(ReadWholeValue("He said \"hi\""), "He said \"hi\"");
  // Without a closing quote the word runs to the end of the line, blanks included, and leaves
  // nothing behind.
  std::string_view open = "\"not closed at all";
  EXPECT_EQ(TakeToken(open), "not closed at all");
  EXPECT_TRUE(open.empty());
}

}  // namespace
}  // namespace velmora
