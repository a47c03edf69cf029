// Damaged copies of the built resource files: every object (the stored setup dialogs
// of their own classes among them) of a cut or altered
// velmora.dlg either loads or ends the run through the damaged-file exit (219), and a
// damaged velmora.lng either gives its strings or ends with the fatal line; never a crash
// (the tests run under the sanitizers). Each load runs in a forked child, since both
// ends leave the process.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/resid.h"
#include "core/ui/resource.h"
#include "core/ui/ui_paths.h"
#include "setup/dialogs/setup_dialog_types.h"
#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

using testing::GetFile;
using testing::PutFile;
using testing::TempDir;

// The ends a child may take.
enum class End { kNormal, kFatal, kCorrupt, kOther };

struct ChildEnd {
  End end = End::kOther;
  int status = 0;
};

// Runs body in a child whose standard output goes to out_file; body's own return is a
// normal end (exit 100).
template <class Body>
ChildEnd InChild(const std::string& out_file, Body body) {
  std::fflush(stdout);
  pid_t pid = ::fork();
  if (pid == 0) {
    if (std::freopen(out_file.c_str(), "w", stdout) == nullptr) ::_exit(3);
    body();
    std::fflush(stdout);
    ::_exit(100);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ChildEnd r;
  r.status = status;
  if (!WIFEXITED(status)) return r;
  int code = WEXITSTATUS(status);
  std::string out = GetFile(out_file);
  if (code == 100) r.end = End::kNormal;
  else if (code == 0 && out.rfind("FATAL: Could not open resource file ", 0) == 0) r.end = End::kFatal;
  else if (code == kDialogFileCorruptExit && out.rfind("Runtime error 219", 0) == 0)
    r.end = End::kCorrupt;
  return r;
}

// Damaged forms of `good`: cut at a spread of lengths, and single bytes replaced by 00h,
// FFh and 7Fh at a spread of positions (in the offset table, type numbers, lengths and
// counts alike).
std::vector<std::string> Damaged(const std::string& good) {
  std::vector<std::string> out;
  const size_t n = good.size();
  for (size_t len : {size_t{0}, size_t{1}, size_t{3}, n / 7, n / 3, n / 2, n - 1})
    if (len < n) out.push_back(good.substr(0, len));
  const size_t stride = n / 499 + 1;
  const char fills[] = {'\x00', '\xff', '\x7f'};
  for (size_t at = 0, k = 0; at < n; at += stride, ++k) {
    std::string bad = good;
    bad[at] = fills[k % 3];
    if (bad != good) out.push_back(bad);
  }
  // Damage near the start of every object too, where its type and first counts lie.
  for (size_t at : {size_t{2}, size_t{5}, size_t{40}, size_t{78}, size_t{80}, size_t{81}})
    if (at < n) {
      std::string bad = good;
      bad[at] = static_cast<char>(bad[at] ^ 0x80);
      out.push_back(bad);
    }
  return out;
}

// Puts each damaged form of the built file `name` into a home directory that also holds
// the other built file, runs `use` on it in a child, and expects a normal end or the
// `refused` end; returns how many were refused.
template <class Use>
int RunOnDamagedCopies(const std::string& name, End refused, Use use) {
  const std::string good = GetFile(std::string(VELMORA_BUILD_DIR) + "/" + name);
  EXPECT_GT(good.size(), 1000u);
  TempDir dir;
  for (const char* other : {"velmora.lng", "velmora.dlg"})
    if (name != other) PutFile(dir / other, GetFile(std::string(VELMORA_BUILD_DIR) + "/" + other));
  int refusals = 0;
  for (const std::string& bad : Damaged(good)) {
    PutFile(dir / name, bad);
    ChildEnd r = InChild(dir / "out", [&] {
      SetUiPaths(dir.path(), dir.path());
      RegisterResourceTypes();
      if (!RegisterSetupDialogTypes()) std::_Exit(4);  // the stored setup dialogs load too
      use();
      DoneResources();
    });
    EXPECT_TRUE(r.end == End::kNormal || r.end == refused)
        << name << " of " << bad.size() << " bytes, wait status " << r.status << ": "
        << GetFile(dir / "out");
    if (r.end == refused) ++refusals;
  }
  return refusals;
}

TEST(DamagedResourceFiles, EveryDialogLoadsOrEndsThroughTheDamagedFileExit) {
  int refused = RunOnDamagedCopies("velmora.dlg", End::kCorrupt, [] {
    for (int n = 0; n < kDialogCount; ++n) std::unique_ptr<TObject>(LoadDialog(n)).reset();
  });
  // The cut files at least are refused.
  EXPECT_GT(refused, 5);
}

TEST(DamagedResourceFiles, TheLanguageFileGivesItsStringsOrTheFatalLine) {
  int refused = RunOnDamagedCopies("velmora.lng", End::kFatal, [] {
    for (int id = 0; id < kLangIdLimit; ++id) (void)GetLangStr(static_cast<uint8_t>(id));
  });
  EXPECT_GT(refused, 5);
}

}  // namespace
}  // namespace velmora
