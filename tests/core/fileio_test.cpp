// The file layer: the retry rule, whole-file blocks, record positions, names, renames
// and the region-lock wait against a lock held by another process.
#include "core/fileio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "platform/fault_io.h"
#include "platform/temp_dir_testutil.h"

namespace velmora {
namespace {

using testing::GetFile;
using testing::PutFile;
using testing::TempDir;

// ---- The retry rule through the fault-injecting door -------------------------------

enum class Step { kOpen, kRead, kWrite };

// One row of the retry table. The failures and err values are handed to FailNext, and attempts is
// compared with the growth of the door's call count, so a row with 3 failures that ends well
// expects 4 attempts.
struct RetryCase {
  const char* what;
  Step step;
  int failures;         // calls that fail, from the first (-1: all)
  int err;
  bool ok;
  int attempts;         // calls of the step that were made in all
  // LastIoError after the call. A success expects 0 here even when earlier attempts were refused,
  // so an error that was retried away must not linger.
  int last_io_error;
};

// googletest finds this overload by its name and shows the row's text in its messages instead of
// dumping the bytes of the struct.
void PrintTo(const RetryCase& c, std::ostream* os) { *os << c.what; }

class RetryRuleTest : public ::testing::TestWithParam<RetryCase> {};

// Arms one kind of fault, runs the matching call once, then compares the result, the number of
// system calls and LastIoError with the row. For a read or a write the file is opened before the
// fault is armed, so only the step under test meets it.
TEST_P(RetryRuleTest, RepeatsOnlyAccessDeniedAndAtMost150Times) {
  const RetryCase& c = GetParam();
  TempDir dir;
  PutFile(dir / "data", "0123456789");
  // The door is declared before the scope that installs it and before the record. Destruction runs
  // in reverse, so the door outlives both of them.
  FaultInjectingIo faulty;
  ScopedFileIo use(faulty);
  const IoOp op = c.step == Step::kOpen ? IoOp::kOpen : c.step == Step::kRead ? IoOp::kRead
                                                                              : IoOp::kWrite;
  FileRecord f;
  ASSERT_TRUE(f.AssignChecked(dir / "data"));
  if (c.step != Step::kOpen) {
    ASSERT_TRUE(f.RetryReset(OpenMode::kReadWrite));
  }
  faulty.FailNext(op, c.failures, c.err);
  // The setup may already have made calls of this kind, so the test looks at the difference from
  // here and not at the total.
  const int before = faulty.Calls(op);
  bool ok = false;
  char buf[4] = {};
  // 99 is a value no correct read of 4 records can give, so the later check for 4 shows that the
  // call really stored its count.
  std::size_t got = 99;
  switch (c.step) {
    case Step::kOpen: ok = f.RetryReset(OpenMode::kReadWrite); break;
    case Step::kRead: ok = f.RetryBlockRead(buf, 4, &got); break;
    case Step::kWrite: ok = f.RetryBlockWrite("abcd", 4); break;
  }
  EXPECT_EQ(ok, c.ok);
  EXPECT_EQ(faulty.Calls(op) - before, c.attempts);
  EXPECT_EQ(LastIoError, c.last_io_error);
  // The bytes must be the first four of the file: refused attempts may not move the position, even
  // after 149 of them.
  if (c.ok && c.step == Step::kRead) {
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(std::string(buf, 4), "0123");
  }
  if (c.ok && c.step == Step::kWrite) {
    // The record is closed before the file is read back. The write covers bytes 0 to 3 of the ten,
    // so "456789" must survive behind "abcd".
    ASSERT_TRUE(f.Close());
    EXPECT_EQ(GetFile(dir / "data"), "abcd456789");
  }
}

// The rows sit on both sides of the limit: 149 refusals plus one success make exactly 150
// attempts, while an endless refusal stops at 150 and fails. EACCES and EPERM both count as access
// denied. Other errors, such as a full disk, end the call after a single attempt.
INSTANTIATE_TEST_SUITE_P(
    Cases, RetryRuleTest,
    ::testing::Values(
        RetryCase{"open denied 3 times", Step::kOpen, 3, EACCES, true, 4, 0},
        RetryCase{"read denied 149 times", Step::kRead, 149, EACCES, true, 150, 0},
        RetryCase{"write denied 1 time (EPERM)", Step::kWrite, 1, EPERM, true, 2, 0},
        RetryCase{"open always denied", Step::kOpen, -1, EACCES, false, 150, kDosAccessDenied},
        RetryCase{"read always denied", Step::kRead, -1, EACCES, false, 150, kDosAccessDenied},
        RetryCase{"write always denied", Step::kWrite, -1, EPERM, false, 150, kDosAccessDenied},
        RetryCase{"open too many files", Step::kOpen, 1, EMFILE, false, 1, kDosTooManyOpenFiles},
        RetryCase{"read I/O error", Step::kRead, 1, EIO, false, 1, kDosGeneralFailure},
        RetryCase{"write disk full", Step::kWrite, 1, ENOSPC, false, 1, kDosDiskFull}),
    [](const auto& info) {
      // googletest accepts only letters, digits and underscores in these names, and they must be
      // unique. "open denied 3 times" becomes "open_denied_3_times", so two texts that differ only
      // in punctuation would collide.
      std::string name = info.param.what;
      for (char& ch : name) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can hold.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

// A missing file and a missing directory both give the file-not-found code. Only a path that goes
// through a plain file, as in "plain/below", gives path-not-found. The last open failed, so the
// record is closed and the read at the end reports an invalid handle.
TEST(FileRecordTest, MissingFileAndClosedRecordReportDosCodes) {
  TempDir dir;
  FileRecord f;
  ASSERT_TRUE(f.AssignChecked(dir / "missing"));
  EXPECT_FALSE(f.RetryReset(OpenMode::kReadOnly));
  EXPECT_EQ(LastIoError, kDosFileNotFound);
  ASSERT_TRUE(f.AssignChecked(dir / "nodir/missing"));
  EXPECT_FALSE(f.RetryReset(OpenMode::kReadOnly));
  EXPECT_EQ(LastIoError, kDosFileNotFound);
  PutFile(dir / "plain", "x");
  ASSERT_TRUE(f.AssignChecked(dir / "plain/below"));
  EXPECT_FALSE(f.RetryReset(OpenMode::kReadOnly));
  EXPECT_EQ(LastIoError, kDosPathNotFound);
  char c;
  std::size_t got = 0;
  EXPECT_FALSE(f.RetryBlockRead(&c, 1, &got));
  EXPECT_EQ(LastIoError, kDosInvalidHandle);
}

// Record files: positions and counts are in records. 187-byte records, each filled with
// its own number.
TEST(FileRecordTest, PositionsAndCountsAreInRecords) {
  // The file has 5 * 187 + 100 = 1035 bytes, and Size must drop the fraction and answer 5.
  TempDir dir;
  std::string bytes;
  for (char r = 0; r < 5; ++r) bytes.append(187, static_cast<char>('A' + r));
  bytes.append(100, 'z');   // a partial sixth record
  PutFile(dir / "msghdr.bbs", bytes);
  FileRecord f;
  ASSERT_TRUE(f.AssignChecked(dir / "msghdr.bbs"));
  ASSERT_TRUE(f.RetryReset(OpenMode::kReadWrite, 187));
  EXPECT_EQ(f.Size(), 5);
  ASSERT_TRUE(f.SeekChecked(3));
  // Room for three records, though only 2 * 187 + 100 = 474 bytes remain after record 3. The count
  // covers whole records only, yet the 100 bytes of the partial one still arrive in the buffer at
  // offset 374.
  std::string buf(3 * 187, '.');
  std::size_t got = 0;
  ASSERT_TRUE(f.RetryBlockRead(buf.data(), 3, &got));
  EXPECT_EQ(got, 2u);   // records 3 and 4; the partial record does not count
  EXPECT_EQ(buf.substr(0, 187), std::string(187, 'D'));
  EXPECT_EQ(buf.substr(374, 100), std::string(100, 'z'));
  EXPECT_EQ(f.Pos(), 5);   // 935 + 100 bytes: five whole records
  // Writing record 1 leaves the position at record 2, and the truncation cuts there. So 374 bytes
  // stay, and the old records C to E go together with the partial one.
  ASSERT_TRUE(f.SeekChecked(1));
  ASSERT_TRUE(f.RetryBlockWrite(std::string(187, 'b').data(), 1));
  ASSERT_TRUE(f.TruncateChecked());
  ASSERT_TRUE(f.Close());
  EXPECT_EQ(GetFile(dir / "msghdr.bbs"), std::string(187, 'A') + std::string(187, 'b'));
}

// ---- Whole-file operations --------------------------------------------------------

TEST(WholeFileTest, ReadFileBlock) {
  TempDir dir;
  char buf[8];
  // The fill character makes it visible which bytes a read has touched, both after a short read
  // and after one that starts past the end.
  std::memset(buf, '#', sizeof buf);
  EXPECT_EQ(ReadFileBlock(dir / "missing", buf, 8), kFileMissing);
  PutFile(dir / "LASTREAD.BBS", "abcdef");
  // Shorter than asked: success, the rest of the destination untouched; the name is
  // found whatever its case.
  EXPECT_EQ(ReadFileBlockAt(dir / "lastread.bbs", buf, 8, 2), 0);
  EXPECT_EQ(std::string(buf, 8), "cdef####");
  EXPECT_EQ(ReadFileBlockAt(dir / "lastread.bbs", buf, 2, 100), 0);   // past the end
  EXPECT_EQ(std::string(buf, 8), "cdef####");
}

// The argument order is data, length, offset. Writing 2 bytes at offset 3 of a new file leaves
// three zero bytes in front, and writing nothing from a null pointer still creates the file.
TEST(WholeFileTest, WriteFileBlockCreatesAndFillsGaps) {
  TempDir dir;
  EXPECT_EQ(WriteFileBlock(dir / "empty", nullptr, 0), 0);
  EXPECT_TRUE(FileExists(dir / "empty"));
  EXPECT_EQ(GetFileSize(dir / "empty"), 0);
  EXPECT_EQ(WriteFileBlockAt(dir / "new", "XY", 2, 3), 0);
  EXPECT_EQ(GetFile(dir / "new"), std::string("\0\0\0XY", 5));
  EXPECT_EQ(WriteFileBlockAt(dir / "NEW", "ab", 2, 1), 0);   // the existing file, any case
  // The explicit length keeps the leading zero byte, at which a plain literal would end. "ab" at
  // offset 1 replaces the two zeros before "XY".
  EXPECT_EQ(GetFile(dir / "new"), std::string("\0ab", 3) + "XY");
  EXPECT_FALSE(std::filesystem::exists(dir / "NEW"));
  // A missing directory is reported with the file-not-found code here too, just as when opening a
  // record.
  EXPECT_EQ(WriteFileBlock(dir / "nodir/x", "a", 1), kDosFileNotFound);
}

// A door that plays another program: it creates the file with some contents just before
// our own create reaches the system, as if that program had won the race.
class RacingCreator final : public FileIo {
 public:
  int Open(const char* path, int flags, unsigned mode) override {
    // Only the first open that carries O_CREAT is raced. Opens without it pass straight through,
    // so the code under test first sees the file as missing and meets it only when it tries to
    // create it.
    if ((flags & O_CREAT) != 0 && !raced_) {
      raced_ = true;
      PutFile(path, "tosser");
    }
    // The call goes on with its flags unchanged. If they asked for truncation, the contents just
    // put there would be lost, and that is what the tests look for.
    return PosixFileIo().Open(path, flags, mode);
  }
  std::int64_t Read(int fd, void* b, std::size_t n) override { return PosixFileIo().Read(fd, b, n); }
  std::int64_t Write(int fd, const void* b, std::size_t n) override {
    return PosixFileIo().Write(fd, b, n);
  }
  std::int64_t Seek(int fd, std::int64_t o, int w) override { return PosixFileIo().Seek(fd, o, w); }
  int Close(int fd) override { return PosixFileIo().Close(fd); }
  int Sync(int fd) override { return PosixFileIo().Sync(fd); }
  int Truncate(int fd, std::int64_t s) override { return PosixFileIo().Truncate(fd, s); }
  std::int64_t Size(int fd) override { return PosixFileIo().Size(fd); }
  int LockRange(int fd, bool l, std::int64_t o, std::int64_t n) override {
    return PosixFileIo().LockRange(fd, l, o, n);
  }
  int Rename(const char* f, const char* t, bool nr) override { return PosixFileIo().Rename(f, t, nr); }
  int Unlink(const char* p) override { return PosixFileIo().Unlink(p); }

 private:
  // The race happens once per object, which is why the test makes a new racer for each operation.
  bool raced_ = false;
};

// The other program's "tosser" is 6 bytes long. A write at offset 6 must therefore append to it,
// and extending to 8 must add just two zeros. A create that truncated would leave zeros where
// "tosser" stood.
TEST(WholeFileTest, CreatingAMissingFileKeepsOneCreatedMeanwhile) {
  TempDir dir;
  {
    RacingCreator racer;
    ScopedFileIo use(racer);
    EXPECT_EQ(WriteFileBlockAt(dir / "echotoss.log", "AB", 2, 6), 0);
  }
  EXPECT_EQ(GetFile(dir / "echotoss.log"), "tosserAB");
  {
    RacingCreator racer;
    ScopedFileIo use(racer);
    EXPECT_EQ(ExtendFile(dir / "lastread", 8), 0);
  }
  EXPECT_EQ(GetFile(dir / "lastread"), std::string("tosser\0\0", 8));
}

// No fault is armed, so the door serves purely as a counter of writes. A file that is already
// longer than the requested size keeps its length and contents, and a shorter one is only filled
// up at its end.
TEST(WholeFileTest, ExtendFileWritesWholeBlocksThenTheRest) {
  TempDir dir;
  FaultInjectingIo counting;
  {
    ScopedFileIo use(counting);
    EXPECT_EQ(ExtendFile(dir / "lastread.bbs", 20000), 0);
  }
  EXPECT_EQ(GetFile(dir / "lastread.bbs"), std::string(20000, '\0'));
  EXPECT_EQ(counting.Calls(IoOp::kWrite), 3);   // 8000, 8000, 4000
  PutFile(dir / "big", std::string(30000, 'q'));
  EXPECT_EQ(ExtendFile(dir / "big", 20000), 0);
  EXPECT_EQ(GetFile(dir / "big"), std::string(30000, 'q'));
  PutFile(dir / "short", "abc");
  EXPECT_EQ(ExtendFile(dir / "short", 5), 0);
  EXPECT_EQ(GetFile(dir / "short"), std::string("abc\0\0", 5));
}

// Equal counts of opens and closes show that the handle is given back although the write failed.
// The second half lets the write succeed and the close fail: that error must reach the caller as
// well.
TEST(WholeFileTest, WriteErrorIsTheResultAndTheFileIsClosed) {
  TempDir dir;
  PutFile(dir / "f", "old");
  FaultInjectingIo faulty;
  ScopedFileIo use(faulty);
  faulty.FailNext(IoOp::kWrite, 1, ENOSPC);
  EXPECT_EQ(WriteFileBlock(dir / "f", "new", 3), kDosDiskFull);
  EXPECT_EQ(faulty.Calls(IoOp::kOpen), faulty.Calls(IoOp::kClose));
  faulty.FailNext(IoOp::kClose, 1, EIO);
  EXPECT_EQ(WriteFileBlock(dir / "f", "new", 3), kDosGeneralFailure);
}

// The name is matched in any case, so "block.TMP" must empty the existing "Block.tmp" instead of
// making a second file beside it.
TEST(WholeFileTest, CreateEmptyFileTruncates) {
  TempDir dir;
  PutFile(dir / "Block.tmp", "clipboard");
  CreateEmptyFile(dir / "block.TMP");
  EXPECT_EQ(GetFileSize(dir / "Block.tmp"), 0);
  CreateEmptyFile(dir / "fresh");
  EXPECT_EQ(GetFileSize(dir / "fresh"), 0);
  CreateEmptyFile(dir / "nodir/x");   // nothing reported, nothing made
  EXPECT_FALSE(PathExists(dir / "nodir"));
}

// ---- Names -------------------------------------------------------------------------

TEST(NameTest, ExistsSizeAndPath) {
  // FileExists refuses a directory while PathExists accepts one. Both ignore case, also when the
  // path contains "..".
  TempDir dir;
  std::filesystem::create_directory(dir / "sub");
  PutFile(dir / "Data.Bin", "12345");
  EXPECT_FALSE(FileExists(dir / "sub"));
  EXPECT_TRUE(PathExists(dir / "sub"));
  EXPECT_TRUE(FileExists(dir / "DATA.BIN"));
  EXPECT_TRUE(FileExists(dir / "sub/../data.bin"));
  EXPECT_TRUE(PathExists(dir / "data.bin"));
  EXPECT_EQ(GetFileSize(dir / "data.bin"), 5);
  EXPECT_EQ(GetFileSize(dir / "missing"), -1);
  EXPECT_FALSE(FileExists(dir / "missing"));
  EXPECT_FALSE(PathExists(dir / "missing"));
  EXPECT_TRUE(FileExists("/dev/null"));   // a device counts as a file
}

// The date is the upper word: (2001 - 1980) << 9 | 3 << 5 | 5 = 0x2A65. The time is the lower
// word: 14 << 11 | 30 << 5 | 58 / 2 = 0x73DD.
TEST(NameTest, PackedFileTimeIsTheLocalModificationTime) {
  TempDir dir;
  PutFile(dir / "InCome.flg", "");
  // 2001-03-05 14:30:58 local time; the packed form keeps seconds in twos.
  struct tm tm {};
  // struct tm counts years from 1900 and months from 0, so 101 and 2 mean March 2001.
  tm.tm_year = 101;
  tm.tm_mon = 2;
  tm.tm_mday = 5;
  tm.tm_hour = 14;
  tm.tm_min = 30;
  tm.tm_sec = 58;
  // A negative value lets mktime find out whether daylight saving time applies, so the test holds
  // in any time zone.
  tm.tm_isdst = -1;
  const struct timespec times[2] = {{::mktime(&tm), 0}, {::mktime(&tm), 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "InCome.flg").c_str(), times, 0), 0);
  std::uint32_t packed = 7;
  ASSERT_TRUE(GetPackedFileTime(dir / "income.flg", &packed));
  EXPECT_EQ(packed, 0x2A6573DDu);
  EXPECT_FALSE(GetPackedFileTime(dir / "missing", &packed));
  // A failed call must leave the caller's value alone, so the earlier result is still there.
  EXPECT_EQ(packed, 0x2A6573DDu);
}

// The second call must reuse A and B despite the different case and add only D. A plain file in
// the middle of the path makes the call fail.
TEST(NameTest, MakeDirPathMakesEveryLevel) {
  TempDir dir;
  EXPECT_TRUE(MakeDirPath(dir / "A/B/C"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "A/B/C"));
  EXPECT_TRUE(MakeDirPath(dir / "a\\b\\D\\"));   // DOS separators; existing levels any case
  EXPECT_TRUE(std::filesystem::is_directory(dir / "A/B/D"));
  EXPECT_FALSE(std::filesystem::exists(dir / "a"));
  PutFile(dir / "file", "x");
  EXPECT_FALSE(MakeDirPath(dir / "file/sub"));
}

// The name starts after the last backslash, colon, slash or zero byte, and is cut to 64
// characters. A path that ends in a separator gives an empty name.
TEST(NameTest, JustFileName) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"C:\\MAIL\\NET\\1.MSG", "1.MSG"},
      {"A:X", "X"},
      {"/var/spool/ftn/areas.bbs", "areas.bbs"},
      {"plain.txt", "plain.txt"},
      {"dir/", ""},
      {std::string("ab\0cd", 5), "cd"},
      {"/x/" + std::string(70, 'n'), std::string(64, 'n')},
  };
  for (const Case& c : cases) EXPECT_EQ(JustFileName(c.in), c.out) << c.in;
}

TEST(NameTest, UniqueTempNameCreatesADistinctFileEachTime) {
  TempDir dir;
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    const std::string name = UniqueTempName(dir.path());
    ASSERT_FALSE(name.empty());
    EXPECT_TRUE(seen.insert(name).second);
    // The extra 1 skips the separator between the directory and the name.
    const std::string leaf = name.substr(dir.path().size() + 1);
    ASSERT_EQ(leaf.size(), 8u) << name;
    for (char c : leaf) EXPECT_TRUE(c >= 'b' && c <= 'x') << leaf;
    EXPECT_EQ(GetFileSize(name), 0);   // taken at once, so no one else gets it
  }
}

TEST(NameTest, UniqueTempNameCanStartWithAPrefix) {
  TempDir dir;
  const std::string name = UniqueTempName(dir.path(), "velmora-compose-");
  const std::string leaf = name.substr(dir.path().size() + 1);
  // The prefix has 16 characters and the generated part keeps its full 8, so a prefix does not
  // shorten the random-looking part.
  ASSERT_EQ(leaf.size(), 16u + 8u) << name;
  EXPECT_EQ(leaf.substr(0, 16), "velmora-compose-");
  for (char c : leaf.substr(16)) EXPECT_TRUE(c >= 'b' && c <= 'x') << leaf;
  EXPECT_EQ(GetFileSize(name), 0);
}

TEST(NameTest, UniqueTempNameWithoutDirectoryIsInTheCurrentOne) {
  TempDir dir;
  const std::string before = std::filesystem::current_path().string();
  // The current directory belongs to the whole process, so it has to be put back for the tests
  // that follow. The checks in between are EXPECTs, which do not leave the test when they fail.
  std::filesystem::current_path(dir.path());
  const std::string name = UniqueTempName("");
  EXPECT_EQ(name.size(), 8u);
  EXPECT_TRUE(std::filesystem::exists(dir / name));
  std::filesystem::current_path(before);
}

// The directory is found whatever the case of its name, as every other name of the file
// layer is: a *.MSG area given as NETMAIL whose directory is netmail can compose too.
TEST(NameTest, UniqueTempNameFindsTheDirectoryWhateverItsCase) {
  TempDir dir;
  std::filesystem::create_directory(dir / "netmail");
  const std::string name = UniqueTempName(dir / "NETMAIL\\");
  ASSERT_FALSE(name.empty());
  // The 9 extra characters are "/netmail/". The result must carry the directory's name as it is on
  // disk, not as the caller wrote it.
  EXPECT_EQ(name.substr(0, dir.path().size() + 9), dir / "netmail/");
  EXPECT_TRUE(std::filesystem::exists(name));
}

// A name that is taken leads to another try, up to kUniqueNameTries, while any refusal like EACCES
// ends the search at once. Both give an empty string.
TEST(NameTest, UniqueTempNameGivesUp) {
  TempDir dir;
  FaultInjectingIo faulty;
  ScopedFileIo use(faulty);
  faulty.FailNext(IoOp::kOpen, -1, EEXIST);   // every name is taken
  EXPECT_EQ(UniqueTempName(dir.path()), "");
  EXPECT_EQ(faulty.Calls(IoOp::kOpen), kUniqueNameTries);
  // The fault was armed with -1 and does not run out by itself, so it is removed before the next
  // one is set.
  faulty.ClearFaults();
  faulty.FailNext(IoOp::kOpen, 1, EACCES);    // the directory refuses: no second try
  const int before = faulty.Calls(IoOp::kOpen);
  EXPECT_EQ(UniqueTempName(dir.path()), "");
  EXPECT_EQ(faulty.Calls(IoOp::kOpen) - before, 1);
}

// RenameFile must fail and leave both files as they were when the target exists, while ReplaceFile
// puts the new contents in its place. The source is found in any case, and a second erase of the
// same file reports that it is gone.
TEST(NameTest, RenameNeverReplacesButReplaceFileDoes) {
  TempDir dir;
  PutFile(dir / "base.TMP", "new");
  PutFile(dir / "base.sqi", "old");
  EXPECT_EQ(RenameFile(dir / "base.TMP", dir / "base.sqi"), kDosFileExists);
  EXPECT_EQ(GetFile(dir / "base.sqi"), "old");
  EXPECT_EQ(GetFile(dir / "base.TMP"), "new");
  EXPECT_EQ(ReplaceFile(dir / "base.tmp", dir / "base.sqi"), 0);
  EXPECT_EQ(GetFile(dir / "base.sqi"), "new");
  EXPECT_FALSE(FileExists(dir / "base.TMP"));
  EXPECT_EQ(RenameFile(dir / "base.sqi", dir / "5.msg"), 0);
  EXPECT_EQ(GetFile(dir / "5.msg"), "new");
  EXPECT_EQ(EraseFile(dir / "5.MSG"), 0);
  EXPECT_EQ(EraseFile(dir / "5.msg"), kDosFileNotFound);
}

// Replacing a file keeps its permission bits: a setup file the user made private stays
// private after the program saves it.
TEST(NameTest, AtomicWriteKeepsThePermissionsOfTheFileItReplaces) {
  TempDir dir;
  const std::string name = dir / "velmora.cfg";
  PutFile(name, "old setup");
  namespace fs = std::filesystem;
  // Owner read and write only, which differs from what a newly created file commonly gets, so a
  // replacement that ignored the old bits would show up.
  fs::permissions(name, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(WriteFileAtomically(name, "new setup"), 0);
  EXPECT_EQ(GetFile(name), "new setup");
  EXPECT_EQ(fs::status(name).permissions() & fs::perms::mask,
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST(NameTest, AtomicWriteLeavesOldOrNewContents) {
  TempDir dir;
  PutFile(dir / "velmora.cfg", "old setup");
  EXPECT_EQ(WriteFileAtomically(dir / "velmora.cfg", "new setup"), 0);
  EXPECT_EQ(GetFile(dir / "velmora.cfg"), "new setup");
  FaultInjectingIo faulty;
  ScopedFileIo use(faulty);
  // A failed sync must stop the operation before the old file is replaced. The caller gets the
  // error, and the earlier contents stay readable under the name.
  faulty.FailNext(IoOp::kSync, 1, EIO);
  EXPECT_EQ(WriteFileAtomically(dir / "velmora.cfg", "lost"), kDosGeneralFailure);
  EXPECT_EQ(GetFile(dir / "velmora.cfg"), "new setup");
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 1);   // no temp file left behind
}

// ---- Region locks --------------------------------------------------------------------

// A child process that takes a lock through its own open of the file, reports it, and
// releases it when told to.
class LockHolder {
 public:
  // Forks the child and blocks until it answers with one byte, so the lock is already held, or has
  // failed, when the constructor returns. If a pipe or the fork fails, locked() stays false; tests
  // must check it before relying on the lock.
  LockHolder(const std::string& path, std::uint32_t offset, std::uint32_t length) {
    if (::pipe(to_child_) != 0 || ::pipe(to_parent_) != 0) return;
    pid_ = ::fork();
    // RunChild does not return, so the child cannot go on running the test's own code.
    if (pid_ == 0) RunChild(path, offset, length);
    char c = 0;
    locked_ = ::read(to_parent_[0], &c, 1) == 1 && c == 'L';
  }
  ~LockHolder() {
    Release();
    // Closing our ends also ends a child that never got its lock: its read sees EOF.
    for (int fd : {to_child_[0], to_child_[1], to_parent_[0], to_parent_[1]}) ::close(fd);
    // The wait comes after the closes on purpose: a child still blocked in its read would
    // otherwise never exit, and the test would hang here.
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  bool locked() const { return locked_; }
  // Tells the child to unlock and waits until it has.
  void Release() {
    // Makes a second call harmless: a test may release early, and the destructor calls this again.
    if (!locked_) return;
    locked_ = false;
    char c = 'R';
    // The read returns after the child's answer, which it sends once it has unlocked, so the next
    // lock attempt of the caller does not race with it.
    if (::write(to_child_[1], &c, 1) == 1) (void)::read(to_parent_[0], &c, 1);
  }

 private:
  // The child's side of the exchange: it sends 'L' or 'E', waits for a byte or for the end of the
  // pipe, unlocks and sends 'U'. It leaves through _exit, so the exit handlers and buffered output
  // copied from the parent are not run twice.
  [[noreturn]] void RunChild(const std::string& path, std::uint32_t offset, std::uint32_t length) {
    ::close(to_child_[1]);
    ::close(to_parent_[0]);
    // An OFD lock belongs to the open file description, not to the process. The child needs its
    // own open to get a lock that conflicts with the record's.
    const int fd = ::open(path.c_str(), O_RDWR);
    // The zero fill matters: the OFD commands require l_pid to be 0.
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = length;
    // F_OFD_SETLK does not wait, so a region that is already taken is reported as 'E' instead of
    // blocking both processes.
    char c = fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &fl) == 0 ? 'L' : 'E';
    (void)!::write(to_parent_[1], &c, 1);
    (void)!::read(to_child_[0], &c, 1);
    fl.l_type = F_UNLCK;
    ::fcntl(fd, F_OFD_SETLK, &fl);
    c = 'U';
    (void)!::write(to_parent_[1], &c, 1);
    ::_exit(0);
  }

  // In both pipes index 0 is the read end and index 1 the write end.
  int to_child_[2] = {-1, -1};
  int to_parent_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool locked_ = false;
};

// Restores the default lock-wait handler when a test ends.
class ScopedLockWait {
 public:
  // Setting a handler hands back the one before it, which the destructor installs again. The
  // handlers capture locals of the test by reference and must not stay installed after it.
  explicit ScopedLockWait(LockWaitHandler h) : previous_(SetLockWaitHandler(std::move(h))) {}
  ~ScopedLockWait() { SetLockWaitHandler(previous_); }

 private:
  LockWaitHandler previous_;
};

TEST(RegionLockTest, WaitsWhileAnotherProcessHoldsTheRegion) {
  TempDir dir;
  PutFile(dir / "base.jhr", std::string(1024, '\0'));
  LockHolder holder(dir / "base.jhr", 0, 1);
  ASSERT_TRUE(holder.locked());
  FileRecord f;
  ASSERT_TRUE(f.AssignChecked(dir / "base.jhr"));
  ASSERT_TRUE(f.RetryReset(OpenMode::kReadWrite));
  EXPECT_EQ(f.LockRegion(0, 1), kDosLockViolation);
  EXPECT_EQ(f.LockRegion(1, 10), 0);   // the next byte is free
  EXPECT_EQ(f.UnlockRegion(1, 10), 0);
  int waits = 0;
  std::string shown;
  // LockRegionWait calls the handler after a refused attempt and tries again while it returns
  // true. The third call frees the region, so the fourth attempt succeeds and the count stays at
  // 3.
  ScopedLockWait wait([&](const std::string& name, std::int64_t) {
    shown = name;
    if (++waits == 3) holder.Release();
    return true;
  });
  EXPECT_EQ(f.LockRegionWait(0, 1), 0);
  EXPECT_EQ(waits, 3);
  EXPECT_EQ(shown, dir / "base.jhr");
  EXPECT_EQ(f.UnlockRegion(0, 1), 0);
}

// A program that never unlocks: the handler's Cancel ends the wait with the contention
// code and leaves nothing locked; the default handler gives up after its bound.
TEST(RegionLockTest, AWaitThatIsCancelledEndsWithTheContentionCode) {
  TempDir dir;
  PutFile(dir / "base.jhr", std::string(1024, '\0'));
  LockHolder holder(dir / "base.jhr", 0, 1);
  ASSERT_TRUE(holder.locked());
  FileRecord f;
  ASSERT_TRUE(f.AssignChecked(dir / "base.jhr"));
  ASSERT_TRUE(f.RetryReset(OpenMode::kReadWrite));
  int waits = 0;
  std::int64_t last_waited = -1;
  bool times_grow = true;
  ScopedLockWait wait([&](const std::string&, std::int64_t waited) {
    // The time passed in must not shrink from call to call. Starting from -1 lets a first value of
    // 0 pass.
    times_grow = times_grow && waited >= last_waited;
    last_waited = waited;
    PauseForLock(waited);
    return ++waits < 5;  // Cancel on the fifth box
  });
  EXPECT_EQ(f.LockRegionWait(0, 1), kDosLockViolation);
  EXPECT_EQ(waits, 5);
  EXPECT_TRUE(times_grow);
  holder.Release();
  EXPECT_EQ(f.LockRegion(0, 1), 0);  // it had not taken the lock
  EXPECT_EQ(f.UnlockRegion(0, 1), 0);
  // The default handler goes on at 0 ms and gives up once the waited time reaches
  // kDefaultLockWaitMs.
  EXPECT_TRUE(DefaultLockWait("x", 0));
  EXPECT_FALSE(DefaultLockWait("x", kDefaultLockWaitMs));
}

TEST(RegionLockTest, AnErrorThatIsNotContentionReturnsAtOnce) {
  TempDir dir;
  PutFile(dir / "base.sqd", "x");
  int waits = 0;
  // Returns true on each call and only counts, so the total at the end tells how often a wait was
  // really entered.
  ScopedLockWait wait([&](const std::string&, std::int64_t) { return ++waits > 0; });
  FileRecord f;
  ASSERT_TRUE(f.AssignChecked(dir / "base.sqd"));
  ASSERT_TRUE(f.RetryReset(OpenMode::kReadOnly));
  EXPECT_EQ(f.LockRegionWait(0, 1), kDosInvalidHandle);   // read-only: no write lock
  FaultInjectingIo faulty;
  ScopedFileIo use(faulty);
  ASSERT_TRUE(f.RetryReset(OpenMode::kReadWrite));
  faulty.FailNext(IoOp::kLock, 1, ENOLCK);
  EXPECT_EQ(f.LockRegionWait(0, 1), kDosGeneralFailure);
  EXPECT_EQ(faulty.Calls(IoOp::kLock), 1);
  // Two refusals mean two handler calls, and the third attempt is granted. The total of 2 below
  // also proves that the two errors before did not enter the wait.
  faulty.FailNext(IoOp::kLock, 2, EAGAIN);   // contention twice, then granted
  EXPECT_EQ(f.LockRegionWait(0, 1), 0);
  EXPECT_EQ(waits, 2);
  // An empty region is refused. For fcntl a length of 0 means up to the end of the file, however
  // far it grows, which is not what a caller asking for nothing expects.
  EXPECT_EQ(f.LockRegion(0, 0), kDosInvalidFunction);
}

}  // namespace
}  // namespace velmora
