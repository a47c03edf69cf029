// The buffered file against real files in a scratch directory: the documented cases,
// the three faults of the window logic, and long random runs against an in-memory model
// with and without failing writes.
#include "core/bufferedfile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <random>
#include <string>

#include "platform/fault_io.h"
#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

using velmora::testing::GetFile;
using velmora::testing::PutFile;
using velmora::testing::TempDir;

constexpr int32_t kWindow = 16;

std::string ReadAt(BufferedFile& f, int64_t pos, size_t count, bool* ok = nullptr) {
  std::string out(count, '\0');
  size_t got = 0;
  bool r = f.Seek(pos) && f.Read(out.data(), count, got);
  if (ok) *ok = r;
  out.resize(got);
  return out;
}

bool WriteAt(BufferedFile& f, int64_t pos, const std::string& data) {
  return f.Seek(pos) && f.Write(data.data(), data.size());
}

class BufferedFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.path().empty()); }
  std::unique_ptr<BufferedFile> OpenOn(const std::string& name, const std::string& bytes) {
    PutFile(dir_ / name, bytes);
    auto f = BufferedFile::Create(kWindow);
    EXPECT_TRUE(f && f->Open(dir_ / name, OpenMode::kReadWrite));
    return f;
  }
  TempDir dir_;
};

TEST_F(BufferedFileTest, ReadsStopAtTheEndOfTheFile) {
  auto f = OpenOn("six", "abcdef");
  bool ok = false;
  EXPECT_EQ(ReadAt(*f, 0, 10, &ok), "abcdef");
  EXPECT_TRUE(ok);
  EXPECT_EQ(ReadAt(*f, 40, 5, &ok), "");
  EXPECT_TRUE(ok);
  EXPECT_EQ(ReadAt(*f, 6, 1, &ok), "");
  EXPECT_TRUE(ok);
}

TEST_F(BufferedFileTest, AppendedBytesReadBackBeforeAndAfterClose) {
  auto f = OpenOn("ten", "0123456789");
  EXPECT_TRUE(WriteAt(*f, 10, "abc"));
  EXPECT_EQ(ReadAt(*f, 10, 10), "abc");
  EXPECT_EQ(GetFile(dir_ / "ten"), "0123456789");  // still only in the window
  EXPECT_TRUE(f->Close());
  EXPECT_EQ(GetFile(dir_ / "ten"), "0123456789abc");
}

TEST_F(BufferedFileTest, WriteAcrossTheWindowEndContinuesInTheNextWindow) {
  const std::string start(40, '.');
  auto f = OpenOn("long", start);
  EXPECT_EQ(ReadAt(*f, 0, 1), ".");
  EXPECT_TRUE(WriteAt(*f, 12, "ABCDEFGH"));  // 12..15 in the first window, 16..19 after
  EXPECT_EQ(GetFile(dir_ / "long").substr(12, 4), "ABCD");  // the first window was flushed
  EXPECT_EQ(f->Pos(), 20);
  EXPECT_TRUE(f->Close());
  std::string want = start;
  want.replace(12, 8, "ABCDEFGH");
  EXPECT_EQ(GetFile(dir_ / "long"), want);
}

TEST_F(BufferedFileTest, OpenCreatesAMissingFileAndClosesTheFirstOne) {
  auto f = BufferedFile::Create(kWindow);
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->Open(dir_ / "new", OpenMode::kReadWrite));
  EXPECT_EQ(f->Size(), 0);
  EXPECT_EQ(GetFile(dir_ / "new"), "");
  EXPECT_TRUE(WriteAt(*f, 0, "kept"));
  PutFile(dir_ / "second", "xyz");
  ASSERT_TRUE(f->Open(dir_ / "second", OpenMode::kReadWrite));
  EXPECT_EQ(GetFile(dir_ / "new"), "kept");
  EXPECT_EQ(ReadAt(*f, 0, 9), "xyz");
  EXPECT_FALSE(BufferedFile::Create(0));
  EXPECT_FALSE(BufferedFile::Create(-5));
}

TEST_F(BufferedFileTest, ClosedFileRefusesEveryTransfer) {
  auto f = BufferedFile::Create(kWindow);
  ASSERT_TRUE(f);
  char c = 'x';
  size_t got = 7;
  EXPECT_FALSE(f->Seek(3));
  EXPECT_FALSE(f->Read(&c, 1, got));
  EXPECT_EQ(got, 0u);
  EXPECT_FALSE(f->Write(&c, 1));
  EXPECT_TRUE(f->Close());
}

TEST_F(BufferedFileTest, PersistentReadErrorEndsTheRead) {
  auto f = OpenOn("data", std::string(40, 'd'));
  FaultInjectingIo faulty;
  ScopedFileIo use(faulty);
  faulty.FailNext(IoOp::kRead, -1, EACCES);  // access denied on every attempt
  bool ok = true;
  EXPECT_EQ(ReadAt(*f, 20, 4, &ok), "");
  EXPECT_FALSE(ok);
  EXPECT_EQ(faulty.Calls(IoOp::kRead), kIoRetries);
  EXPECT_EQ(LastIoError, kDosAccessDenied);
}

// A seek past the end of the file after a seek that left the window unloaded must not
// declare the old window's bytes valid: a later write-back would put them over the real
// data that lies between.
TEST_F(BufferedFileTest, SeekPastTheEndNeverRevivesAStaleWindow) {
  std::string data;
  for (int i = 0; i < 32; ++i) data += static_cast<char>('A' + i % 26);
  auto f = OpenOn("real", data);
  EXPECT_EQ(ReadAt(*f, 0, 16), data.substr(0, 16));  // the buffer now holds bytes 0..15
  EXPECT_TRUE(f->Seek(20));                           // leaves the window, not loaded
  EXPECT_TRUE(WriteAt(*f, 34, "Z"));                  // 34 >= size 32, inside 20 + 16
  EXPECT_TRUE(f->Close());
  EXPECT_EQ(GetFile(dir_ / "real"), data + std::string(2, '\0') + "Z");
}

// A write past the end inside a loaded window fills the gap with zeros, not with what
// the buffer held before.
TEST_F(BufferedFileTest, GapBeforeAWritePastTheEndIsZeroFilled) {
  auto f = OpenOn("first", std::string(32, 'S'));
  EXPECT_EQ(ReadAt(*f, 0, 16), std::string(16, 'S'));  // buffer full of 'S'
  PutFile(dir_ / "ten", "bbbbbbbbbb");
  ASSERT_TRUE(f->Open(dir_ / "ten", OpenMode::kReadWrite));
  EXPECT_EQ(ReadAt(*f, 0, 16), "bbbbbbbbbb");  // window: 10 valid bytes, 'S' after them
  EXPECT_TRUE(f->Seek(13));
  EXPECT_EQ(ReadAt(*f, 11, 4), "");  // the gap is not part of the file
  EXPECT_TRUE(WriteAt(*f, 13, "Z"));
  EXPECT_EQ(ReadAt(*f, 9, 9), std::string("b\0\0\0Z", 5));
  EXPECT_TRUE(f->Close());
  EXPECT_EQ(GetFile(dir_ / "ten"), std::string("bbbbbbbbbb\0\0\0Z", 14));
}

// A failed write-back before a seek keeps the window: the seek reports the failure, the
// bytes stay, and a later close writes them.
TEST_F(BufferedFileTest, FailedFlushBeforeASeekKeepsTheWindow) {
  auto f = OpenOn("keep", std::string(40, '.'));
  FaultInjectingIo faulty;
  ScopedFileIo use(faulty);
  EXPECT_TRUE(WriteAt(*f, 2, "new"));
  faulty.FailNext(IoOp::kWrite, -1, EIO);
  EXPECT_FALSE(f->Seek(30));
  EXPECT_EQ(f->Pos(), 5);
  EXPECT_FALSE(f->Close());
  EXPECT_TRUE(f->is_open());
  EXPECT_EQ(ReadAt(*f, 2, 4), "new.");  // still served from the window
  faulty.ClearFaults();
  EXPECT_TRUE(f->Close());
  EXPECT_EQ(GetFile(dir_ / "keep"), ".." "new" + std::string(35, '.'));
}

// Reads and writes meet a file shorter than the object believes (cut by another
// program): a fill that finds nothing is the end of the file, so both finish.
TEST_F(BufferedFileTest, FillOfNothingIsTheEndOfTheFile) {
  auto f = OpenOn("cut", std::string(48, 'c'));
  PutFile(dir_ / "cut", "");  // truncated behind the object's back
  bool ok = false;
  EXPECT_EQ(ReadAt(*f, 20, 8, &ok), "");
  EXPECT_TRUE(ok);
  EXPECT_TRUE(WriteAt(*f, 20, "w"));
  EXPECT_TRUE(f->Close());
  EXPECT_EQ(GetFile(dir_ / "cut"), std::string(20, '\0') + "w");
}

// A fill that cannot learn the file's size is a failed fill, not the end of the file:
// a read must report the failure instead of a short read that looks like the end.
TEST_F(BufferedFileTest, FillThatCannotLearnTheSizeFails) {
  auto f = OpenOn("sized", std::string(40, 's'));
  FaultInjectingIo faulty;
  ScopedFileIo use(faulty);
  faulty.FailNext(IoOp::kSize, -1, EIO);
  bool ok = true;
  EXPECT_EQ(ReadAt(*f, 20, 4, &ok), "");
  EXPECT_FALSE(ok);
  EXPECT_EQ(LastIoError, kDosGeneralFailure);
  faulty.ClearFaults();
  EXPECT_EQ(ReadAt(*f, 20, 4, &ok), "ssss");
  EXPECT_TRUE(ok);
}

// A failed write-back does not raise the size the object knows: the end-of-file tests
// of reads and writes must not count bytes that never reached the file.
TEST_F(BufferedFileTest, FailedWriteDoesNotRaiseTheKnownSize) {
  auto f = OpenOn("size", "0123456789");
  FaultInjectingIo faulty;
  ScopedFileIo use(faulty);
  EXPECT_TRUE(WriteAt(*f, 10, "abcdef"));
  EXPECT_EQ(f->KnownSize(), 10);
  faulty.FailNext(IoOp::kWrite, -1, EIO);
  EXPECT_FALSE(f->Flush());
  EXPECT_FALSE(f->Seek(0));
  EXPECT_EQ(f->KnownSize(), 10);
  EXPECT_EQ(GetFile(dir_ / "size"), "0123456789");
  faulty.ClearFaults();
  EXPECT_TRUE(f->Flush());
  EXPECT_EQ(f->KnownSize(), 16);
  EXPECT_EQ(ReadAt(*f, 0, 20), "0123456789abcdef");
}

// --- Random runs against a model --------------------------------------------------------

struct Model {
  std::string bytes;
  int64_t pos = 0;
  std::string Read(size_t count) {
    std::string r = pos < static_cast<int64_t>(bytes.size())
                        ? bytes.substr(static_cast<size_t>(pos), count) : std::string();
    pos += static_cast<int64_t>(r.size());
    return r;
  }
  void Write(const std::string& data) {
    size_t at = static_cast<size_t>(pos);
    if (bytes.size() < at + data.size()) bytes.resize(at + data.size(), '\0');
    bytes.replace(at, data.size(), data);
    pos += static_cast<int64_t>(data.size());
  }
};

class RandomRun {
 public:
  RandomRun(const std::string& path, uint32_t seed) : path_(path), rng_(seed) {}

  // One operation on both sides; with `faults` every write of the file fails during the
  // call. A call that met a failing write must report it; the run then repeats the
  // call with the faults cleared, as a caller that retries would.
  void Step(BufferedFile& f, FaultInjectingIo& faulty, bool faults) {
    int op = Uniform(0, 9);
    int64_t before = model_.pos;
    if (faults) faulty.FailNext(IoOp::kWrite, -1, EIO);
    int failures = faulty.Failures(IoOp::kWrite);
    bool ok = Do(f, op);
    faulty.ClearFaults();
    bool failed_write = faulty.Failures(IoOp::kWrite) != failures;
    ASSERT_EQ(ok, !failed_write) << "op " << op << " seed step " << steps_;
    if (!ok) {
      ASSERT_TRUE(f.Seek(before));
      ASSERT_TRUE(Do(f, op, /*replay=*/true)) << "op " << op;
    }
    ASSERT_EQ(f.Pos(), model_.pos) << "op " << op << " step " << steps_;
    ++steps_;
  }

  void Start(BufferedFile& f) {
    model_.bytes = RandomBytes(Uniform(0, 48));
    PutFile(path_, model_.bytes);
    ASSERT_TRUE(f.Open(path_, OpenMode::kReadWrite));
  }

  const std::string& bytes() const { return model_.bytes; }

 private:
  // Applies operation `op` to the file and, when it succeeds, to the model. A replay
  // repeats the last arguments.
  bool Do(BufferedFile& f, int op, bool replay = false) {
    if (!replay) {
      arg_pos_ = Uniform(0, static_cast<int>(model_.bytes.size()) + 24);
      arg_count_ = static_cast<size_t>(Uniform(0, 40));
      arg_data_ = RandomBytes(Uniform(1, 40));
    }
    if (op <= 2) {  // seek
      if (!f.Seek(arg_pos_)) return false;
      model_.pos = arg_pos_;
      return true;
    }
    if (op <= 5) {  // read at the position
      std::string out(arg_count_, '\0');
      size_t got = 0;
      if (!f.Read(out.data(), arg_count_, got)) return false;
      out.resize(got);
      EXPECT_EQ(out, model_.Read(arg_count_)) << "read at " << model_.pos;
      return true;
    }
    if (op <= 8) {  // write at the position
      if (!f.Write(arg_data_.data(), arg_data_.size())) return false;
      model_.Write(arg_data_);
      return true;
    }
    // close and open again
    if (!f.Close()) return false;
    EXPECT_EQ(GetFile(path_), model_.bytes);
    model_.pos = 0;
    return f.Open(path_, OpenMode::kReadWrite);
  }

  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  std::string RandomBytes(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(Uniform(0, 255));
    return s;
  }

  std::string path_;
  std::mt19937 rng_;
  Model model_;
  int64_t arg_pos_ = 0;
  size_t arg_count_ = 0;
  std::string arg_data_;
  int steps_ = 0;
};

// Runs 400 random steps for each seed; `faulty_step` says whether writes fail during a
// step. Returns how many steps met a failing write.
int RunSeeds(const TempDir& dir, uint32_t first_seed, int seeds,
             const std::function<bool()>& faulty_step) {
  FaultInjectingIo faulty;
  ScopedFileIo use(faulty);
  int failed_steps = 0;
  for (uint32_t seed = first_seed; seed < first_seed + seeds; ++seed) {
    SCOPED_TRACE(seed);
    const std::string path = dir / ("run" + std::to_string(seed));
    RandomRun run(path, seed);
    auto f = BufferedFile::Create(kWindow);
    EXPECT_TRUE(f);
    if (!f) return failed_steps;
    run.Start(*f);
    for (int i = 0; i < 400 && !::testing::Test::HasFatalFailure(); ++i) {
      int before = faulty.Failures(IoOp::kWrite);
      run.Step(*f, faulty, faulty_step());
      failed_steps += faulty.Failures(IoOp::kWrite) != before;
    }
    EXPECT_TRUE(f->Close());
    EXPECT_EQ(GetFile(path), run.bytes());
  }
  return failed_steps;
}

TEST_F(BufferedFileTest, RandomRunsMatchAModelByteForByte) {
  EXPECT_EQ(RunSeeds(dir_, 1, 30, [] { return false; }), 0);
}

TEST_F(BufferedFileTest, RandomRunsWithFailingWritesReportEveryFailureAndLoseNothing) {
  std::mt19937 coin(99);
  int failed_steps = RunSeeds(dir_, 101, 30, [&] { return coin() % 3 == 0; });
  EXPECT_GT(failed_steps, 100);  // the faults really hit write-backs
}

}  // namespace
}  // namespace velmora
