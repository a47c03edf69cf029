// A sort beside a tosser: a second process that opened the base before any sort saves
// a message in each of 200 rounds while we sort the base, both racing for the lock.
// Every message is there afterwards, numbered once, with counters that match, and the
// news server (an independent JAM reader) serves exactly those messages.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "interop/jam_peer_testutil.h"
#include "msgbase/jam/jam_base.h"
#include "msgbase/jam_compose_testutil.h"
#include "msgbase/jam_testutil.h"
#include "msgbase/sortkeys.h"
#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

constexpr int kRounds = 200;
constexpr int kFirst = 20;

// The stand-in tosser: opens the base once, then saves one message per byte it reads,
// answering each with a byte once the message is stored.
[[noreturn]] void TosserLoop(const std::string& base, int go_fd, int done_fd) {
  JamBase t;
  t.SetPath(base);
  if (t.Open() != 0) ::_exit(1);
  char c = 0;
  for (int i = 0; i < kRounds && ::read(go_fd, &c, 1) == 1; ++i) {
    if (testing::SaveJamMsg(t, "Tosser", "All", "race " + std::to_string(i), "t\r") != 0) ::_exit(2);
    if (::write(done_fd, &c, 1) != 1) ::_exit(3);
  }
  ::_exit(t.Close() == 0 ? 0 : 4);
}

TEST(JamSortRace, ASortNeverLosesAMessageATosserSavesMeanwhile) {
  ASSERT_TRUE(std::filesystem::exists(testing::kJamNntpd))
      << "the 32-bit jamnntpd is missing: run scripts/bootstrap";
  testing::TempDir dir;
  const std::string base = dir / "race";
  JamBase b;
  b.SetPath(base);
  ASSERT_EQ(b.Create(0, 0), 0);
  ASSERT_EQ(b.Open(), 0);
  for (int i = 0; i < kFirst; ++i) {
    ASSERT_EQ(testing::SaveJamMsg(b, "Ivan", "All", "first " + std::to_string(i), "t\r"), 0);
  }
  int go[2], done[2];
  ASSERT_EQ(::pipe(go), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t tosser = ::fork();
  ASSERT_GE(tosser, 0);
  if (tosser == 0) TosserLoop(base, go[0], done[1]);
  int sorts = 0;
  for (int round = 0; round < kRounds; ++round) {
    const char c = 'G';
    ASSERT_EQ(::write(go[1], &c, 1), 1);
    // Subject, then date, then read order: each sort renumbers every message.
    const uint8_t modes[] = {kSortBySubject, kSortByDate, kSortByRead};
    if (b.SortMsgs(modes[round % 3])) ++sorts;
    char reply = 0;
    ASSERT_EQ(::read(done[0], &reply, 1), 1) << "round " << round;
  }
  int status = -1;
  ASSERT_EQ(::waitpid(tosser, &status, 0), tosser);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  for (int fd : {go[0], go[1], done[0], done[1]}) ::close(fd);
  EXPECT_EQ(sorts, kRounds);
  ASSERT_EQ(b.Close(), 0);

  std::map<std::string, int> subjects;
  JamBase check;
  check.SetPath(base);
  ASSERT_EQ(check.Open(), 0);
  int walked = 0;
  for (check.SeekMsg(-1); check.MsgFound(); check.SeekNext(), ++walked) {
    check.ReadHeader(true);
    ++subjects[check.GetSubj()];
  }
  EXPECT_EQ(walked, kFirst + kRounds);
  EXPECT_EQ(check.GetMsgCount(false), kFirst + kRounds);
  EXPECT_EQ(testing::ReadRawJamCounters(base).active, static_cast<uint32_t>(kFirst + kRounds));
  for (int i = 0; i < kRounds; ++i) {
    EXPECT_EQ(subjects["race " + std::to_string(i)], 1) << i;
  }
  ASSERT_EQ(check.Close(), 0);

  const std::string out = dir / "out.txt";
  ASSERT_TRUE(testing::RunJamNntpd(dir.path(), "test.race", base, out, "-"))
      << testing::ReadText(dir / "session.txt") << testing::ReadText(dir / "log");
  const auto articles = testing::ParseNntpDump(testing::ReadText(out));
  std::map<std::string, int> served;
  for (const auto& a : articles) ++served[a.Header("Subject")];
  EXPECT_EQ(articles.size(), static_cast<size_t>(kFirst + kRounds));
  EXPECT_EQ(served, subjects);
}

}  // namespace
}  // namespace velmora
