// The uudecoder against sharutils' uuencode as the peer, sections in any order and over
// several scans, and hostile names in begin and section lines: files land only in the
// target directory, never through a link and never over an existing file.
#include "reader/uudecode.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/fault_io.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as stored. A file that can't be opened comes back as an empty
// string, so a missing file and an empty one look alike here; the tests tell them apart through
// TargetNames or fs::exists.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Spit(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

// Splits at each '\n' and keeps empty lines in the middle, but a final newline adds no empty line:
// "a\n\nb\n" gives "a", "", "b". Text after the last newline is kept as a line of its own.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string cur;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

// The standard fixes the output of mt19937, so one seed gives the same bytes on every run and a
// failing size can be repeated.
std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen() & 0xFF);
  return s;
}

// Gives each test its own root_ with two sibling directories: target_, where files may land, and
// "outside", which the tests check for stray writes. The helpers share root_ and target_, so they
// work only after SetUp.
class UudecodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "velmora-uud-XXXXXX").string();
    // mkdtemp replaces the X's in the buffer itself, so the real path is in tmpl only after this
    // call.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    target_ = root_ / "in";
    fs::create_directory(target_);
    // Lies beside the target, so "../outside/evil" taken literally from there would land in it.
    fs::create_directory(root_ / "outside");
  }
  // remove_all deletes symbolic links themselves and doesn't follow them, so the links some tests
  // plant need no cleanup of their own.
  void TearDown() override { fs::remove_all(root_); }

  // sharutils' uuencode of the bytes (mode 644), announced as `name`.
  std::string Uuencode(const std::string& bytes, const std::string& name) {
    fs::path src = root_ / "src.bin";
    Spit(src, bytes);
    // uuencode copies the file's mode into its begin line; setting it here keeps the umask out of
    // the result.
    fs::permissions(src, fs::perms::owner_read | fs::perms::owner_write |
                             fs::perms::group_read | fs::perms::others_read);
    // The single quotes guard blanks and most shell characters, but a name with a single quote in
    // it would break the command.
    std::string cmd = "uuencode '" + src.string() + "' '" + name + "'";
    FILE* p = ::popen(cmd.c_str(), "r");
    EXPECT_NE(p, nullptr) << "uuencode (sharutils) is needed";
    std::string out;
    char buf[65536];
    size_t n;
    while (p != nullptr && (n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // popen succeeds once the shell starts, so a missing uuencode shows up only here, as a nonzero
    // exit status. A null p is turned into -1 and fails the same check.
    EXPECT_EQ(p != nullptr ? ::pclose(p) : -1, 0) << "uuencode (sharutils) failed";
    return out;
  }

  // Hands the scan one message text per call and returns false when they run out. The texts are
  // copied out, so a test can pass the same sections to several scans.
  UudecodeRun Scan(const std::vector<std::vector<std::string>>& texts) {
    size_t i = 0;
    return UudecodeScan(target_.string(), [&](std::vector<std::string>* lines) {
      if (i >= texts.size()) return false;
      *lines = texts[i++];
      return true;
    });
  }

  std::vector<std::string> TargetNames() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(target_)) {
      names.push_back(e.path().filename().string());
    }
    // directory_iterator gives no fixed order. The sort is by byte, so capitals come before small
    // letters in the expected lists.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path root_, target_;
};

// Cuts sharutils' data lines into sections of `per` lines in the poster's layout: a
// header line, an empty line, in section 1 the begin line, the data, in the last "`" and
// "end", the sum lines (the entire size of `size`).
std::vector<std::vector<std::string>> Sections(const std::string& uu, const std::string& name,
                                               size_t per, size_t size) {
  std::vector<std::string> data;
  for (const std::string& l : Lines(uu)) {
    // Encoded data uses only characters from blank to "`", with no small letters, so a data line
    // can't be mistaken for "begin " or "end".
    if (l.rfind("begin ", 0) != 0 && l != "`" && l != "end") data.push_back(l);
  }
  // 26 data lines at 10 per section give 26 / 10 + 1 = 3 sections of 10, 10 and 6 lines. With an
  // exact multiple the last section carries no data, only "`" and "end".
  size_t total = data.size() / per + 1;
  std::vector<std::vector<std::string>> out;
  for (size_t k = 1; k <= total; ++k) {
    std::vector<std::string> t = {"Hello, here is a file.", "",
                                  "section " + std::to_string(k) + " of " +
                                      std::to_string(total) + " of file " + name +
                                      "    [####----]",
                                  ""};
    if (k == 1) t.push_back("begin 644 " + name);
    for (size_t i = (k - 1) * per; i < std::min(data.size(), k * per); ++i) t.push_back(data[i]);
    if (k == total) {
      t.push_back("`");
      t.push_back("end");
    } else {
      t.push_back("");
    }
    t.push_back("sum -r/size 1234/5678 section (from first to last encoded line)");
    if (k == total) t.push_back("sum -r/size 1/" + std::to_string(size) + " entire input file");
    t.push_back("--- Velmora");
    t.push_back(" * Origin: somewhere (2:5020/1)");
    out.push_back(t);
  }
  return out;
}

TEST_F(UudecodeTest, SharutilsSinglePartsDecodeToEqualFilesAndLeaveNoCollection) {
  // A full line holds 45 bytes, so 44, 45 and 46 lie around that edge: 46 needs a second line of
  // one byte. Size 0 has no data line at all, and 4500 is exactly 100 full lines.
  for (size_t size : {0, 1, 44, 45, 46, 90, 4500, 1 << 20}) {
    SCOPED_TRACE(size);
    std::string bytes = RandomBytes(size, static_cast<unsigned>(size));
    std::vector<std::string> text = {"Some words first.", ""};
    for (const std::string& l : Lines(Uuencode(bytes, "data.bin"))) text.push_back(l);
    text.push_back("--- tearline");
    UudecodeRun run = Scan({text});
    ASSERT_TRUE(run.target_ok);
    ASSERT_EQ(run.results.size(), 1u);
    EXPECT_EQ(run.results[0].status, UueDecodeStatus::kDecoded);
    EXPECT_EQ(TargetNames(), std::vector<std::string>{"data.bin"});
    EXPECT_EQ(Slurp(target_ / "data.bin"), bytes);  // no 64 zero bytes from the "`" line
    // Without this the next size would find the name taken and be written under another one.
    fs::remove(target_ / "data.bin");
  }
}

TEST_F(UudecodeTest, SectionsInAnyOrderAndOverTwoScansDecodeWhole) {
  // 25 full lines and one of 7 bytes make 26 data lines, hence three sections with a short last
  // line.
  std::string bytes = RandomBytes(45 * 25 + 7, 7);
  auto sections = Sections(Uuencode(bytes, "pic.jpg"), "pic.jpg", 10, bytes.size());
  ASSERT_EQ(sections.size(), 3u);

  // The closing section comes before the one with the begin line, so the decoder must order them
  // by their section numbers.
  UudecodeRun run = Scan({sections[1], sections[2], sections[0]});
  ASSERT_EQ(run.results.size(), 1u);
  EXPECT_EQ(run.results[0].status, UueDecodeStatus::kDecoded);
  EXPECT_EQ(TargetNames(), std::vector<std::string>{"pic.jpg"});
  EXPECT_EQ(Slurp(target_ / "pic.jpg"), bytes);
  fs::remove(target_ / "pic.jpg");

  // Sections 1 and 2 now, 3 in a later scan: the collection waits, nothing is named early.
  run = Scan({sections[0], sections[1]});
  ASSERT_EQ(run.results.size(), 1u);
  EXPECT_EQ(run.results[0].status, UueDecodeStatus::kIncomplete);
  EXPECT_EQ(TargetNames(), std::vector<std::string>{"PIC.JPG.UUE"});
  // Only section 3 is passed in; the first two must come from the collection file that the scan
  // before left in the target.
  run = Scan({sections[2]});
  EXPECT_EQ(run.results[0].status, UueDecodeStatus::kDecoded);
  EXPECT_EQ(TargetNames(), std::vector<std::string>{"pic.jpg"});
  EXPECT_EQ(Slurp(target_ / "pic.jpg"), bytes);
}

TEST_F(UudecodeTest, NeverTouchesAnExistingFile) {
  std::string bytes = RandomBytes(45 * 25 + 7, 8);
  auto sections = Sections(Uuencode(bytes, "pic.jpg"), "pic.jpg", 10, bytes.size());
  Spit(target_ / "pic.jpg", "a good file");

  // Only section 3: the good file stays as it is, the section waits in its collection.
  UudecodeRun run = Scan({sections[2]});
  EXPECT_EQ(run.results[0].status, UueDecodeStatus::kIncomplete);
  EXPECT_EQ(Slurp(target_ / "pic.jpg"), "a good file");

  // The whole set later: decoded beside it under a free name.
  fs::remove(target_ / "PIC.JPG.UUE");
  run = Scan({sections[0], sections[1], sections[2]});
  EXPECT_EQ(run.results[0].status, UueDecodeStatus::kDecoded);
  EXPECT_EQ(run.results[0].output, (target_ / "pic.jpg.1").string());
  EXPECT_EQ(Slurp(target_ / "pic.jpg"), "a good file");
  EXPECT_EQ(Slurp(target_ / "pic.jpg.1"), bytes);
}

TEST_F(UudecodeTest, TwoFilesOfOneBaseNameKeepApart) {
  std::string zip = RandomBytes(45 * 12, 1), txt = RandomBytes(45 * 12 + 3, 2);
  auto z = Sections(Uuencode(zip, "file.zip"), "file.zip", 5, zip.size());
  auto t = Sections(Uuencode(txt, "file.txt"), "file.txt", 5, txt.size());
  // The sections alternate, and t's last comes before z's. Both names share the base "file", so
  // grouping by base name alone would mix their data.
  UudecodeRun run = Scan({z[0], t[0], z[1], t[1], t[2], z[2]});
  ASSERT_EQ(run.results.size(), 2u);
  EXPECT_EQ(run.results[0].status, UueDecodeStatus::kDecoded);
  EXPECT_EQ(run.results[1].status, UueDecodeStatus::kDecoded);
  EXPECT_EQ(TargetNames(), (std::vector<std::string>{"file.txt", "file.zip"}));
  EXPECT_EQ(Slurp(target_ / "file.zip"), zip);
  EXPECT_EQ(Slurp(target_ / "file.txt"), txt);
}

// Both kinds of slash end a path part and only the last part is kept; a leading dot becomes "_",
// trailing blanks and CR go, and a long name is cut to kUueNameMax. An empty result means no
// usable name, as for "..", "dir/" or a control byte inside. The case with a NUL gives its length,
// or the literal would end at "a".
TEST_F(UudecodeTest, SafeNamesFromHostileLines) {
  struct Case {
    std::string raw, safe;
  } cases[] = {
      {"../../.bashrc", "_bashrc"}, {"/etc/x", "x"},   {"..\\x", "x"},
      {"a/b", "b"},                 {"", ""},          {"..", ""},
      {".", ""},                    {"dir/", ""},      {"a\x1b[2Jb", ""},
      {std::string("a\0b", 3), ""}, {"ok.txt \r", "ok.txt"},
      {std::string(300, 'n'), std::string(kUueNameMax, 'n')},
  };
  for (const Case& c : cases) EXPECT_EQ(SafeUueName(c.raw), c.safe) << c.raw;
}

TEST_F(UudecodeTest, HostileBeginAndSectionLinesStayInTheTarget) {
  std::string bytes = "payload";
  std::string uu = Uuencode(bytes, "x");
  std::vector<std::string> body;
  for (const std::string& l : Lines(uu)) {
    if (l.rfind("begin ", 0) != 0) body.push_back(l);
  }
  // Puts a begin line of the test's choosing before the genuine data, since body holds everything
  // but uuencode's own begin line.
  auto with_begin = [&](const std::string& name) {
    std::vector<std::string> t = {"begin 644 " + name};
    t.insert(t.end(), body.begin(), body.end());
    return t;
  };
  std::string outside = (root_ / "outside").string();
  UudecodeRun run = Scan({with_begin("../outside/evil"), with_begin(outside + "/abs"),
                          with_begin("..\\..\\dos"), with_begin(".."),
                          with_begin("esc\x1b"), with_begin(std::string(300, 'n'))});
  EXPECT_TRUE(fs::is_empty(root_ / "outside"));
  // Six texts give four files: ".." and the name with the escape byte have no usable name, so
  // nothing is written for them.
  EXPECT_EQ(TargetNames(), (std::vector<std::string>{"abs", "dos", "evil",
                                                      std::string(kUueNameMax, 'n')}));
  for (const std::string& n : TargetNames()) EXPECT_EQ(Slurp(target_ / n), bytes) << n;

  // A section line's name is cut the same way.
  auto sections = Sections(uu, "../../outside/sec", 10, bytes.size());
  run = Scan(sections);
  EXPECT_EQ(run.results[0].status, UueDecodeStatus::kDecoded);
  EXPECT_EQ(Slurp(target_ / "sec"), bytes);
  EXPECT_TRUE(fs::is_empty(root_ / "outside"));
}

TEST_F(UudecodeTest, LinksAtTheOutputOrCollectionNameAreNotFollowed) {
  fs::path sentinel = root_ / "outside" / "keep";
  Spit(sentinel, "sentinel");
  fs::create_symlink(sentinel, target_ / "x");
  // This link dangles: opening it for creation would make "made" outside the target, which the
  // last check rules out.
  fs::create_symlink(root_ / "outside" / "made", target_ / "Y.UUE");
  std::string uu = Uuencode("payload", "x");
  std::vector<std::string> text = Lines(uu);
  std::vector<std::string> text_y = Lines(Uuencode("other", "y"));
  UudecodeRun run = Scan({text, text_y});
  EXPECT_EQ(run.append_errors, 1);  // the linked collection file is refused
  // Only "x" gets a result, as the text for "y" never reached a collection. The link at "x" counts
  // as a taken name, so the output becomes "x.1".
  ASSERT_EQ(run.results.size(), 1u);
  EXPECT_EQ(run.results[0].output, (target_ / "x.1").string());
  EXPECT_EQ(Slurp(target_ / "x.1"), "payload");
  EXPECT_EQ(Slurp(sentinel), "sentinel");
  EXPECT_FALSE(fs::exists(root_ / "outside" / "made"));
}

TEST_F(UudecodeTest, DataLineRulesAndAnUnusableTarget) {
  // The count "`" is 0, a line whose length does not fit its count is no data, and "end"
  // counts only as a whole line.
  std::vector<std::string> text = {"begin 644 t.txt", "#86)C", "M not data at all", "endless",
                                   "`", "end"};
  // In "#86)C" the "#" is 35 - 32 = 3 bytes, and the four characters give 24, 22, 9 and 35, whose
  // 24 bits are "abc". "M" announces 45 bytes, which need 60 characters, but only 16 follow, so
  // that line is skipped.
  UudecodeRun run = Scan({text});
  EXPECT_EQ(run.results[0].status, UueDecodeStatus::kDecoded);
  EXPECT_EQ(Slurp(target_ / "t.txt"), "abc");

  // No end line: incomplete, nothing named, the collection kept for a later scan.
  run = Scan({{"begin 644 u.txt", "#86)C", "endless"}});
  EXPECT_EQ(run.results[0].status, UueDecodeStatus::kIncomplete);
  EXPECT_FALSE(fs::exists(target_ / "u.txt"));
  EXPECT_TRUE(fs::exists(target_ / "U.TXT.UUE"));

  // The target directory doesn't exist, which the run reports in target_ok and not as a result.
  UudecodeRun none = UudecodeScan((root_ / "missing").string(),
                                  [](std::vector<std::string>*) { return false; });
  EXPECT_FALSE(none.target_ok);
}

TEST_F(UudecodeTest, FailedAppendCutsBackAndFailedWriteNamesNothing) {
  fs::path coll = target_ / "Z.UUE";
  Spit(coll, "old text\n");
  FaultInjectingIo faulty;
  {
    ScopedFileIo use(faulty);
    faulty.FailNext(IoOp::kWrite, 1, ENOSPC);
    EXPECT_NE(AppendToUueFile(coll.string(), {"begin 644 z", "#86)C", "`", "end"}), 0);
  }
  // The failed append must leave the earlier content byte for byte, with no part of the new lines
  // after it.
  EXPECT_EQ(Slurp(coll), "old text\n");

  std::vector<std::string> text = {"begin 644 w.txt", "#86)C", "`", "end"};
  UudecodeRun run;
  {
    ScopedFileIo use(faulty);
    // Counts from the writes made so far: the next one, the append to the collection, goes
    // through, and failures start with the second, when the decoded file is written.
    faulty.FailCalls(IoOp::kWrite, faulty.Calls(IoOp::kWrite) + 2, -1, ENOSPC);
    run = Scan({text});
  }
  ASSERT_EQ(run.results.size(), 1u);
  EXPECT_EQ(run.results[0].status, UueDecodeStatus::kWriteFailed);
  // No "w.txt" or partial output is left, while the collection stays. "Z.UUE" is from the first
  // half; no text in this scan belongs to it, so it gets no result.
  EXPECT_EQ(TargetNames(), (std::vector<std::string>{"W.TXT.UUE", "Z.UUE"}));
}

}  // namespace
}  // namespace velmora
