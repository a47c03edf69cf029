// FidoNet addresses: text forms, parsing against a default, the control-line parser and
// the kludge reader.
#include "core/fidoaddr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

TEST(FidoAddr, TextForms) {
  EXPECT_EQ(AddrToStr({2, 100, 1, 0}), "2:100/1");
  EXPECT_EQ(AddrToStr({2, 100, 1, 7}), "2:100/1.7");
  EXPECT_EQ(AddrToStr3D({2, 100, 1, 7}), "2:100/1");
  EXPECT_EQ(AddrToStr({65535, 0, 65535, 65535}), "65535:0/65535.65535");
}

TEST(FidoAddr, StoredAsFourLittleEndianWords) {
  ByteWriter w;
  WriteFidoAddr(w, {2, 5020, 1, 7});
  const std::vector<uint8_t> expected = {0x02, 0x00, 0x9C, 0x13, 0x01, 0x00, 0x07, 0x00};
  EXPECT_EQ(w.bytes(), expected);
  ByteReader r(expected);
  EXPECT_EQ(ReadFidoAddr(r), (FidoAddr{2, 5020, 1, 7}));
  EXPECT_TRUE(r.ok());
  ByteReader short_record(expected.data(), 6);
  (void)ReadFidoAddr(short_record);
  EXPECT_FALSE(short_record.ok());
}

struct ParseCase {
  const char* text;
  FidoAddr want;
  bool ok;
};

TEST(StrToAddr, PartsFromTextAndDefault) {
  const FidoAddr def{2, 100, 10, 0};
  const ParseCase cases[] = {
      {"1.5", {2, 100, 1, 5}, true},
      {"100/1", {2, 100, 1, 0}, true},
      {"/12", {2, 100, 12, 0}, true},
      {"", {2, 100, 10, 0}, true},
      {" 2:5020/1", {2, 100, 10, 0}, true},  // a leading blank leaves nothing
      {".7", {2, 100, 10, 7}, true},
      {"5", {2, 100, 5, 0}, true},
      {"2:100", {2, 100, 100, 0}, true},
      {"3:1/2.3@fidonet", {3, 1, 2, 3}, true},
      {"2:100/1 Sysop Name", {2, 100, 1, 0}, true},
      {"2:5020/1.9999", {2, 5020, 1, 9999}, true},
      {"2:100/1.12345", {2, 100, 1, 0}, true},  // point text longer than 4: point 0
      {"2:100/1.x", {2, 100, 1, 0}, true},
      {"1:2/3.4", {1, 2, 3, 4}, true},
      {"2:x/1", {2, 0, 1, 0}, false},
      {"x:1/1", {0, 1, 1, 0}, false},
      {"2:100/abc", {2, 100, 0, 0}, false},
      {"-1", {2, 100, 0, 0}, false},
      // A part above 65535 is malformed rather than taken modulo 65536 (70000 would
      // otherwise become node 4464).
      {"2:100/70000", {2, 100, 0, 0}, false},
      {"2:65536/1", {2, 0, 1, 0}, false},
      {"65536:1/1", {0, 1, 1, 0}, false},
      {"2:65535/65535", {2, 65535, 65535, 0}, true},
  };
  for (const ParseCase& c : cases) {
    FidoAddr a;
    EXPECT_EQ(StrToAddr(c.text, def, a), c.ok) << '"' << c.text << '"';
    if (c.ok) {
      EXPECT_EQ(AddrToStr(a), AddrToStr(c.want)) << '"' << c.text << '"';
    }
  }
}

// The same reading as StrToAddr, except that a five-digit point stays whole; a text that
// StrToAddr finds malformed leaves the result as it was.
TEST(ParseFullAddress, KeepsAFiveDigitPointAndOtherwiseReadsAsStrToAddr) {
  const FidoAddr def{2, 100, 10, 0};
  const ParseCase cases[] = {
      {"2:5020/1042.12345", {2, 5020, 1042, 12345}, true},
      {"2:5020/1042.65535", {2, 5020, 1042, 65535}, true},
      {"2:5020/1042.12345@fidonet", {2, 5020, 1042, 12345}, true},
      {"2:5020/1042.12345 1a2b3c4d", {2, 5020, 1042, 12345}, true},  // a MSGID value
      {"1.12345", {2, 100, 1, 12345}, true},
      {".12345", {2, 100, 10, 12345}, true},
      {"2:5020/1042.00012", {2, 5020, 1042, 12}, true},
      {"2:5020/1042.9999", {2, 5020, 1042, 9999}, true},
      {"2:5020/1042.65536", {2, 5020, 1042, 0}, true},   // no 16-bit point: 0, as StrToAddr
      {"2:5020/1042.123456", {2, 5020, 1042, 0}, true},
      {"2:5020/1042.1234x", {2, 5020, 1042, 0}, true},
      {"2:100", {2, 100, 100, 0}, true},
      {" 2:5020/1042.12345", {2, 100, 10, 0}, true},     // a leading blank leaves nothing
      {"2:x/1.12345", {7, 7, 7, 7}, false},
  };
  for (const ParseCase& c : cases) {
    FidoAddr a{7, 7, 7, 7};
    EXPECT_EQ(ParseFullAddress(c.text, def, a), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(AddrToStr(a), AddrToStr(c.want)) << '"' << c.text << '"';
  }
}

TEST(ParseAddrInto, ChangesOnlyTheGivenParts) {
  const FidoAddr start{1, 2, 3, 4};
  const struct {
    const char* text;
    FidoAddr want;
  } cases[] = {
      {"", {1, 2, 3, 4}},
      {"2:100", {1, 2, 3, 4}},  // ':' without '/' changes nothing
      {".5", {1, 2, 3, 5}},
      {"7", {1, 2, 7, 0}},
      {"7.8", {1, 2, 7, 8}},
      {"100/7", {1, 100, 7, 0}},
      {"/100/7", {1, 100, 7, 0}},
      {"100/7.2", {1, 100, 7, 2}},
      {"2:5020/1", {2, 5020, 1, 0}},
      {"2:5020/1.3@fidonet", {2, 5020, 1, 3}},
      {"2:5020/70000", {2, 5020, 0, 0}},  // above 65535: 0, not 4464
  };
  for (const auto& c : cases) {
    FidoAddr a = start;
    ParseAddrInto(c.text, a);
    EXPECT_EQ(AddrToStr(a), AddrToStr(c.want)) << '"' << c.text << '"';
  }
}

// Runs ParseAddrKludge over the lines in order, as a message's reader does.
void Kludges(const std::vector<std::string>& lines, FidoAddr& orig, FidoAddr& dest) {
  for (const std::string& line : lines) ParseAddrKludge(line, orig, dest);
}

TEST(ParseAddrKludge, IntlFmptToptInEitherOrderKeepThePoints) {
  const std::string intl = "\x01INTL 2:100/1 2:200/7";
  const std::string fmpt = "\x01" "FMPT 3";
  const std::string topt = "\x01TOPT 5";
  const std::vector<std::vector<std::string>> orders = {
      {intl, fmpt, topt}, {fmpt, intl, topt}, {topt, fmpt, intl}, {fmpt, topt, intl}};
  for (const auto& lines : orders) {
    FidoAddr orig{9, 9, 9, 0};
    FidoAddr dest{8, 8, 8, 0};
    Kludges(lines, orig, dest);
    EXPECT_EQ(AddrToStr(orig), "2:200/7.3");
    EXPECT_EQ(AddrToStr(dest), "2:100/1.5");
  }
}

TEST(ParseAddrKludge, MsgidAndLinesThatAreNotAddressKludges) {
  const FidoAddr o0{1, 2, 3, 4};
  const FidoAddr d0{5, 6, 7, 8};
  const struct {
    std::string line;
    FidoAddr orig;
    FidoAddr dest;
  } cases[] = {
      {"\x01MSGID: 2:5020/1.4 1a2b3c4d", {2, 5020, 1, 4}, d0},
      {"\x01MSGID: 2:5020/1@fidonet 1a2b3c4d", {2, 5020, 1, 0}, d0},
      // An address part that starts with a letter: only the origin's zone, to 10.
      {"\x01MSGID: news.example.org 1a2b3c4d", {10, 2, 3, 4}, d0},
      {"\x01MSGID:", {10, 2, 3, 4}, d0},
      {"\x01intl 2:100/1 2:200/7", o0, d0},  // tags are case-sensitive
      {"INTL 2:100/1 2:200/7", o0, d0},       // no 01h in front
      {"\x01REPLY: 2:5020/9 1234abcd", o0, d0},
      {"\x01TOPT", o0, {5, 6, 7, 0}},  // a missing word reads as 0
  };
  for (const auto& c : cases) {
    FidoAddr orig = o0;
    FidoAddr dest = d0;
    ParseAddrKludge(c.line, orig, dest);
    EXPECT_EQ(AddrToStr(orig), AddrToStr(c.orig)) << c.line.substr(1);
    EXPECT_EQ(AddrToStr(dest), AddrToStr(c.dest)) << c.line.substr(1);
  }
}

}  // namespace
}  // namespace velmora
