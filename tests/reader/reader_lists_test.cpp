// The twit list file and filter, and the attribute word.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "msgbase/memory_base.h"
#include "reader/msg_attrs.h"
#include "reader/twit_filter.h"
#include "setup/area_list.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

// The filter lists behind Twits() are global, so TearDown puts empty ones back; otherwise entries
// of one test would still filter in the next. The process id and test name in the directory keep
// parallel runs apart. SetUp doesn't create the twit file itself.
class TwitFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("velmora_twit_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    path_ = (dir_ / "velmora.twt").string();
  }
  void TearDown() override {
    Twits() = TwitLists{};
    fs::remove_all(dir_);
  }
  // Binary mode keeps the CR LF pairs as given, and the temporary stream closes at the end of the
  // statement, so the text is on disk before a load.
  void Write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
  std::string Read() {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir_;
  std::string path_;
};

MsgHeaderInfo Header(const char* from, const char* to, const char* subj, FidoAddr orig = {}) {
  MsgHeaderInfo h;
  h.FromName = from;
  h.ToName = to;
  h.Subject = subj;
  h.OrigAddr = orig;
  return h;
}

TEST_F(TwitFile, KeywordsMasksAddressesAndDuplicates) {
  // Keywords match in any case, and values lose outer blanks and the CR. A semicolon separates two
  // masks: *spam* matches inside a subject, while "buy now" without a star must match all of it,
  // so "buy now!" passes. The mask 2:5020/12* takes node 123 of net 5020 but nothing of net 5021.
  Write("twitname  John Doe  \r\n"
        "TWITSUBJ *spam*;buy now\r\n"
        "TwitName 2:5020/12*\n"
        "TwitTo Flame Target\n"
        "TWITNAME john doe\n"
        "Other value\n"
        "nospace\n");
  LoadTwitFile(path_);
  EXPECT_TRUE(TwitFilterOn());
  // Three lines carry the TwitName keyword, yet two names are expected.
  EXPECT_EQ(Twits().names.size(), 2u);
  struct Case {
    MsgHeaderInfo h;
    bool twit;
  } cases[] = {
      {Header("JOHN DOE", "All", "Hi"), true},
      {Header("john doe", "All", "Hi"), true},
      {Header("Ann", "All", "cheap SPAM here"), true},
      {Header("Ann", "All", "Buy now"), true},
      {Header("Ann", "All", "buy now!"), false},
      {Header("Ann", "All", "Hi", FidoAddr{2, 5020, 123, 0}), true},
      {Header("Ann", "All", "Hi", FidoAddr{2, 5021, 12, 0}), false},
      {Header("Ann", "flame target", "Hi"), true},
      {Header("Ann", "All", "Hi"), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsTwit(c.h), c.twit) << c.h.FromName << "/" << c.h.ToName << "/" << c.h.Subject;
}

TEST_F(TwitFile, OtherKeywordsOnlyOrNoFileLeaveTheFilterOff) {
  // No file exists yet at this point, so this load covers the missing file.
  LoadTwitFile(path_);
  EXPECT_FALSE(TwitFilterOn());
  // Both lines only resemble a keyword: the whole first word has to match.
  Write("Twit Name\nTwitNames x\n");
  LoadTwitFile(path_);
  EXPECT_FALSE(TwitFilterOn());
}

TEST_F(TwitFile, HostileValuesAppendOneSafeLine) {
  // The CR LF is dropped, so the second half stays part of the name and can't become a TwitSubj
  // line of its own.
  ASSERT_TRUE(AppendTwitEntry(path_, TwitKind::kName, "Evil\r\nTwitSubj *"));
  ASSERT_TRUE(AppendTwitEntry(path_, TwitKind::kSubj, "Re: a, b; c"));
  // A subject mask of nothing but stars, blanks and separators would match every message, so it is
  // refused; so is a value made only of control characters.
  EXPECT_FALSE(AppendTwitEntry(path_, TwitKind::kSubj, "*"));
  EXPECT_FALSE(AppendTwitEntry(path_, TwitKind::kSubj, " * ,; "));
  EXPECT_FALSE(AppendTwitEntry(path_, TwitKind::kTo, "\x07\x1b"));
  // Comma and semicolon are stored as stars, which keeps the subject one mask that still matches
  // the original text.
  EXPECT_EQ(Read(), "TwitName EvilTwitSubj *\nTwitSubj Re: a* b* c\n");
  EXPECT_TRUE(TwitFilterOn());
  // The lists read back from the file are those the commands built.
  const TwitLists built = Twits();
  LoadTwitFile(path_);
  EXPECT_EQ(Twits().names, built.names);
  EXPECT_EQ(Twits().subjs, built.subjs);
  EXPECT_FALSE(IsTwit(Header("Ann", "All", "Anything")));
  EXPECT_TRUE(IsTwit(Header("Ann", "All", "Re: a, b; c")));
}

// "Uns" stands for a missing sent bit and has no bit of its own, so it reads back as nothing. The
// summary leaves out RRq, hence 0xFFFF comes back without kAttrReturnReceiptReq.
TEST(MsgAttrs, SummaryAndTextTables) {
  EXPECT_EQ(AttrSummary(0), "Uns ");
  EXPECT_EQ(AttrSummary(0x41), "Uns Pvt Loc ");
  EXPECT_EQ(AttrSummary(0xFFFF), "Rcv Snt Pvt Cra Loc K/s Att Frq RRc ARq Dir Hub Imm Hld Kfs ");
  EXPECT_EQ(AttrWordFromText("RRq "), 0u);
  EXPECT_EQ(AttrWordFromText(AttrSummary(0xFFFF)), 0xFFFFu & ~kAttrReturnReceiptReq);
  EXPECT_EQ(AttrWordFromText("Uns Pvt Loc "), 0x41u);
}

// A memory base that records the kludge lines put into the composed message.
class KludgeBase : public MemoryBase {
 public:
  void PutKludge(const std::string& s) override { kludges.push_back(s); }
  std::vector<std::string> kludges;
};

TEST(MsgAttrs, ReadOrderAndTheFortyCharacterCut) {
  MemoryBase base;
  base.Add({.num = 1, .attrs = kMemLocal | kMemPrivate | kMemReceived});
  base.Add({.num = 2, .attrs = 0xFFF & ~kMemExportPending});
  base.SeekMsg(1);
  base.ReadHeader(false);
  AreaItem echo;
  echo.Kind = kKindEcho;
  MsgHeaderInfo h;
  // The same header is reused for each read below, so the text has to be replaced, not appended
  // to. "Uns" shows for the echo area but not for the local one.
  ReadMsgAttrs(echo, h, base, true);
  EXPECT_EQ(h.AttrText, "Rcv Uns Pvt Loc ");
  EXPECT_EQ(h.Attrs, kAttrReceived | kAttrPrivate | kAttrLocal);
  AreaItem local;
  local.Kind = kKindLocal;
  ReadMsgAttrs(local, h, base, true);
  EXPECT_EQ(h.AttrText, "Rcv Pvt Loc ");
  ReadMsgAttrs(echo, h, base, false);
  EXPECT_EQ(h.AttrText, "Rcv Uns Pvt Loc ");
  base.SeekMsg(2);
  base.ReadHeader(false);
  base.FlagsKludge = " HLD DIR HUB IMM KFS";
  ReadMsgAttrs(echo, h, base, true);
  // Each name takes four characters with its blank, so forty hold ten names: ARq is the tenth, and
  // no word from the FLAGS line fits.
  EXPECT_EQ(h.AttrText.size(), 40u);
  EXPECT_EQ(h.AttrText, "Rcv Snt Pvt Cra Loc K/s Att RRq RRc ARq ");
}

// KFS is written only together with a file attach, and DIR, HUB and IMM only for netmail. The
// literals are split after \x01 because the F of FLAGS would otherwise be read as another hex
// digit.
TEST(MsgAttrs, WriteKeepsKillFileSentOfAFileAttach) {
  struct Case {
    uint8_t kind;
    uint32_t word;
    const char* flags;  // the ^AFLAGS line, empty for none
  } cases[] = {
      {kKindNetmail, kAttrFileAttach | kAttrKillFileSent, "\x01" "FLAGS KFS"},
      {kKindNetmail, kAttrKillFileSent, ""},
      {kKindEcho, kAttrDirect | kAttrHub | kAttrImmediate, ""},
      {kKindNetmail, kAttrDirect | kAttrHub | kAttrImmediate, "\x01" "FLAGS DIR HUB IMM"},
  };
  for (const Case& c : cases) {
    KludgeBase base;
    base.NewMsg();
    // Left over from an earlier message, this value must not reach the kludges written for the new
    // one.
    base.FlagsKludge = " STALE";
    AreaItem area;
    area.Kind = c.kind;
    MsgHeaderInfo h;
    h.Attrs = c.word;
    WriteMsgAttrs(area, h, base);
    if (*c.flags == 0) {
      EXPECT_TRUE(base.kludges.empty()) << c.word;
    } else {
      ASSERT_EQ(base.kludges.size(), 1u) << c.word;
      EXPECT_EQ(base.kludges[0], c.flags);
    }
  }
}

}  // namespace
}  // namespace velmora
