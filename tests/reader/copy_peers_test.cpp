// Copies read by a real peer: the news server over JAM serves a JAM echomail copy of a
// tossed-looking *.MSG message as a new message of ours: the text as its body, our
// MSGID, the source's PID and FLAGS as headers, no reply references and no ^A line in
// the body. A missing peer is a failure, never a skip.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "interop/jam_peer_testutil.h"
#include "reader/copy_msgs.h"
#include "reader/copy_testutil.h"

namespace velmora {
namespace {

class CopyPeerTest : public testing::CopyScene {};

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(CopyPeerTest, TheNewsServerServesAJamCopyAsANewMessageOfOurs) {
  ASSERT_TRUE(std::filesystem::exists(testing::kJamNntpd))
      << "the 32-bit jamnntpd is missing: run scripts/bootstrap";
  Target("ECHO.JAM", kBaseJam, kKindEcho);
  AreaContext& ctx = OpenSource();
  ASSERT_TRUE(CopyMoveMsgs("ECHO.JAM", "", ctx, true, "").Ok());
  const std::string out = home / "out.txt";
  ASSERT_TRUE(testing::RunJamNntpd(home.path(), "echo.jam", home / "ECHO.JAM", out, "-"))
      << testing::ReadText(home / "session.txt") << testing::ReadText(home / "log");
  const auto articles = testing::ParseNntpDump(testing::ReadText(out));
  ASSERT_EQ(articles.size(), 1u) << testing::ReadText(home / "session.txt");
  const testing::NntpArticle& a = articles[0];
  const std::string msgid = a.Header("X-JAM-MSGID");
  EXPECT_EQ(msgid.substr(0, 10), "2:450/5.3 ");
  EXPECT_EQ(msgid.size(), 18u) << msgid;
  EXPECT_EQ(msgid.find_first_not_of("0123456789abcdef", 10), std::string::npos) << msgid;
  EXPECT_EQ(a.Header("X-JAM-REPLYID"), "2:5020/2 87654321");
  EXPECT_EQ(a.Header("X-JAM-PID"), "Other 1.0");
  EXPECT_TRUE(HasLine(a.headers, "X-JAM-FTSKLUDGE: FLAGS IMM"));
  EXPECT_EQ(a.Header("X-JAM-From"), "Ivan <2:450/5.3>");
  EXPECT_EQ(a.Header("References"), "");
  const std::string attrs = a.Header("X-JAM-Attributes");
  EXPECT_NE(attrs.find("Local"), std::string::npos) << attrs;
  EXPECT_EQ(attrs.find("Sent"), std::string::npos) << attrs;
  EXPECT_EQ(attrs.find("Read"), std::string::npos) << attrs;
  for (const std::string& line : a.body) EXPECT_EQ(line.find('\x01'), std::string::npos) << line;
  // The body: the source's lines (CP866 shown as UTF-8), our origin, no route lines.
  EXPECT_TRUE(HasLine(a.body, "\xD0\x9D\xD0\xB0\xD1\x88 \xD0\x9D\xD0\xBE\xD0\xB2\xD1\x8B\xD0\xB9 text"));
  // The server breaks the 300-character line for its readers at the blanks; joined
  // again, it is the source's paragraph.
  std::string joined;
  for (size_t i = 1; i < a.body.size() && a.body[i].rfind(" * Origin", 0) != 0; ++i)
    joined += (joined.empty() ? "" : " ") + a.body[i];
  EXPECT_EQ(joined, testing::kParagraph) << ::testing::PrintToString(a.body);
  EXPECT_TRUE(HasLine(a.body, " * Origin: Forwarded station (2:5020/77)"));
  EXPECT_TRUE(HasLine(a.body, " * Origin: No paren here (2:450/5.3)"));
  for (const std::string& line : a.body) EXPECT_EQ(line.find("SEEN-BY"), std::string::npos) << line;
}

}  // namespace
}  // namespace velmora
