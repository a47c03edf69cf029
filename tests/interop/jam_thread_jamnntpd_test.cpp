// Reply links written by a peer: a reply the jamnntpd news server posts into our JAM
// base (it sets the parent's Reply1st) shows as a tree in the thread list.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "interop/jam_peer_testutil.h"
#include "msgbase/jam/jam_base.h"
#include "msgbase/jam_compose_testutil.h"
#include "platform/temp_dir_testutil.h"
#include "reader/thread_tree.h"

namespace velmora {
namespace {

// The base is closed before the server runs on it and opened again afterwards, so the checks see
// what the server left on disk. The root is the first message saved into a new base, which makes
// it number 1 and the posted reply number 2.
TEST(JamPeerThread, RepliesPostedByTheNewsServerShowAsATree) {
  ASSERT_TRUE(std::filesystem::exists(testing::kJamNntpd))
      << "the 32-bit jamnntpd is missing: run scripts/bootstrap";
  testing::TempDir dir;
  const std::string base = dir / "area";
  {
    JamBase b;
    b.SetPath(base);
    ASSERT_EQ(b.Create(0, 0), 0);
    ASSERT_EQ(b.Open(), 0);
    testing::ComposeJamMsg(b, "Ivan Petrov", "All", "Thread", {"\x01MSGID: 2:5020/1.7 1234abcd"}, "Root\r");
    ASSERT_EQ(b.SaveNewMsg(), 0);
    ASSERT_EQ(b.Close(), 0);
  }
  const std::string post = dir / "post.txt";
  // References names the parent by number and area: 1 in test.area is the root saved above. The
  // empty line ends the headers.
  testing::WriteText(post,
                     "From: Sergey <sergey@example.org>\r\n"
                     "Newsgroups: test.area\r\n"
                     "Subject: Re: Thread\r\n"
                     "References: <1$test.area@JamNNTPd>\r\n"
                     "Content-Type: text/plain; charset=koi8-r\r\n"
                     "\r\n"
                     "An answer from the news side\r\n");
  ASSERT_TRUE(testing::RunJamNntpd(dir.path(), "test.area", base, dir / "out.txt", post))
      << testing::ReadText(dir / "session.txt") << testing::ReadText(dir / "log");

  JamBase b;
  b.SetPath(base);
  ASSERT_EQ(b.Open(), 0);
  ASSERT_EQ(b.GetMsgCount(false), 2);
  // Starting at the root or at the reply must give the same two rows.
  for (int32_t from : {1, 2}) {
    const std::vector<ReplyItem> rows = BuildThreadList(b, from, nullptr);
    ASSERT_EQ(rows.size(), 2u) << from;
    EXPECT_EQ(rows[0].Text, " Ivan Petrov") << from;
    // The root row has only a leading space; its sole child gets the corner and line too. The
    // address in From is not shown.
    EXPECT_EQ(rows[1].Text, std::string(" ") + kTreeCorner + kTreeLine + "Sergey") << from;
    EXPECT_EQ(rows[1].MsgNum, 2) << from;
  }
  // BuildReplyList takes no number and works from the current message, so the seek comes first.
  // The parent itself is not listed.
  b.SeekMsg(1);
  const std::vector<ReplyItem> replies = BuildReplyList(b);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].MsgNum, 2);
  EXPECT_EQ(b.Close(), 0);
}

}  // namespace
}  // namespace velmora
