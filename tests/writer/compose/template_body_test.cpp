// Template files and the body built from them: section tags, comments, "@MOVED",
// "@INCLUDE" and "@RANDOM" with a fixed random source, missing files, the signature
// lines, "@POSITION" only from the template, the gate case and a reply to a message
// whose header and text are hostile: nothing in them acts as a directive or reads a file.
#include <gtest/gtest.h>

#include "platform/temp_dir_testutil.h"
#include "setup/startup.h"
#include "writer/compose/body_builder.h"
#include "writer/compose/compose_start.h"
#include "writer/compose/compose_testutil.h"
#include "writer/compose/exchange_file.h"
#include "writer/compose/template_file.h"
#include "writer/compose/template_tokens.h"

namespace velmora {
namespace {

// Builds bodies from a template file in a directory of its own, on top of the composing context.
// The context lives through the whole test, so a second Body() sees the header and profile as the
// first one left them.
class TemplateTest : public ::testing::Test, public testing::ComposeFixture {
 protected:
  void SetUp() override {
    ctx.Profile->Template = dir / "tpl.txt";
    ctx.Header.OrigAddr = FidoAddr{2, 5020, 1042, 0};
    // The default case is a reply: lines tagged "@QUOTED" are taken, and those of other sections
    // are dropped.
    ctx.TemplateSection = "@QUOTED";
    // The random source returns the test's pick, reduced to the range asked for: with three
    // blocks, a pick of 2 takes the last one. It holds a pointer to this fixture, so TearDown has
    // to unset it.
    SetTemplateRandom([this](uint32_t bound) { return pick % bound; });
  }
  void TearDown() override { SetTemplateRandom(nullptr); }
  void Template(const std::string& text) { testing::PutFile(dir / "tpl.txt", text); }
  void Text(std::initializer_list<std::string> lines) {
    ctx.TextLines->FreeAll();
    for (const std::string& l : lines) ctx.TextLines->Insert(NewStr(l));
  }
  // Each call builds into a new ComposedBody and also sets startLine, which the position tests
  // read afterwards.
  std::vector<std::string> Body(const BodyOptions& options = {}) {
    ComposedBody body;
    BuildBody(ctx, options, body, startLine);
    std::vector<std::string> out;
    for (int32_t i = 0; i < body.lines.Count(); ++i) out.push_back(body.lines.Line(i));
    return out;
  }
  // The closing lines of a body when the test sets no tagline, tearline or origin in the profile.
  static std::vector<std::string> Signature() {
    return {"--- Velmora 1.52/D32", " * Origin: no origin (2:5020/1042)"};
  }
  std::vector<std::string> WithSignature(std::vector<std::string> v) {
    for (const std::string& s : Signature()) v.push_back(s);
    return v;
  }
  testing::TempDir dir;
  uint32_t pick = 0;
  int32_t startLine = 0;
};

// A tag is cut off but the blank after it stays, hence " Hello John!". Untagged lines go into
// every section, and a ";" line is dropped together with the "@QUOTE" in it.
TEST_F(TemplateTest, SectionTagsCommentsAndQuotes) {
  Template(
      "@QUOTED Hello @TFNAME!\n"
      "@NEW Dropped in a reply\n"
      "; a comment with @QUOTE\n"
      "\n"
      "@QUOTE\n"
      "@MOVED@QUOTED Only elsewhere\n"
      "@COMMENT\n"
      "Bye\n");
  ctx.OrigHeader.FromName = "John Smith";
  Text({"Hello", "", "JS> old"});
  EXPECT_EQ(Body(), WithSignature({" Hello John!", "", " JS> Hello", "", "JS>> old", "Bye"}));
  Text({"Hello"});
  // "@MOVED" lines appear only when the answer goes to another area, and the section tag behind it
  // must match as well.
  EXPECT_EQ(Body(BodyOptions{.answerElsewhere = true}),
            WithSignature({" Hello John!", "", " JS> Hello", " Only elsewhere", "Bye"}));
  // With this section the bare "@COMMENT" line matches and leaves an empty line, while the
  // "@QUOTED" greeting and the "@MOVED@QUOTED" line drop out.
  ctx.TemplateSection = "@COMMENT";
  Text({"Hi"});
  EXPECT_EQ(Body(), WithSignature({"", " JS> Hi", "", "Bye"}));
}

TEST_F(TemplateTest, IncludeRandomForceAndMissingFiles) {
  testing::PutFile(dir / "inc.txt", "included @TNAME\n\nsecond\n");
  // Empty lines separate the blocks: 0 is a1 and a2, 1 is b1, 2 is c1 and c2.
  testing::PutFile(dir / "blocks.txt", "a1\na2\n\nb1\n\nc1\nc2\n");
  Template("@INCLUDE " + dir / "inc.txt" + "\n@RANDOM " + dir / "blocks.txt" + "\n@FORCESUBJ New subject\n" +
           "@INCLUDE " + dir / "missing.txt" + "\n@RANDOM " + dir / "missing.txt" + "\n");
  pick = 2;
  ctx.Header.ToName = "John Smith";
  // Macros in an included file are expanded and its empty lines kept. A directive whose file is
  // missing stays in the body as text, and "@FORCESUBJ" changes the header without adding a line.
  EXPECT_EQ(Body(), WithSignature({"included John Smith", "", "second", "c1", "c2",
                                   "@INCLUDE " + dir / "missing.txt", "@RANDOM " + dir / "missing.txt"}));
  EXPECT_EQ(ctx.Header.Subject, "New subject");
  pick = 1;
  Template("@RANDOM " + dir / "blocks.txt" + "\n");
  EXPECT_EQ(Body(), WithSignature({"b1"}));
  ctx.Profile->Template = dir / "none.txt";
  // A missing template is no failure: the body is the signature alone.
  EXPECT_EQ(Body(), Signature());
}

TEST_F(TemplateTest, SignatureLinesFromSettingsAndFiles) {
  testing::PutFile(dir / "tags.txt", "first tag\nsecond tag\n");
  // A tagline starting with "@" names a file to pick a line from; if that file is missing, the
  // setting itself is used, "@" included.
  ctx.Profile->TagLine = "@" + dir / "tags.txt";
  ctx.Profile->TearLine = "my tear";
  ctx.Profile->Origin = std::string(90, 'o');
  ctx.Profile->Template = dir / "none.txt";
  pick = 1;
  const auto body = Body();
  ASSERT_EQ(body.size(), 3u);
  EXPECT_EQ(body[0], "... second tag");
  EXPECT_EQ(body[1], "--- my tear");
  // The origin text gives way, not the address: 11 characters of lead, 54 of the 90 "o" and 14 for
  // the address make 79.
  EXPECT_EQ(body[2].size(), 79u);
  EXPECT_TRUE(body[2].starts_with(" * Origin: ooo"));
  EXPECT_TRUE(body[2].ends_with(" (2:5020/1042)"));
  ctx.Profile->TagLine = "@" + dir / "missing.txt";
  EXPECT_EQ(Body()[0], "... @" + dir / "missing.txt");
}

TEST_F(TemplateTest, PositionCountsOnlyInTheTemplate) {
  Template("one\ntwo\n@POSITION\n@QUOTE\n");
  Text({"quoted @POSITION"});
  const auto body = Body();
  // The start line counts from 1: "@POSITION" is the third line and leaves an empty one there. The
  // same word in the quoted text is ignored.
  EXPECT_EQ(startLine, 3);
  EXPECT_EQ(body[2], "");
  EXPECT_EQ(body[3], " JS> quoted @POSITION");
  Template("no mark\n");
  Body();
  // Without a mark the start goes back to 1; the 3 of the previous build must not linger.
  EXPECT_EQ(startLine, 1);
}

// An area kludge naming an unknown area falls back on the current profile, which must still be in
// the context after the build.
TEST_F(TemplateTest, ProfileOfTheAreaKludgeOrTheCurrentOne) {
  Template("");
  ctx.Header.AreaKludge = "NO.SUCH.AREA";
  ctx.Profile->Origin = "kept";
  EXPECT_EQ(Body().back(), " * Origin: kept (2:5020/1042)");
  ASSERT_NE(ctx.Profile, nullptr);
  EXPECT_EQ(ctx.Profile->Origin, "kept");
}

// Copied control lines would act as the new message's own, so the 01h byte becomes "@", "---"
// becomes "-+-" and the origin's "*" becomes "+". The real signature follows them untouched.
TEST_F(TemplateTest, ForwardDisarmsControlLines) {
  ctx.TemplateSection = "@FORWARD";
  Template("@FORWARD Forwarded:\n@MESSAGE\n");
  Text({"\x01MSGID: 2:1/1 1", "text", "--- tear", " * Origin: x (2:1/1)"});
  EXPECT_EQ(Body(), WithSignature({" Forwarded:", "@MSGID: 2:1/1 1", "text", "-+- tear", " + Origin: x (2:1/1)"}));
}

// A From line without brackets gives nothing and the search goes on to the next one, in either
// letter case. The REPLYADDR kludge wins over the text, and the blanks around its address are
// trimmed.
TEST(GateReply, AddressFromKludgeOrFromLine) {
  TStringCollection kludges(5, 5);
  TextLineCollection text(5, 5);
  EXPECT_EQ(GateReplyAddress(&kludges, text), "");
  text.Insert(NewStr("FROM: no brackets here"));
  EXPECT_EQ(GateReplyAddress(&kludges, text), "");
  text.Insert(NewStr("from: Ivan <ivan@example.org>"));
  EXPECT_EQ(GateReplyAddress(&kludges, text), "ivan@example.org");
  kludges.Insert(NewStr("\x01REPLYADDR  gate@example.net "));
  EXPECT_EQ(GateReplyAddress(&kludges, text), "gate@example.net");
}

// A reply to a message whose From, To, Subject and text hold directives, shell syntax
// and control characters: the body holds them as plain text and no file is read.
TEST_F(TemplateTest, HostileHeaderStaysText) {
  const std::string secret = dir / "secret.txt";
  testing::PutFile(secret, "SECRET CONTENTS\n");
  // The zero byte is added as a std::string of length 1, because inside a literal it would end the
  // text before "end".
  const std::string hostile = "@INCLUDE " + secret + " $(touch x) `id`; ' \r\n" + std::string(1, '\0') + "end";
  ctx.OrigHeader.FromName = "@FORCETO Evil";
  ctx.OrigHeader.ToName = hostile;
  ctx.OrigHeader.Subject = "@RANDOM " + secret;
  ctx.Header.ToName = "@FORCETO Evil";
  ctx.Header.Subject = hostile;
  Template("@QUOTED Re: @SUBJECT\n@QUOTED @ONAME wrote to @DNAME about @OSUBJECT\n@QUOTE\n");
  Text({"@INCLUDE " + secret, "@POSITION"});
  const auto body = Body();
  for (const std::string& line : body) EXPECT_EQ(line.find("SECRET CONTENTS"), std::string::npos) << line;
  // Long lines are wrapped at blanks that stay in the lines: joined, they give the text.
  std::string all;
  for (const std::string& line : body) all += line;
  EXPECT_NE(all.find(" Re: " + hostile + " @FORCETO Evil wrote to " + hostile + " about @RANDOM " + secret),
            std::string::npos) << all;
  // Had the name acted as a directive, "Evil" alone would be left here.
  EXPECT_EQ(ctx.Header.ToName, "@FORCETO Evil");
  EXPECT_EQ(startLine, 1);
}

TEST_F(TemplateTest, ExchangeFileHasLfLineEnds) {
  Template("@QUOTED Hi\n");
  int32_t start = 0;
  ::velmora::TempDir = dir.path() + "/";
  ASSERT_TRUE(BuildAndWriteBody(ctx, BodyOptions{}, start));
  EXPECT_EQ(testing::GetFile(dir / "velmora.msg"),
            " Hi\n--- Velmora 1.52/D32\n * Origin: no origin (2:5020/1042)\n");
  EXPECT_EQ(ctx.TextLines->Count(), 0);
  TextLineCollection back(5, 5);
  testing::PutFile(dir / "crlf.msg", "a\r\nb\rc\n");
  ASSERT_TRUE(ReadExchangeFile(dir / "crlf.msg", back));
  // CR LF, a lone CR and a lone LF each end one line, so the pair gives no extra empty line.
  EXPECT_EQ(back.Count(), 3);
  EXPECT_EQ(back.Line(2), "c");
}

}  // namespace
}  // namespace velmora
