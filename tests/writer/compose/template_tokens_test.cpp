// Template tokens: every token in either case, the gated "@TFNAME", "@ASSIGN" and "@PAD",
// EvalPadExpr over its defined cases and the inputs that had no result, and values that
// hold tokens of their own, which are never expanded again.
#include <gtest/gtest.h>

#include "core/datetime.h"
#include "writer/compose/compose_testutil.h"
#include "writer/compose/template_tokens.h"

namespace velmora {
namespace {

// Runs template lines through ExpandTemplateTokens, ExpandTokens and EvalPadExpr and compares the
// results with literal text. SetUp gives the header and the original header of one shared context
// different names, addresses and areas, so a token that reads the wrong header shows up as a wrong
// string. A test changes single fields of that context and then calls Expand; the fixture is built
// anew for each test, so such a change does not reach the next one.
class TokenTest : public ::testing::Test, public testing::ComposeFixture {
 protected:
  void SetUp() override {
    MsgHeaderInfo& h = ctx.Header;
    h.ToName = "John Smith";
    h.Subject = "Re: news";
    h.DestAddr = FidoAddr{2, 5020, 77, 3};
    h.AreaDescr = "Test echo";
    h.AreaTag = "TEST.ECHO";
    MsgHeaderInfo& o = ctx.OrigHeader;
    o.ToName = "Jane Doe";
    o.DestAddr = FidoAddr{2, 5020, 1, 0};
    o.FromName = "Bob Brown";
    o.OrigAddr = FidoAddr{2, 463, 5, 0};
    o.DateText = "27 Dec 26";
    o.TimeText = "10:00:00";
    o.AreaDescr = "Old echo";
    o.AreaTag = "OLD.ECHO";
    o.Subject = "news";
  }
  // The line comes by value because ExpandTemplateTokens rewrites its argument in place; the
  // changed copy is the result.
  std::string Expand(std::string line) {
    ExpandTemplateTokens(&ctx, line);
    return line;
  }
};

TEST_F(TokenTest, EveryTokenInEitherCase) {
  const std::pair<const char*, const char*> cases[] = {
      {"@SUBJECT", "Re: news"},      {"@TFNAME", "John"},        {"@PSEUDO", "John"},
      {"@TLNAME", "Smith"},          {"@TNAME", "John Smith"},   {"@VER", "Velmora 1.52/D32"},
      {"@TADDR", "2:5020/77.3"},     {"@CFNAME", "Ivan"},        {"@CLNAME", "Petrov"},
      {"@CNAME", "Ivan Petrov"},     {"@CADDR", "2:5020/1042"},  {"@CDESC", "Test echo"},
      {"@CECHO", "TEST.ECHO"},       {"@DFNAME", "Jane"},        {"@DLNAME", "Doe"},
      {"@DNAME", "Jane Doe"},        {"@DADDR", "2:5020/1"},     {"@OFNAME", "Bob"},
      {"@OLNAME", "Brown"},          {"@ONAME", "Bob Brown"},    {"@OADDR", "2:463/5"},
      {"@ODATE", "27 Dec 26"},       {"@OTIME", "10:00:00"},     {"@ODESC", "Old echo"},
      {"@OECHO", "OLD.ECHO"},        {"@OSUBJECT", "news"},
  };
  for (const auto& [token, value] : cases) {
    std::string lower = token;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(Expand(std::string("<") + token + ">"), std::string("<") + value + ">") << token;
    EXPECT_EQ(Expand("<" + lower + ">"), std::string("<") + value + ">") << lower;
  }
  // The clock is not frozen here and may tick between the expansion and NowStr, so only lengths
  // are compared; the 1 is the blank between date and time.
  EXPECT_EQ(Expand("@cdate @ctime").size(), NowStr(true).size() + 1 + NowStr(false).size());
}

TEST_F(TokenTest, GatedRecipientAndNameParts) {
  // With the recipient "UUCP" the first name comes from GateReplyAddr, up to its "@" or whole if
  // it has none. Any gate address still set later has no effect once ToName is a real name.
  ctx.Header.ToName = "UUCP";
  ctx.GateReplyAddr = "ivan@example.org";
  EXPECT_EQ(Expand("Hi @TFNAME"), "Hi ivan");
  ctx.GateReplyAddr = "nobody";
  EXPECT_EQ(Expand("Hi @TFNAME"), "Hi nobody");
  // A leading blank leaves no first word to cut off, so both tokens give the whole name, blank
  // included.
  ctx.Header.ToName = " John Smith";
  EXPECT_EQ(Expand("@TFNAME|@PSEUDO"), " John Smith| John Smith");
  ctx.Header.ToName = "";
  EXPECT_EQ(Expand("[@TNAME]"), "[]");
}

TEST_F(TokenTest, NoContextReplacesOnlyDateAndTime) {
  std::string line = "run @SUBJECT @cdate";
  ExpandTemplateTokens(nullptr, line);
  EXPECT_EQ(line, "run @SUBJECT " + NowStr(true));
}

TEST_F(TokenTest, AssignAndPad) {
  ctx.OrigHeader.FromName = "John Smith";
  ctx.OrigHeader.ToName = "Jane Doe";
  // "@ASSIGN" stores the length of the value before it: n is 10 for "John Smith", d is 8 for "Jane
  // Doe", and 40-10-8 leaves 22 blanks.
  EXPECT_EQ(Expand("@ONAME@ASSIGNn wrote to @DNAME@ASSIGNd:@PAD (40-n-d)."),
            "John Smith wrote to Jane Doe:" + std::string(22, ' ') + ".");
  EXPECT_EQ(Expand("[@PAD=(5)]"), "[=====]");
  EXPECT_EQ(Expand("[@PAD=(0)]"), "[]");
  EXPECT_EQ(Expand("[@PAD=(-3)]"), "[]");
  // No ")" leaves the text as it stands; a fill never makes the line pass 255.
  EXPECT_EQ(Expand("[@PAD=(5]"), "[@PAD=(5]");
  EXPECT_EQ(Expand("ab@PAD*(100000)").size(), kTemplateLineMax);
  EXPECT_EQ(Expand("ab@PAD*(100000)cd"), "ab" + std::string(kTemplateLineMax - 4, '*') + "cd");
  // "@ASSIGN" at the end of the line without a name stays as text.
  EXPECT_EQ(Expand("@TNAME@ASSIGN"), "John Smith@ASSIGN");
}

TEST(EvalPadExpr, DefinedAndFormerlyUndefinedInputs) {
  // Plus and minus group from the left, but what follows "*" or "/" is worked out first: 2*(3+4)
  // is 14 and 8/(2/2) is 8. Division rounds halves away from zero, so 7/2 is 4 and -7/2 is -4. A
  // zero divisor or an overflow gives 0.
  const std::pair<const char*, int32_t> cases[] = {
      {"5", 5},     {"0", 0},      {"-3", -3},   {"10-2-3", 5}, {"2*3+4", 14}, {"8/2/2", 8},
      {"7/2", 4},   {"-7/2", -4},  {"5/3", 2},   {"40-10-8", 22}, {"+4", 4},
      {"", 0},      {"(", 0},      {"1/0", 0},   {"9999999999", 0}, {"x+1", 0}, {"1+x", 1},
      {"-", 0},     {"5-", 5},     {"2147483647*2", 0}, {"5 ", 0},
  };
  for (const auto& [expr, value] : cases) EXPECT_EQ(EvalPadExpr(expr), value) << expr;
}

// Values from other people's messages are data: a name or subject that holds a token
// stays as it is, and one holding its own token ends.
TEST_F(TokenTest, InsertedValuesAreNeverExpandedAgain) {
  ctx.Header.Subject = "@SUBJECT @TNAME @PAD=(50) @CDATE";
  ctx.Header.ToName = "@TNAME@ASSIGNx";
  EXPECT_EQ(Expand("<@SUBJECT>"), "<@SUBJECT @TNAME @PAD=(50) @CDATE>");
  EXPECT_EQ(Expand("<@TNAME>"), "<@TNAME@ASSIGNx>");
  // FindLiteral sees only text of the template itself: "@INCLUDE" stands there at 0, while "@PAD"
  // and "@TNAME" came in with the subject and are not found.
  const ExpandedLine e = ExpandTokens(&ctx, "@INCLUDE x @SUBJECT");
  EXPECT_EQ(e.FindLiteral("@INCLUDE"), 0u);
  EXPECT_EQ(e.FindLiteral("@PAD"), std::string::npos);
  EXPECT_EQ(e.FindLiteral("@TNAME"), std::string::npos);
}

TEST_F(TokenTest, ValueFilterAppliesToValuesOnly) {
  TokenOptions options;
  // The braces show what went through the filter. The upper-case "@FILE" is no token at this level
  // and stays.
  options.valueFilter = [](std::string_view v) { return "{" + std::string(v) + "}"; };
  options.fileName = "/tmp/velmora.msg";
  std::string line = "cp @file @FILE @SUBJECT";
  ExpandTemplateTokens(&ctx, line, options);
  EXPECT_EQ(line, "cp {/tmp/velmora.msg} @FILE {Re: news}");
}

}  // namespace
}  // namespace velmora
