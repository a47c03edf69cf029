// The import of exported text into a new JAM base, on real mail: the Russian Squish echo
// of the fixtures (CP866) exported, imported and exported again gives the same text, and
// each imported message carries its original's names, subject, origin, date, time and
// text. Then the edges: the two empty lines after each exported message are not stored
// (an empty line of the text itself is), long names, a five-digit point, CR LF ends, a
// failed save that makes the import false, an unreadable text that makes no base, and
// two imports in a row that make two bases.
#include "reader/text_import.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/datetime.h"
#include "core/fidoaddr.h"
#include "msgbase/factory.h"
#include "platform/fault_io.h"
#include "platform/temp_dir_testutil.h"
#include "reader/copy_one_msg.h"
#include "reader/export_header.h"
#include "reader/text_export.h"
#include "reader/text_import.h"
#include "shell/area_text_export.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::GetFile;
using testing::PutFile;
using testing::TempDir;

const std::string kFixture = std::string(VELMORA_SHARED_DIR) + "/fixtures/squish-ru-linux-chainik/";

struct Exported {
  std::string text;  // the whole export
  std::vector<ExportHeader> headers;
  std::vector<std::vector<std::string>> lines;
};

// Every message of a base in the message export's layout (two empty lines after each),
// the header fields as the reader's export gives them.
Exported ExportBase(const std::string& spec) {
  Exported out;
  std::unique_ptr<MsgBase> base;
  EXPECT_TRUE(OpenMsgBase(spec, base)) << spec;
  if (!base) return out;
  const AreaTextSource src{"Linux for beginners", "2:5020/9", "RU.LINUX.CHAINIK", {}};
  int32_t n = 0;
  for (base->SeekMsg(-1); base->MsgFound(); base->SeekNext()) {
    base->ReadHeader(false);
    ExportHeader h;
    h.areaDescr = src.descr, h.ownAddr = src.ownAddr, h.areaTag = src.tag;
    h.shownNum = ++n;
    h.fromName = base->GetFrom(), h.toName = base->GetTo(), h.subject = base->GetSubj();
    h.dateText = base->GetDate(), h.timeText = base->GetTime();
    FormatMsgDate(h.dateText, h.timeText);
    base->ReadText();
    FidoAddr orig{}, dest{};
    base->GetOrig(orig);
    base->GetDest(dest);
    std::vector<std::string> lines = AreaExportLines(*base, src, orig, dest);
    h.origAddr = AddrToStr(orig);
    out.text += ExportMsgText(h, lines, false, 0);
    out.headers.push_back(h);
    out.lines.push_back(std::move(lines));
  }
  CloseMsgBase(base);
  return out;
}

// A time as a JAM base gives it (" 8:51", the hour padded with a blank) in the form
// the other bases give ("08:51").
std::string ZeroHour(std::string time) {
  if (time.size() == 5 && time[0] == ' ') time[0] = '0';
  return time;
}

// The text without its " Msg# : " lines (the number and the links), the From lines'
// times in one form.
std::string WithoutNumberLines(const std::string& text) {
  std::string out;
  for (std::string l : SplitTextLines(text)) {
    if (l.rfind(" Msg# : ", 0) == 0) continue;
    if (l.rfind(" From : ", 0) == 0 && l.size() > 5) l = l.substr(0, l.size() - 5) + ZeroHour(l.substr(l.size() - 5));
    out += l + "\n";
  }
  return out;
}

// The texts of a base as stored, without the control lines.
std::vector<std::vector<std::string>> StoredTexts(const std::string& spec) {
  std::vector<std::vector<std::string>> out;
  std::unique_ptr<MsgBase> base;
  EXPECT_TRUE(OpenMsgBase(spec, base));
  if (!base) return out;
  for (base->SeekMsg(-1); base->MsgFound(); base->SeekNext()) {
    SourceMsg m;
    ReadSourceMsg(*base, m);
    std::vector<std::string> text;
    for (const std::string& l : m.Lines)
      if (l.empty() || l[0] != '\x01') text.push_back(l);
    out.push_back(std::move(text));
  }
  CloseMsgBase(base);
  return out;
}

std::vector<std::string> WithoutKludges(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& l : lines)
    if (l.empty() || l[0] != '\x01') out.push_back(l);
  return out;
}

TEST(TextImportTest, RussianSquishMailComesBackAsItWasExported) {
  TempDir dir;
  for (const char* ext : {".sqd", ".sqi", ".sql"})
    fs::copy_file(kFixture + "ru.linux.chainik" + ext, dir / (std::string("chainik") + ext));
  const std::string squish = dir / "chainik";
  const Exported first = ExportBase("S" + squish);
  ASSERT_GT(first.headers.size(), 10u);
  PutFile(dir / "chainik.txt", first.text);
  std::string name = "chainik.txt";
  ASSERT_TRUE(ImportMsgFromText(dir.path() + "/", name));
  ASSERT_NE(name, "chainik.txt");
  const Exported second = ExportBase("J" + name);
  ASSERT_EQ(second.headers.size(), first.headers.size());
  EXPECT_TRUE(WithoutNumberLines(second.text) == WithoutNumberLines(first.text))
      << "the second export differs from the first";
  const auto stored = StoredTexts("J" + name);
  ASSERT_EQ(stored.size(), first.lines.size());
  for (size_t i = 0; i < first.headers.size(); ++i) {
    SCOPED_TRACE("message " + std::to_string(i + 1));
    const ExportHeader& a = first.headers[i];
    const ExportHeader& b = second.headers[i];
    EXPECT_EQ(b.fromName, a.fromName);
    EXPECT_EQ(b.toName, a.toName);
    EXPECT_EQ(b.subject, a.subject);
    EXPECT_EQ(b.origAddr, a.origAddr);
    EXPECT_EQ(b.dateText, a.dateText);
    EXPECT_EQ(ZeroHour(b.timeText), ZeroHour(a.timeText));
    // Stored exactly as exported: no empty lines added at the end.
    EXPECT_EQ(stored[i], WithoutKludges(first.lines[i]));
  }
}

// One exported message of our own making.
std::string OneExport(const std::string& from, const std::string& addr, const std::string& date,
                      const std::string& time, const std::vector<std::string>& lines) {
  ExportHeader h{"Fido chat", "2:9999/1", "CHAT", 1, 2, "", from, addr, date, time, "Bob Receiver", "Hello"};
  return ExportMsgText(h, lines, false, 0);
}

struct ImportedMsg {
  std::string from, to, subj, date, time, orig;
  std::vector<std::string> text;
  std::string jhr;  // the base's header file
};

std::vector<ImportedMsg> ImportText(const TempDir& dir, const std::string& text, bool* ok) {
  PutFile(dir / "in.txt", text);
  std::string name = "in.txt";
  *ok = ImportMsgFromText(dir.path() + "/", name);
  std::vector<ImportedMsg> out;
  if (!*ok) return out;
  std::unique_ptr<MsgBase> base;
  EXPECT_TRUE(OpenMsgBase("J" + name, base));
  for (base->SeekMsg(-1); base && base->MsgFound(); base->SeekNext()) {
    SourceMsg m;
    ReadSourceMsg(*base, m);
    out.push_back({m.From, m.To, m.Subject, m.Date, m.Time, AddrToStr(m.Orig), WithoutKludges(m.Lines),
                   GetFile(name + ".jhr")});
  }
  CloseMsgBase(base);
  return out;
}

TEST(TextImportTest, TheEndingEmptyLinesGoAndTheTextsOwnStay) {
  TempDir dir;
  bool ok = false;
  const auto msgs = ImportText(dir,
                               OneExport("Ann", "2:5020/1", "04 Jul 03", "09:05", {"first", ""}) +
                                   OneExport("Ann", "2:5020/1", "04 Jul 03", "09:06", {"second"}),
                               &ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(msgs.size(), 2u);
  EXPECT_EQ(msgs[0].text, (std::vector<std::string>{"first", ""}));
  EXPECT_EQ(msgs[1].text, (std::vector<std::string>{"second"}));
}

TEST(TextImportTest, HeaderFieldsOfEveryShapeReadBack) {
  struct Case {
    std::string from, addr, date, time;
    std::string wantDate, wantTime;
  } cases[] = {
      {"Ann Reader", "2:9999/1", "04 Jul 03", "09:05", "07-04-03", "09:05"},
      {std::string(36, 'N'), "2:5020/1042.12345", "12 Jan 98", "12:34", "01-12-98", "12:34"},
      {"Ivan", "2:5020/1042.12345", "12 \x9F\x8D\x82 98", "23:59", "01-12-98", "23:59"},
      // Longer than the name's columns: the address and the date move right.
      {"Aleksandr Sergeevich Pushkin-Lermontov", "2:5020/1042.12345", "31 Dec 26", "00:01", "12-31-26",
       "00:01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from + " " + c.addr);
    for (const char* end : {"\n", "\r\n"}) {
      std::string text;
      for (const std::string& l : SplitTextLines(OneExport(c.from, c.addr, c.date, c.time, {"body"})))
        text += l + end;
      TempDir dir;
      bool ok = false;
      const auto msgs = ImportText(dir, text, &ok);
      ASSERT_TRUE(ok);
      ASSERT_EQ(msgs.size(), 1u);
      EXPECT_EQ(msgs[0].from, c.from);
      EXPECT_EQ(msgs[0].to, "Bob Receiver");
      EXPECT_EQ(msgs[0].subj, "Hello");
      // JAM keeps the origin as text: the whole address is there (its reader takes a
      // point of five digits as none).
      EXPECT_NE(msgs[0].jhr.find(c.addr), std::string::npos);
      EXPECT_EQ(msgs[0].orig.substr(0, 11), c.addr.substr(0, 11));
      EXPECT_EQ(msgs[0].text, (std::vector<std::string>{"body"}));
      EXPECT_EQ(msgs[0].date, c.wantDate);
      EXPECT_EQ(ZeroHour(msgs[0].time.substr(0, 5)), c.wantTime);
    }
  }
}

TEST(TextImportTest, AFailedSaveMakesTheImportFalse) {
  const std::string two = OneExport("A", "2:5020/1", "04 Jul 03", "09:05", {"one"}) +
                          OneExport("B", "2:5020/1", "04 Jul 03", "09:06", {"two"});
  // The writes of making a base and saving its first message, counted on a probe.
  int firstMsgWrites = 0;
  {
    TempDir probe;
    PutFile(probe / "in.txt", OneExport("A", "2:5020/1", "04 Jul 03", "09:05", {"one"}));
    FaultInjectingIo counting;
    ScopedFileIo use(counting);
    std::string name = "in.txt";
    ASSERT_TRUE(ImportMsgFromText(probe.path() + "/", name));
    firstMsgWrites = counting.Calls(IoOp::kWrite);
  }
  TempDir dir;
  PutFile(dir / "in.txt", two);
  std::string name = "in.txt";
  {
    FaultInjectingIo faulty;
    faulty.FailCalls(IoOp::kWrite, firstMsgWrites + 1, -1, ENOSPC);
    ScopedFileIo use(faulty);
    EXPECT_FALSE(ImportMsgFromText(dir.path() + "/", name));
  }
  EXPECT_EQ(name, "in.txt") << "no base handed back";
}

TEST(TextImportTest, AnUnreadableTextMakesNoBaseAndTwoImportsMakeTwoBases) {
  TempDir dir;
  std::string name = "missing.txt";
  EXPECT_FALSE(ImportMsgFromText(dir.path() + "/", name));
  for (const auto& e : fs::directory_iterator(dir.path())) ADD_FAILURE() << e.path();
  PutFile(dir / "in.txt", OneExport("A", "2:5020/1", "04 Jul 03", "09:05", {"one"}));
  std::string a = "in.txt", b = "in.txt";
  ASSERT_TRUE(ImportMsgFromText(dir.path() + "/", a));
  ASSERT_TRUE(ImportMsgFromText(dir.path() + "/", b));
  EXPECT_NE(a, b);
  EXPECT_TRUE(fs::exists(a + ".jhr"));
  EXPECT_TRUE(fs::exists(b + ".jhr"));
}

}  // namespace
}  // namespace velmora
