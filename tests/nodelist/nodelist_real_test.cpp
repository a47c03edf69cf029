// The real FidoNet nodelist of 2 May 2014 (day 122; CR LF lines, ^Z at the end), and the
// same list with LF-only lines and with one 400-character line: every node is indexed,
// found by name and by address, and reads its own line.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "nodelist/index_name.h"
#include "nodelist/nodelist.h"
#include "nodelist_testutil.h"

namespace velmora {
namespace {

using testing::LineStarts;
using testing::MakeNodelist;
using testing::NodelistDir;

std::string RealList() {
  return testing::GetFile(std::string(VELMORA_SHARED_DIR) + "/fixtures/nodelist/NODELIST.122");
}

// Counted straight from the text: lines that are not comments and not Boss lines, whose
// sysop field (the fifth) has a last word beginning with a Latin letter.
size_t IndexableLines(const std::string& text) {
  // Works without the index code, so a fault there cannot hide by appearing on both sides of the
  // comparison.
  size_t n = 0;
  size_t start = 0;
  // The ^Z ends the text: whatever follows it is not counted as a line.
  while (start < text.size() && text[start] != '\x1a') {
    size_t end = text.find('\n', start);
    // A last line without LF runs to the end of the text; start then becomes size + 1, which ends
    // the loop.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';' || line.rfind("Boss,", 0) == 0) continue;
    // One empty field is there from the start and each comma opens another, so a line beginning
    // with a comma keeps an empty keyword in fields[0] and its sysop still lands in fields[4].
    std::vector<std::string> fields(1);
    for (char c : line) {
      if (c == ',') fields.emplace_back(); else fields.back() += c;
    }
    if (fields.size() < 5) continue;
    const std::string& sysop = fields[4];
    const size_t last = sysop.rfind('_');
    // For "Michiel_van_der_Vlist" the last underscore is at 15, so the letter tested is the 'V' at
    // 16. An empty sysop or one ending in an underscore yields the string's terminating NUL, which
    // is not a letter, so the line is not counted.
    const char first = last == std::string::npos ? sysop[0] : sysop[last + 1];
    if ((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z')) ++n;
  }
  return n;
}

// What the index holds for one record: its address and name, the line its offset
// points at, and the details of that line.
struct RecordView {
  std::string addr, name;
  // A zero-based line number, not a byte offset: offsets shift when line ends or line lengths
  // change, line numbers do not, so views of different copies can be compared.
  size_t line = 0;
  std::string details;
  friend bool operator==(const RecordView&, const RecordView&) = default;
};

void PrintTo(const RecordView& r, std::ostream* os) {
  *os << r.addr << " " << r.name << " line " << r.line << " " << r.details;
}

// The text must be the one this index was compiled from, since the offsets are looked up in it.
// The object is left in name order.
std::vector<RecordView> ViewOfIndex(Nodelist& nl, const std::string& text) {
  const std::vector<size_t> starts = LineStarts(text);
  std::vector<RecordView> out;
  for (int32_t i = 0; i < nl.RecordCount(); ++i) {
    nl.Order = kNodeOrderName;
    nl.Current = i;
    EXPECT_TRUE(nl.ReadRecord());
    // The name is taken before ReadNodeLine, which replaces the index form in SysopName with the
    // name as the line has it.
    RecordView v{AddrToStr(nl.Addr), nl.SysopName, 0, ""};
    // The low 24 bits of LineRef are the byte offset. The search must hit a line start exactly; an
    // offset inside a line fails the check below.
    const auto at = std::lower_bound(starts.begin(), starts.end(), nl.LineRef & 0xFFFFFF);
    EXPECT_TRUE(at != starts.end() && *at == (nl.LineRef & 0xFFFFFF)) << v.name;
    v.line = static_cast<size_t>(at - starts.begin());
    EXPECT_TRUE(nl.ReadNodeLine());
    v.details = nl.Keyword + "|" + nl.System + "|" + nl.Location + "|" + nl.SysopName + "|" +
                nl.Phone + "|" + nl.Speed + "|" + nl.Flags;
    out.push_back(v);
  }
  return out;
}

class RealNodelistTest : public ::testing::Test {
 protected:
  void SetUp() override {
    text_ = RealList();
    // Stops early on a missing or shortened fixture, which would otherwise show up as puzzling
    // count mismatches.
    ASSERT_GT(text_.size(), 280000u);
    dir_.Put("NODELIST.122", text_);
    // The list must already be in the directory, because constructing the Nodelist is what
    // compiles the index.
    testing::MadeNodelist made = MakeNodelist(dir_.path(), {"NODELIST.*"});
    ASSERT_TRUE(made.compiled);
    nl_ = std::move(made.nodelist);
    ASSERT_TRUE(nl_->Open());
  }
  std::string text_;
  // Declared before nl_ so that it is destroyed after it: the directory outlives the open index.
  NodelistDir dir_;
  std::unique_ptr<Nodelist> nl_;
};

TEST_F(RealNodelistTest, IndexesEveryLineWithALatinNameAndIsReusedLater) {
  EXPECT_EQ(static_cast<size_t>(nl_->RecordCount()), IndexableLines(text_));
  EXPECT_GT(nl_->RecordCount(), 2600);
  EXPECT_EQ(nl_->NodelistFiles(), std::vector<std::string>{"NODELIST.122"});
  // A second Nodelist on the same directory must rename nothing, and the same holds for a mask
  // that differs only in case.
  EXPECT_FALSE(MakeNodelist(dir_.path(), {"NODELIST.*"}).compiled);
  EXPECT_FALSE(MakeNodelist(dir_.path(), {"nodelist.*"}).compiled);
}

TEST_F(RealNodelistTest, EveryRecordReadsTheSysopOfItsOwnLine) {
  for (int32_t i = 0; i < nl_->RecordCount(); ++i) {
    nl_->Current = i;
    ASSERT_TRUE(nl_->ReadRecord());
    const std::string indexed = nl_->SysopName;
    ASSERT_TRUE(nl_->ReadNodeLine()) << indexed;
    // The line has "Ward Dossche" and the index "Dossche Ward", so the line's name is turned round
    // and cut to 34 characters before comparing.
    EXPECT_EQ(IndexName(nl_->SysopName).substr(0, 34), indexed);
  }
}

TEST_F(RealNodelistTest, EveryRecordIsFoundByItsAddressAndByItsName) {
  // All records are collected first, because the lookups in the loop move the object's current
  // record and order.
  const std::vector<testing::IndexedNode> all = testing::RecordsInNameOrder(*nl_);
  for (const testing::IndexedNode& r : all) {
    SCOPED_TRACE(r.addr + " " + r.name);
    FidoAddr a;
    ASSERT_TRUE(StrToAddr(r.addr, FidoAddr{}, a));
    ASSERT_TRUE(nl_->FindByAddress(a));
    EXPECT_EQ(nl_->Addr, a);
    // Several nodes may share a sysop, so Unique is off and only the name is compared afterwards,
    // not the address.
    ASSERT_TRUE(nl_->FindByName(FirstNameFirst(r.name), false));
    EXPECT_EQ(NameSortKey(nl_->SysopName), NameSortKey(r.name));
  }
}

TEST_F(RealNodelistTest, NamesOfThreeOrMoreWordsComeBackInTheirOrder) {
  ASSERT_TRUE(nl_->FindByName("Michiel van der Vlist", false));
  EXPECT_EQ(nl_->SysopName, "Vlist Michiel van der");
  EXPECT_EQ(FirstNameFirst(nl_->SysopName), "Michiel van der Vlist");
  ASSERT_TRUE(nl_->FindByAddress(FidoAddr{2, 2, 20, 0}));   // under "Zone,2", not 2:0/20
  EXPECT_EQ(FirstNameFirst(nl_->SysopName), "Michiel van der Vlist");
  ASSERT_TRUE(nl_->ReadNodeLine());
  EXPECT_EQ(nl_->SysopName, "Michiel van der Vlist");
  EXPECT_EQ(nl_->System, "FTSC Chair");

  int three_words = 0;
  for (int32_t i = 0; i < nl_->RecordCount(); ++i) {
    nl_->Current = i;
    ASSERT_TRUE(nl_->ReadRecord());
    const std::string shown = FirstNameFirst(nl_->SysopName);
    // Fewer than two blanks means fewer than three words. A name filling all 34 characters may
    // have been cut, and then it cannot be turned back into the full one.
    if (std::count(shown.begin(), shown.end(), ' ') < 2 || nl_->SysopName.size() >= 34) continue;
    ++three_words;
    ASSERT_TRUE(nl_->ReadNodeLine());
    EXPECT_EQ(shown, nl_->SysopName);
  }
  // Keeps the loop from passing by having skipped nearly everything.
  EXPECT_GT(three_words, 10);
}

TEST_F(RealNodelistTest, WardDosscheIsTheZoneCoordinatorAt2_2_0) {
  ASSERT_TRUE(nl_->FindByAddress(FidoAddr{2, 2, 0, 0}));
  EXPECT_EQ(nl_->SysopName, "Dossche Ward");
  ASSERT_TRUE(nl_->ReadNodeLine());
  EXPECT_EQ(nl_->Keyword, "Zone");
  EXPECT_EQ(nl_->System, "Eur (122)");
  EXPECT_EQ(nl_->Location, "B");
  EXPECT_EQ(nl_->SysopName, "Ward Dossche");
  EXPECT_EQ(nl_->Phone, "32-3-4480880");
  EXPECT_EQ(nl_->Speed, "33600");
  EXPECT_EQ(nl_->Flags, "V34,VFC,ICM,XX,IEM,ITX,IBN,TXH");
  EXPECT_TRUE(nl_->FindByName("Ward Dossche", false));
}

// The same list with other line ends or a long line gives the same records, each
// pointing at the same line, with the same details.
std::string LfOnly(const std::string& text) {
  std::string out;
  for (char c : text) if (c != '\r') out += c;
  return out;
}

std::string WithLongLine(const std::string& text) {
  // The inner search finds the end of the first line, the outer one the end of the second; adding
  // 2 steps over CR LF to the start of the third.
  const size_t third = text.find("\r\n", text.find("\r\n") + 2) + 2;   // line 2 starts
  const size_t end = text.find("\r\n", third);
  // ";A" and 398 signs make 400 characters. The new line is a comment and the old CR LF is kept,
  // so line numbers stay the same while later offsets move. The line replaced must not be a
  // node's, or a record would be lost.
  return text.substr(0, third) + ";A" + std::string(398, '=') + text.substr(end);
}

TEST_F(RealNodelistTest, LfOnlyAndLongLineCopiesGiveTheSameIndex) {
  const std::vector<RecordView> original = ViewOfIndex(*nl_, text_);
  for (const std::string& variant : {LfOnly(text_), WithLongLine(text_)}) {
    // A variant equal to the original would prove nothing.
    ASSERT_NE(variant, text_);
    NodelistDir dir;
    dir.Put("NODELIST.122", variant);
    Nodelist nl(dir.path(), {"NODELIST.*"});
    ASSERT_TRUE(nl.Open());
    // The variant's own text is passed, since its offsets differ from those of the original.
    EXPECT_EQ(ViewOfIndex(nl, variant), original);
  }
}

}  // namespace
}  // namespace velmora
