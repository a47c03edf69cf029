// A real, independent JAM reader and writer (the 32-bit jamnntpd news server) in both
// directions: bases we write are read back by it with every field we set shown in its
// X-JAM-* headers and the text equal; a reply it posts is read by us with the right
// reply links, kludges and text.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/crc32.h"
#include "msgbase/jam/jam_base.h"
#include "interop/jam_peer_testutil.h"
#include "msgbase/jam_compose_testutil.h"
#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

using testing::NntpArticle;
using testing::TempDir;

// "Привет, мир" in CP866 and in UTF-8.
const std::string kHelloCp866 = "\x8F\xE0\xA8\xA2\xA5\xE2, \xAC\xA8\xE0";
const std::string kHelloUtf8 = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80";

void Compose(JamBase& b, const std::string& from, const std::string& to, const std::string& subj,
             const std::vector<std::string>& kludges, const std::string& text) {
  testing::ComposeJamMsg(b, from, to, subj, kludges, text);
  b.SetLocal(true);
}

// Two messages, the second answering the first (links both ways).
std::string WriteOurBase(const TempDir& dir) {
  const std::string base = dir / "area";
  JamBase b;
  b.SetPath(base);
  EXPECT_EQ(b.Create(0, 0), 0);
  EXPECT_EQ(b.Open(), 0);
  Compose(b, "Ivan Petrov", "All", "Hello world",
          {"\x01MSGID: 2:5020/1.7 1234abcd", "\x01PID: Velmora 1.52/D32", "\x01TZUTC: 0300",
           "\x01" "CHRS: CP866 2"},
          "First line\r" + kHelloCp866 + "\r\r--- Velmora\r * Origin: Home (2:5020/1.7)\r");
  b.SetPrivate(true);
  b.SetSent(true);
  b.SetCrash(true);
  b.SetDest(FidoAddr{2, 5020, 9, 0});
  EXPECT_EQ(b.SaveNewMsg(), 0);
  Compose(b, "Olga", "Ivan Petrov", "Re: Hello world",
          {"\x01MSGID: 2:5020/2 0000beef", "\x01REPLY: 2:5020/1.7 1234abcd"}, "An answer\r");
  b.SetReplyTo(1);
  EXPECT_EQ(b.SaveNewMsg(), 0);
  b.SeekMsg(1);
  b.ReadHeader(true);
  b.SetReplyFirst(2);
  EXPECT_EQ(b.WriteHeader(), 0);
  EXPECT_EQ(b.last_error(), 0);
  EXPECT_EQ(b.Close(), 0);
  return base;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& want) {
  return std::find(lines.begin(), lines.end(), want) != lines.end();
}

std::vector<std::string> Lines(JamBase& b) {
  std::vector<std::string> lines;
  b.ReadText();
  for (int guard = 0; !b.EndOfText() && guard < 500; ++guard) lines.push_back(b.GetLine(200));
  return lines;
}

TEST(JamPeer, NewsServerReadsOurBaseAndWeReadItsReply) {
  ASSERT_TRUE(std::filesystem::exists(testing::kJamNntpd))
      << "the 32-bit jamnntpd is missing: run scripts/bootstrap";
  TempDir dir;
  const std::string base = WriteOurBase(dir);
  const std::string post = dir / "post.txt";
  // A reply to article 1 in KOI8-R ("Ответ"); the server stores it as CP866.
  testing::WriteText(post,
                     "From: Sergey <sergey@example.org>\r\n"
                     "Newsgroups: test.area\r\n"
                     "Subject: Re: Hello world\r\n"
                     "References: <1$test.area@JamNNTPd>\r\n"
                     "Content-Type: text/plain; charset=koi8-r\r\n"
                     "\r\n"
                     "\xEF\xD4\xD7\xC5\xD4 from the news side\r\n");
  const std::string out = dir / "out.txt";
  ASSERT_TRUE(testing::RunJamNntpd(dir.path(), "test.area", base, out, post))
      << testing::ReadText(dir / "session.txt") << testing::ReadText(dir / "log");
  const auto articles = testing::ParseNntpDump(testing::ReadText(out));
  ASSERT_EQ(articles.size(), 5u) << testing::ReadText(dir / "session.txt");

  // What it shows of the base we wrote.
  const NntpArticle& a1 = articles[0];
  EXPECT_EQ(a1.Header("X-JAM-From"), "Ivan Petrov <2:5020/1.7>");
  EXPECT_EQ(a1.Header("X-JAM-To"), "All <2:5020/9>");
  EXPECT_EQ(a1.Header("Subject"), "Hello world");
  EXPECT_EQ(a1.Header("X-JAM-MSGID"), "2:5020/1.7 1234abcd");
  EXPECT_EQ(a1.Header("X-JAM-PID"), "Velmora 1.52/D32");
  EXPECT_TRUE(HasLine(a1.headers, "X-JAM-FTSKLUDGE: TZUTC: 0300"));
  EXPECT_TRUE(HasLine(a1.headers, "X-JAM-FTSKLUDGE: CHRS: CP866 2"));
  EXPECT_EQ(a1.Header("X-JAM-Attributes"), "Local Private Sent Crash TypeEcho");
  EXPECT_EQ(a1.Header("Date"), "Thu, 7 Mar 2024 18:05:00 +0300");
  const std::vector<std::string> body1 = {"First line", kHelloUtf8, "", "--- Velmora",
                                          " * Origin: Home (2:5020/1.7)"};
  EXPECT_EQ(a1.body, body1);
  const NntpArticle& a2 = articles[1];
  EXPECT_EQ(a2.Header("References"), "<1$test.area@JamNNTPd>");  // our ReplyTo
  EXPECT_EQ(a2.Header("X-JAM-REPLYID"), "2:5020/1.7 1234abcd");
  EXPECT_EQ(a2.Header("X-JAM-To"), "Ivan Petrov");
  EXPECT_EQ(a2.body, std::vector<std::string>{"An answer"});
  EXPECT_TRUE(articles[4].after_post);
  EXPECT_EQ(articles[4].number, 3);

  // What we read of the reply it posted.
  JamBase b;
  b.SetPath(base);
  ASSERT_EQ(b.Open(), 0);
  EXPECT_EQ(b.GetMsgCount(false), 3);
  b.SeekMsg(3);
  ASSERT_TRUE(b.MsgFound());
  b.ReadHeader(false);
  EXPECT_EQ(b.GetFrom(), "Sergey");
  EXPECT_EQ(b.GetTo(), "Ivan Petrov");
  EXPECT_EQ(b.GetSubj(), "Hello world");  // the server strips "Re:" by default
  EXPECT_EQ(b.GetReplyTo(), 1);
  const std::vector<std::string> lines = Lines(b);
  EXPECT_TRUE(HasLine(lines, "\x01REPLY: 2:5020/1.7 1234abcd"));
  EXPECT_TRUE(HasLine(lines, "\x01" "CHRS: CP866 2"));
  EXPECT_EQ(lines.empty() ? "" : lines[0].substr(0, 8), "\x01MSGID: ");
  EXPECT_TRUE(HasLine(lines, "\x8E\xE2\xA2\xA5\xE2 from the news side"));
  b.SeekMsg(1);
  b.ReadHeader(true);
  EXPECT_EQ(b.GetReplyFirst(), 2);  // the first answer stays ours
  b.SeekMsg(2);
  b.ReadHeader(true);
  EXPECT_EQ(b.GetReplyNext(), 3);   // the server chained its reply after it
  EXPECT_EQ(b.Close(), 0);
}

// A header that grew in a rewrite (appended, the old copy marked deleted) and a deleted
// message, as the news server sees them: the new header, and no deleted article.
TEST(JamPeer, NewsServerSeesRewrittenAndDeletedMessages) {
  ASSERT_TRUE(std::filesystem::exists(testing::kJamNntpd))
      << "the 32-bit jamnntpd is missing: run scripts/bootstrap";
  TempDir dir;
  const std::string base = dir / "edited";
  JamBase b;
  b.SetPath(base);
  ASSERT_EQ(b.Create(0, 0), 0);
  ASSERT_EQ(b.Open(), 0);
  for (const char* subj : {"One", "Two", "Three"}) {
    Compose(b, "Ivan Petrov", "All", subj, {}, std::string("Text of ") + subj + "\r");
    ASSERT_EQ(b.SaveNewMsg(), 0);
  }
  b.SeekMsg(1);
  b.ReadHeader(false);
  Compose(b, "Ivan Petrov", "All", "One, edited with a longer subject", {}, "Edited text\r");
  EXPECT_EQ(b.RewriteMsg(), 0);
  ASSERT_EQ(b.last_error(), 0);
  b.SeekMsg(2);
  b.ReadHeader(true);
  EXPECT_EQ(b.DeleteMsg(), 0);
  ASSERT_EQ(b.last_error(), 0);
  ASSERT_EQ(b.Close(), 0);

  // The deleted message is refused as deleted. This build of the server dies on the
  // request that follows an index record of a deleted message, so the other articles
  // are asked for in a session of their own.
  const std::string refused = dir / "refused.txt";
  ASSERT_TRUE(testing::RunJamNntpd(dir.path(), "test.edited", base, refused, "-", "2"))
      << testing::ReadText(dir / "session.txt");
  EXPECT_NE(testing::ReadText(refused).find("REFUSED 2 503 Message has been deleted"),
            std::string::npos)
      << testing::ReadText(refused);
  const std::string out = dir / "out.txt";
  ASSERT_TRUE(testing::RunJamNntpd(dir.path(), "test.edited", base, out, "-", "1,3"))
      << testing::ReadText(dir / "session.txt") << testing::ReadText(dir / "log");
  const auto articles = testing::ParseNntpDump(testing::ReadText(out));
  ASSERT_EQ(articles.size(), 2u) << testing::ReadText(out);
  EXPECT_EQ(articles[0].number, 1);
  EXPECT_EQ(articles[0].Header("Subject"), "One, edited with a longer subject");
  EXPECT_EQ(articles[0].body, std::vector<std::string>{"Edited text"});
  EXPECT_EQ(articles[1].number, 3);
  EXPECT_EQ(articles[1].Header("Subject"), "Three");
  EXPECT_EQ(articles[1].body, std::vector<std::string>{"Text of Three"});
}

}  // namespace
}  // namespace velmora
