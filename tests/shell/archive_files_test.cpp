// The checks and files of the area archives, without a screen: plain names, member
// names read from byte-built ZIP and ARJ archives and from real arj output, the text
// file made afresh past a planted link, descript.ion, and the export header's bytes
// with the import reading them back.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/temp_dir_testutil.h"
#include "reader/export_header.h"
#include "reader/from_line.h"
#include "reader/text_import.h"
#include "shell/archive_files.h"

namespace velmora {
namespace {

// The low byte goes first, independent of the machine's own order; bits above the 16th are
// dropped.
void Le16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
// The low half goes first, so 0x04034B50 becomes the bytes 50 4B 03 04, which begin a ZIP file.
void Le32(std::string& s, uint32_t v) {
  Le16(s, v & 0xFFFF);
  Le16(s, v >> 16);
}

// A stored ZIP of one member, from the PKWARE layout: local header, data, central
// directory header, end record.
std::string ZipOf(const std::string& name, const std::string& data) {
  std::string z;
  Le32(z, 0x04034B50);
  Le16(z, 10);  // version needed
  Le16(z, 0);   // flags
  Le16(z, 0);   // stored
  Le32(z, 0);   // time, date
  Le32(z, 0);   // crc (not checked here)
  // The member is stored and not compressed, so the compressed and the full size are the same.
  Le32(z, static_cast<uint32_t>(data.size()));
  Le32(z, static_cast<uint32_t>(data.size()));
  Le16(z, static_cast<uint32_t>(name.size()));
  Le16(z, 0);
  z += name + data;
  // The offset of the central directory is taken before its first byte is written: 30 bytes of
  // local header, the name and the data, so 30 + 5 + 4 = 39 for AREA1 with "text".
  const uint32_t central = static_cast<uint32_t>(z.size());
  Le32(z, 0x02014B50);
  Le16(z, 20);
  Le16(z, 10);
  Le16(z, 0);
  Le16(z, 0);
  Le32(z, 0);
  Le32(z, 0);
  Le32(z, static_cast<uint32_t>(data.size()));
  Le32(z, static_cast<uint32_t>(data.size()));
  Le16(z, static_cast<uint32_t>(name.size()));
  Le16(z, 0);
  Le16(z, 0);
  Le16(z, 0);
  Le16(z, 0);
  Le32(z, 0);
  Le32(z, 0);  // local header at 0
  // The name is in the archive a second time here, which is why the reader lists it twice.
  z += name;
  // This covers the central header and its name, 46 + 5 = 51 bytes for AREA1, and has to be taken
  // before the end record is added.
  const uint32_t size = static_cast<uint32_t>(z.size()) - central;
  Le32(z, 0x06054B50);
  Le16(z, 0);
  Le16(z, 0);
  // The number of entries on this disk and in the whole archive, one each.
  Le16(z, 1);
  Le16(z, 1);
  Le32(z, size);
  Le32(z, central);
  Le16(z, 0);
  return z;
}

// One ARJ header from the ARJ layout: id, basic size, a 30-byte fixed part (file type
// at 6, compressed size at 12), the name and an empty comment, a CRC, no extended header.
std::string ArjHeader(uint8_t type, const std::string& name, const std::string& data) {
  std::string basic;
  basic += static_cast<char>(30);
  // The length is given because the text contains zero bytes, at which a plain literal would end.
  basic += std::string("\x0B\x01\x02\x00\x00", 5);  // versions, host, flags, method
  basic += static_cast<char>(type);
  basic += '\0';
  Le32(basic, 0);
  Le32(basic, static_cast<uint32_t>(data.size()));
  Le32(basic, static_cast<uint32_t>(data.size()));
  Le32(basic, 0);
  Le16(basic, 0);
  Le16(basic, 0);
  Le16(basic, 0);
  // The first zero ends the name, the second is the whole of the empty comment.
  basic += name + '\0' + '\0';
  std::string h = "\x60\xEA";
  // The size counts the fixed part, the name and the comment, but not the id, itself or the CRC:
  // 30 + 5 + 2 = 37 for AREA1.
  Le16(h, static_cast<uint32_t>(basic.size()));
  h += basic;
  Le32(h, 0);  // CRC (not checked here)
  Le16(h, 0);
  // Type 2 is the header of the archive itself, which has no data behind it.
  return h + (type == 2 ? std::string() : data);
}

std::string ArjOf(const std::string& name, const std::string& data) {
  // An archive is its own header, the member with its data, and an id with size 0 as the end mark.
  // The length 4 keeps the two zero bytes.
  return ArjHeader(2, "test.arj", "") + ArjHeader(0, name, data) + std::string("\x60\xEA\x00\x00", 4);
}

TEST(ArchiveFilesTest, OnlyPlainNamesAreTakenForAnExport) {
  struct Case {
    const char* name;
    bool plain;
  };
  // Characters that mean something to a shell are allowed in a name. Refused are empty and dot
  // names, both kinds of slash, a drive colon, and a leading dash, which an archiver would read as
  // an option.
  for (const Case& c : std::vector<Case>{{"AREA1", true},
                                         {"x;touch pwned;", true},
                                         {"$(touch pwned)", true},
                                         {"", false},
                                         {".", false},
                                         {"..", false},
                                         {"dir/AREA1", false},
                                         {"dir\\AREA1", false},
                                         {"/etc/passwd", false},
                                         {"-y", false},
                                         {"C:AREA1", false}})
    EXPECT_EQ(IsPlainArchiveName(c.name), c.plain) << c.name;
}

TEST(ArchiveFilesTest, MemberNamesFromBothLayoutsDecideWhetherAnArchiveIsTaken) {
  struct Case {
    std::string name;
    bool plain;
  };
  for (const Case& c : std::vector<Case>{{"AREA1", true},
                                         {"../evil", false},
                                         {"/evil", false},
                                         {"..\\evil", false},
                                         {"C:\\evil", false},
                                         {"sub/evil", false}}) {
    std::vector<std::string> names;
    // The same vector serves both layouts, so the reader has to start its list afresh each time;
    // the single name expected from ARJ below shows that it does.
    ASSERT_EQ(ReadArchiveMembers(ZipOf(c.name, "text"), names), ArchiveLayout::kZip) << c.name;
    // Both places are listed because the two names in a ZIP can differ, and an unpacker may go by
    // either.
    EXPECT_EQ(names, (std::vector<std::string>{c.name, c.name}));  // central and local
    EXPECT_EQ(AllMembersPlain(names), c.plain) << c.name;
    ASSERT_EQ(ReadArchiveMembers(ArjOf(c.name, "text"), names), ArchiveLayout::kArj) << c.name;
    EXPECT_EQ(names, std::vector<std::string>{c.name});
    EXPECT_EQ(AllMembersPlain(names), c.plain) << c.name;
  }
  std::vector<std::string> names;
  EXPECT_EQ(ReadArchiveMembers("Rar!\x1A\x07", names), ArchiveLayout::kUnknown);
  const std::string arj = ArjOf("AREA1", "text");
  // The 6 bytes cut off are the 4 of the end mark and the last 2 of the data. The id is still
  // recognised, so the answer is damaged and not unknown.
  EXPECT_EQ(ReadArchiveMembers(arj.substr(0, arj.size() - 6), names), ArchiveLayout::kDamaged);
  const std::string zip = ZipOf("AREA1", "text");
  // 30 bytes are the end record of 22 and 8 more from the central directory header.
  EXPECT_EQ(ReadArchiveMembers(zip.substr(0, zip.size() - 30), names), ArchiveLayout::kDamaged);
  // An archive without members is refused too.
  EXPECT_FALSE(AllMembersPlain({}));
}

TEST(ArchiveFilesTest, ARealArjArchiveListsItsMember) {
  // A missing arj fails the test instead of skipping it, so the check against real output cannot
  // be lost unnoticed.
  ASSERT_EQ(std::system("command -v arj >/dev/null"), 0) << "arj is needed (scripts/bootstrap)";
  testing::TempDir dir;
  testing::PutFile(dir / "AREA1", "hello\n");
  // The archive is made from inside the directory, so the member is stored as AREA1 without a
  // path. The archiver adds the extension .arj itself.
  const std::string cmd = "cd " + dir.path() + " && arj a -y " + (dir / "A1") + " AREA1 >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::string bytes;
  ASSERT_TRUE(ReadArchiveFile(dir / "A1.arj", bytes));
  std::vector<std::string> names;
  EXPECT_EQ(ReadArchiveMembers(bytes, names), ArchiveLayout::kArj);
  EXPECT_EQ(names, std::vector<std::string>{"AREA1"});
}

TEST(ArchiveFilesTest, TheTextFileIsMadeAfreshAndALinkLeftThereKeepsItsTarget) {
  testing::TempDir dir;
  testing::PutFile(dir / "target", "kept");
  std::filesystem::create_symlink(dir / "target", dir / "AREA1");
  // Opening the existing name for writing would follow the link and empty its target; the new file
  // has to take the link's place. The caller owns the descriptor and closes it.
  int fd = CreateFreshFile(dir / "AREA1");
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(WriteAll(fd, "new text"));
  ::close(fd);
  EXPECT_EQ(testing::GetFile(dir / "target"), "kept");
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "AREA1"));
  EXPECT_EQ(testing::GetFile(dir / "AREA1"), "new text");
  // The archive reader and the text import take no link either.
  std::string bytes;
  std::filesystem::create_symlink(dir / "target", dir / "link.arj");
  EXPECT_FALSE(ReadArchiveFile(dir / "link.arj", bytes));
  std::string name = "link.arj";
  // The import refuses the link by the name alone, whatever its target holds.
  EXPECT_FALSE(ImportMsgFromText(dir.path() + "/", name));
}

TEST(ArchiveFilesTest, DescriptIonNamesTheArchivesAndGetsOneLinePerExport) {
  testing::TempDir dir;
  const std::string d = dir.path() + "/";
  testing::PutFile(dir / "AREA1.arj", "x");
  testing::PutFile(dir / "OTHER.zip", "x");
  std::filesystem::create_directory(dir / "temp");
  // The last line has no line end, so the new entry has to supply one first or it would run into
  // the old description.
  testing::PutFile(dir / "descript.ion", "area1 My first area");
  ASSERT_TRUE(AppendDescription(d, "AREA2", "AREA2"));
  EXPECT_EQ(testing::GetFile(dir / "descript.ion"), "area1 My first area\nAREA2 AREA2");
  std::vector<ArchiveEntry> list = ListArchives(d);
  ASSERT_EQ(list.size(), 2u);  // not descript.ion, not the directory
  EXPECT_EQ(list[0].fileName, "AREA1.arj");
  // The entry "area1" belongs to AREA1.arj: the case does not matter and the extension may be
  // missing.
  EXPECT_EQ(list[0].description, "My first area");
  EXPECT_EQ(list[1].fileName, "OTHER.zip");
  // An archive without a line of its own shows its file name as the description.
  EXPECT_EQ(list[1].description, "OTHER.zip");
  // A link in descript.ion's place is not written through.
  testing::PutFile(dir / "target", "kept");
  std::filesystem::remove(dir / "descript.ion");
  std::filesystem::create_symlink(dir / "target", dir / "descript.ion");
  EXPECT_FALSE(AppendDescription(d, "AREA3", "AREA3"));
  EXPECT_EQ(testing::GetFile(dir / "target"), "kept");
}

TEST(ExportHeaderTest, TheHeaderLinesHaveTheirColumnsAndTheImportReadsThemBack) {
  ExportHeader h{"Fido chat", "2:9999/1", "CHAT", 5, 120, "", "Ann Reader", "2:5020/1",
                 "04 Jul 03", "09:05", "All", "Hello"};
  const std::string text = ExportHeaderText(h);
  std::vector<std::string> lines = SplitTextLines(text);
  ASSERT_EQ(lines.size(), 6u);
  const std::string rule(79, '\xC4');
  // "─ Fido chat (2:9999/1) " (23), 49 line characters, " CHAT ─" (7): 79.
  EXPECT_EQ(lines[0], "\xC4 Fido chat (2:9999/1) " + std::string(49, '\xC4') + " CHAT \xC4");
  EXPECT_EQ(lines[1], " Msg# : 5 of 120  ");
  // The columns are 8 for the label, 10 for the name and 27 blanks, which puts the address at 45;
  // with its 8 characters and 8 blanks the date starts at 61.
  EXPECT_EQ(lines[2], " From : Ann Reader" + std::string(27, ' ') + "2:5020/1" + std::string(8, ' ') +
                          "04 Jul 03  09:05");
  EXPECT_EQ(lines[3], " To   : All");
  EXPECT_EQ(lines[4], " Subj : Hello");
  EXPECT_EQ(lines[5], rule);
  // Addresses of 8, 16 and 17 characters all come back whole, with the date after them.
  for (const char* addr : {"2:5020/1", "2:5020/1234.5678", "2:5020/12345.6789"}) {
    h.origAddr = addr;
    const std::string from = SplitTextLines(ExportHeaderText(h))[2];
    // The address starts at column 45 whatever its length. One of 17 characters reaches beyond
    // column 61 and pushes the date on, so the reader cannot cut the date at a fixed column.
    EXPECT_EQ(from.find(addr), 45u) << addr;
    FromLineFields f = ReadFromLine(from);
    EXPECT_EQ(f.name, "Ann Reader");
    EXPECT_EQ(f.address, addr);
    // The message date is month, day, year: 4 July 2003 gives 07-04-03.
    EXPECT_EQ(ExportDateToMsgDate(f.date), "07-04-03") << addr;
    EXPECT_EQ(f.time, "09:05");
  }
}

TEST(TextImportTest, DatesTimesAndBlanksOfTheExportLayout) {
  struct Case {
    const char* in;
    const char* out;
  };
  // A weekday in front is dropped, a month name that is not known gives 00, and a date already in
  // figures passes unchanged.
  for (const Case& c : std::vector<Case>{{"12 Jan 98", "01-12-98"},
                                         {"Mon 12 Jan 98", "01-12-98"},
                                         {"12 \xEF\xAD\xA2 98", "01-12-98"},  // lower-case Cyrillic
                                         {"12 \x9F\x8D\x82 98", "01-12-98"},
                                         {"31 Dec 26", "12-31-26"},
                                         {"12 Xyz 98", "00-12-98"},
                                         {"12-01-98", "12-01-98"}})
    EXPECT_EQ(ExportDateToMsgDate(c.in), c.out) << c.in;
  FromLineFields f = ReadFromLine(" From : A" + std::string(36, ' ') + "2:5020/1" +
                                         std::string(8, ' ') + "12 Jan 98  12:34:56");
  // The seconds are cut off; a message time has hours and minutes.
  EXPECT_EQ(f.time, "12:34");
  // A time as JAM writes hours below 10, after three blanks: the hour gets its zero back.
  f = ReadFromLine(" From : A" + std::string(36, ' ') + "2:5020/1" + std::string(8, ' ') + "03 Jan 27   8:30");
  // The extra blank belongs to the time and must not end up in the date.
  EXPECT_EQ(f.date, "03 Jan 27");
  EXPECT_EQ(f.time, "08:30");
  EXPECT_EQ(RemoveBlanks(" 2:5020/1 . 5 "), "2:5020/1.5");
  // A carriage return with a line feed is one line end, either of them alone is one too, and an
  // empty line between two ends is kept.
  EXPECT_EQ(SplitTextLines("a\r\nb\rc\n\nd"), (std::vector<std::string>{"a", "b", "c", "", "d"}));
}

TEST(TextImportTest, ANewBaseNameIsNeverOneThatExists) {
  testing::TempDir dir;
  const std::string d = dir.path() + "/";
  const std::string first = NewImportBaseName(d, 0x5D9B6000, 7);
  // The name is the sum of the two numbers in eight lower-case hex digits: 5D9B6000 + 7.
  EXPECT_EQ(first, "5d9b6007");
  // One file of a message base is enough to make the name taken; the same call then goes on to the
  // next number.
  testing::PutFile(d + first + ".jhr", "");
  const std::string second = NewImportBaseName(d, 0x5D9B6000, 7);
  EXPECT_EQ(second, "5d9b6008");
}

}  // namespace
}  // namespace velmora
