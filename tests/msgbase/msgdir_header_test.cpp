// The 190-byte *.MSG header against bytes laid out by hand from FTS-0001's stored
// message, and the DateTime text in each of the forms tossers write.
#include <gtest/gtest.h>

#include <string>

#include "msgbase/msgdir/msgdir_date.h"
#include "msgbase/msgdir/msgdir_header.h"

namespace velmora::msgdir {
namespace {

// FTS-0001 stored message: fromUserName[36] toUserName[36] subject[72] DateTime[20]
// timesRead destNode origNode cost origNet destNet (16-bit each), 8 bytes (here the
// written and arrived dates), replyTo Attribute nextReply. Little-endian.
std::string HandHeader() {
  std::string h;
  h += std::string("Sysop\0tossergarbage", 19) + std::string(17, '\0');   // 0: from
  h += std::string("\x88\xa2\xa0\xad", 4) + std::string(32, '\0');         // 36: "Иван"
  h += std::string("Hello there", 11) + std::string(61, '\0');             // 72: subject
  h += std::string("21 Dec 26  13:45:10", 19) + std::string(1, '\0');      // 144: date
  h += std::string("\x03\x00", 2);                                         // 164: read 3
  h += std::string("\x0a\x00", 2);                                         // 166: dnode 10
  h += std::string("\x01\x00", 2);                                         // 168: onode 1
  h += std::string("\x00\x00", 2);                                         // 170: cost 0
  h += std::string("\xc2\x01", 2);                                         // 172: onet 450
  h += std::string("\xc3\x01", 2);                                         // 174: dnet 451
  h += std::string("\x78\x56\x34\x12", 4);                                 // 176: written
  h += std::string("\x21\x43\x65\x87", 4);                                 // 180: arrived
  h += std::string("\x07\x00", 2);                                         // 184: reply 7
  h += std::string("\x01\x01", 2);                                         // 186: Pvt+Loc
  h += std::string("\x09\x01", 2);                                         // 188: next 265
  return h;
}

TEST(MsgDirHeader, ReadsEveryFieldOfAHandLaidHeader) {
  const std::string raw = HandHeader();
  ASSERT_EQ(raw.size(), kHeaderSize);
  MsgDirHeader h;
  h.Assign({reinterpret_cast<const uint8_t*>(raw.data()), raw.size()});
  EXPECT_EQ(h.From(), "Sysop");  // garbage after the NUL is not part of the name
  EXPECT_EQ(h.To(), "\x88\xa2\xa0\xad");
  EXPECT_EQ(h.Subject(), "Hello there");
  EXPECT_EQ(h.DateTime(), "21 Dec 26  13:45:10");
  EXPECT_TRUE(h.IsRead());
  EXPECT_EQ(h.U16(kDestNodeOffset), 10);
  EXPECT_EQ(h.U16(kOrigNodeOffset), 1);
  EXPECT_EQ(h.U16(kOrigNetOffset), 450);
  EXPECT_EQ(h.U16(kDestNetOffset), 451);
  EXPECT_EQ(h.U32(kDateWrittenOffset), 0x12345678u);
  EXPECT_EQ(h.U32(kDateArrivedOffset), 0x87654321u);
  EXPECT_EQ(h.U16(kReplyToOffset), 7);
  EXPECT_TRUE(h.HasAttr(kAttrPrivate));
  EXPECT_TRUE(h.HasAttr(kAttrLocal));
  EXPECT_FALSE(h.HasAttr(kAttrSent));
  EXPECT_EQ(h.U16(kNextReplyOffset), 265);
}

TEST(MsgDirHeader, SettersProduceTheHandLaidBytes) {
  std::string expect = HandHeader();
  expect.replace(6, 13, std::string(13, '\0'));  // we write no garbage after the NUL
  MsgDirHeader h;
  h.SetFrom("Sysop");
  h.SetTo("\x88\xa2\xa0\xad");
  h.SetSubject("Hello there");
  h.PutDateTimeBytes(0, DateFieldText("12-21-26"));
  h.PutDateTimeBytes(kTimeOffsetInDateTime, TimeFieldText("13:45") + std::string(1, '\0'));
  h.SetU8(kTimesReadOffset, 3);
  h.SetU16(kDestNodeOffset, 10);
  h.SetU16(kOrigNodeOffset, 1);
  h.SetU16(kOrigNetOffset, 450);
  h.SetU16(kDestNetOffset, 451);
  h.SetU32(kDateWrittenOffset, 0x12345678);
  h.SetU32(kDateArrivedOffset, 0x87654321);
  h.SetU16(kReplyToOffset, 7);
  h.SetAttr(kAttrLocal, true);
  h.SetAttr(kAttrPrivate, true);
  h.SetU16(kNextReplyOffset, 265);
  // DateTime above has seconds 10 where we write :00.
  expect.replace(kDateTimeOffset + 17, 2, "00");
  EXPECT_EQ(std::string(h.bytes().begin(), h.bytes().end()), expect);
}

TEST(MsgDirHeader, CutsTextsToTheirFieldAndKeepsOtherAttributeByte) {
  MsgDirHeader h;
  h.SetFrom(std::string(50, 'A'));
  h.SetSubject(std::string(100, 'S'));
  EXPECT_EQ(h.From(), std::string(35, 'A'));
  EXPECT_EQ(h.U8(kFromOffset + 35), 0);
  EXPECT_EQ(h.Subject(), std::string(71, 'S'));
  EXPECT_EQ(h.U8(kSubjectOffset + 71), 0);
  // A field filled to its full width without a NUL is read up to the width only.
  for (size_t i = 0; i < kToSize; ++i) h.SetU8(kToOffset + i, 'T');
  EXPECT_EQ(h.To(), std::string(36, 'T'));

  h.SetAttr(kAttrAuditReq, true);
  h.SetAttr(kAttrSent, true);
  h.SetAttr(kAttrAuditReq, false);
  EXPECT_EQ(h.Attribute(), kAttrSent);
}

struct DateCase {
  const char* field;
  bool parsed;
  const char* date;
  const char* time;
};

TEST(ParseMsgDate, ReadsTheFourForms) {
  const DateCase cases[] = {
      {"21 Dec 26  13:45:10", true, "12-21-26", "13:45"},  // two blanks before the time
      {"21 Dec 26 13:45:10", true, "12-21-26", "13:45"},   // one blank
      {"Mon  1 Jan 90 09:05", true, "01-01-90", "09:05"},  // weekday, day padded
      {"Tue 21 dec 26 13:45", true, "12-21-26", "13:45"},  // month in any case
      {"21-12-2026 13:45", true, "12-21-26", "13:45"},     // dd-mm-yyyy
      {" 1 Jan 90   9:05:00", true, "01-01-90", "09:05"},  // blanks become zeros
      {"21 Foo 26  13:45:10", true, "00-21-26", "13:45"},  // unknown month: 00, parsed
      {"", true, "00-00-00", "00000"},  // all blanks: the first form, all zeros
      {"20261221134510", false, "", ""},                   // none of the forms
  };
  for (const DateCase& c : cases) {
    std::string date = "unchanged", time = "unchanged";
    EXPECT_EQ(ParseMsgDate(c.field, &date, &time), c.parsed) << c.field;
    if (c.parsed) {
      EXPECT_EQ(date, c.date) << c.field;
      EXPECT_EQ(time, c.time) << c.field;
    } else {
      EXPECT_EQ(date, "unchanged") << c.field;
    }
  }
}

TEST(ParseMsgDate, StopsAtTheNulOfTheField) {
  // A 20-byte field with garbage after its NUL reads like the text before the NUL.
  std::string field("21 Dec 26 13:45\0XXXX", 20);
  std::string date, time;
  ASSERT_TRUE(ParseMsgDate(field, &date, &time));
  EXPECT_EQ(date, "12-21-26");
  EXPECT_EQ(time, "13:45");
}

TEST(DateFieldText, WritesDayMonthYearAndTime) {
  EXPECT_EQ(DateFieldText("12-21-26"), "21 Dec 26  ");
  EXPECT_EQ(DateFieldText("13-01-99"), "01 ??? 99  ");
  EXPECT_EQ(TimeFieldText("09:05"), "09:05:00");
  ComposedDateTime c = DecodeComposeDate("12-21-26", "13:45");
  EXPECT_EQ(c.year, 2026);
  EXPECT_EQ(c.month, 12);
  EXPECT_EQ(c.day, 21);
  EXPECT_EQ(c.hour, 13);
  EXPECT_EQ(c.minute, 45);
  EXPECT_EQ(DecodeComposeDate("01-01-85", "00:00").year, 1985);
}

}  // namespace
}  // namespace velmora::msgdir
