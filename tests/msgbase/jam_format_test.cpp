// JAM records against bytes written by hand from the published JAM layout, and against
// the headers of a real JAM area.
#include "msgbase/jam/jam_format.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace velmora {
namespace {

using Bytes = std::vector<uint8_t>;

// A braced byte list picks this overload and a quoted string picks the string_view one, so the
// record heads and their text can be written in file order with one name.
void Append(Bytes* b, std::initializer_list<uint8_t> raw) { b->insert(b->end(), raw); }
// The view made from a literal ends before its terminating NUL, so "Ivan" adds four bytes, which
// is what the DatLen fields written by hand below count.
void Append(Bytes* b, std::string_view text) { b->insert(b->end(), text.begin(), text.end()); }

// A base header as another program would leave it: ModCounter 2, ActiveMsgs 5, no
// password, the first five messages packed away (BaseMsgNum 5).
Bytes HandBaseHeader() {
  Bytes b;
  Append(&b, {0x4A, 0x41, 0x4D, 0x00,    // "JAM\0"
              0x78, 0x56, 0x34, 0x12,    // DateCreated 12345678h
              0x02, 0x00, 0x00, 0x00,    // ModCounter 2
              0x05, 0x00, 0x00, 0x00,    // ActiveMsgs 5
              0xFF, 0xFF, 0xFF, 0xFF,    // PasswordCRC none
              0x05, 0x00, 0x00, 0x00});  // BaseMsgNum 5
  // The fields above fill 24 bytes; the other 1000 must be there as zeros, because the parser
  // refuses a header even one byte short and the encoder's output is compared over the full 1024.
  b.resize(1024, 0);
  return b;
}

// Fixed header of message 5 followed by subfields 0, 2, 3, 6, 4, 7 (92 bytes).
Bytes HandMessageHeader() {
  Bytes b;
  // Nineteen little-endian fields of four bytes make the fixed part 76 bytes long, which is why
  // the tests start the subfield walk at offset 76.
  Append(&b, {0x4A, 0x41, 0x4D, 0x00,   // Signature
              0x01, 0x00, 0x00, 0x00,   // Revision 1, reserved
              0x5C, 0x00, 0x00, 0x00,   // SubfieldLen 92
              0x00, 0x00, 0x00, 0x00,   // TimesRead 0
              0x78, 0x56, 0x34, 0x12,   // MSGIDcrc
              0xFF, 0xFF, 0xFF, 0xFF,   // REPLYcrc none
              0x03, 0x00, 0x00, 0x00,   // ReplyTo 3
              0x07, 0x00, 0x00, 0x00,   // Reply1st 7
              0x00, 0x00, 0x00, 0x00,   // ReplyNext 0
              0x00, 0x10, 0x5E, 0x5F,   // DateWritten 1600000000
              0x00, 0x00, 0x00, 0x00,   // DateReceived
              0x01, 0x10, 0x5E, 0x5F,   // DateProcessed 1600000001
              0x05, 0x00, 0x00, 0x00,   // MessageNumber 5
              0x05, 0x00, 0x00, 0x01,   // Attribute local|private|echomail area
              0x00, 0x00, 0x00, 0x00,   // Attribute2
              0x00, 0x01, 0x00, 0x00,   // TxtOffset 256
              0x20, 0x00, 0x00, 0x00,   // TxtLen 32
              0xFF, 0xFF, 0xFF, 0xFF,   // PasswordCRC
              0x00, 0x00, 0x00, 0x00}); // Cost
  // Each subfield is an 8-byte head (LoID, HiID, DatLen) and then its data without padding. The
  // six heads take 48 bytes and the data 8 + 4 + 3 + 5 + 19 + 5 = 44, together the 92 declared in
  // SubfieldLen.
  Append(&b, {0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00});
  Append(&b, "2:5020/1");
  Append(&b, {0x02, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00});
  Append(&b, "Ivan");
  Append(&b, {0x03, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00});
  Append(&b, "All");
  Append(&b, {0x06, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00});
  Append(&b, "Hello");
  // Subfield 4 stands after 6 on purpose: the test expects the subfields back in stored order, not
  // sorted by id.
  Append(&b, {0x04, 0x00, 0x00, 0x00, 0x13, 0x00, 0x00, 0x00});
  Append(&b, "2:5020/1.3 1a2b3c4d");
  Append(&b, {0x07, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00});
  Append(&b, "GED 1");
  return b;
}

TEST(JamFormat, BaseHeaderReadsAndWritesTheHandBytes) {
  const Bytes hand = HandBaseHeader();
  JamBaseHeader h;
  ASSERT_TRUE(ParseJamBaseHeader(hand, &h));
  EXPECT_EQ(h.date_created, 0x12345678u);
  EXPECT_EQ(h.mod_counter, 2u);
  EXPECT_EQ(h.active_msgs, 5u);
  EXPECT_EQ(h.password_crc, 0xFFFFFFFFu);
  EXPECT_EQ(h.base_msg_num, 5u);
  EXPECT_EQ(EncodeJamBaseHeader(h), hand);

  // One byte less than the 1024 of a base header must already be refused, although every field in
  // use is still present.
  Bytes short_header(hand.begin(), hand.begin() + 1023);
  EXPECT_FALSE(ParseJamBaseHeader(short_header, &h));
  Bytes bad_signature = hand;
  bad_signature[2] = 'X';
  EXPECT_FALSE(ParseJamBaseHeader(bad_signature, &h));
}

TEST(JamFormat, MessageHeaderAndSubfieldsReadAndWriteTheHandBytes) {
  const Bytes hand = HandMessageHeader();
  JamMsgHeader h;
  ASSERT_TRUE(ParseJamMsgHeader(hand, &h));
  EXPECT_EQ(h.revision, 1);
  EXPECT_EQ(h.subfield_len, 92u);
  EXPECT_EQ(h.msgid_crc, 0x12345678u);
  EXPECT_EQ(h.reply_crc, 0xFFFFFFFFu);
  EXPECT_EQ(h.reply_to, 3u);
  EXPECT_EQ(h.reply_1st, 7u);
  EXPECT_EQ(h.date_written, 1600000000u);
  EXPECT_EQ(h.date_processed, 1600000001u);
  EXPECT_EQ(h.message_number, 5u);
  // The stored bytes 05 00 00 01 read as 0x01000005, so this covers flags in both the lowest and
  // the highest byte.
  EXPECT_EQ(h.attribute, kJamAttrLocal | kJamAttrPrivate | kJamAttrTypeEcho);
  EXPECT_EQ(h.txt_offset, 256u);
  EXPECT_EQ(h.txt_len, 32u);

  std::vector<JamSubfield> sf;
  ASSERT_TRUE(ParseJamSubfields(std::span(hand).subspan(76), h.subfield_len, &sf));
  const std::vector<std::pair<uint16_t, std::string>> want = {
      {0, "2:5020/1"}, {2, "Ivan"}, {3, "All"}, {6, "Hello"},
      {4, "2:5020/1.3 1a2b3c4d"}, {7, "GED 1"}};
  // The loop indexes sf by the positions of want, so a wrong count has to end the test here.
  ASSERT_EQ(sf.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(sf[i].lo_id, want[i].first) << i;
    EXPECT_EQ(sf[i].data, want[i].second) << i;
  }

  // Writing the same fields and subfields gives the same bytes.
  Bytes subfields;
  uint32_t total = 0;
  // Each call appends one subfield and raises total by 8 plus the length of its data; after all
  // six it must equal the declared 92.
  for (const auto& [id, text] : want) ASSERT_TRUE(AppendJamSubfield(&subfields, &total, id, text));
  EXPECT_EQ(total, 92u);
  // With the field cleared, the bytes can only match if the encoder takes the length from the
  // subfield bytes it is given.
  h.subfield_len = 0;  // recomputed from the subfields
  EXPECT_EQ(EncodeJamHeaderWithSubfields(h, subfields), hand);
}

// Damaged or hostile lengths never read past the bytes that were read.
TEST(JamFormat, SubfieldWalkStaysInsideTheBytesRead) {
  // declared plays the part of SubfieldLen and may be larger or smaller than bytes. ok is the
  // expected return value; even when it is false, the subfields found up to the damage are
  // expected in the result.
  struct Case {
    const char* name;
    Bytes bytes;
    uint32_t declared;
    bool ok;
    size_t count;
    std::string last;  // data of the last subfield returned
  };
  Bytes one = {0x02, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 'I', 'v', 'a', 'n'};
  Bytes huge = one;
  // DatLen is 0xFFFFFFF0 and the data starts at offset 20. Added in 32 bits the end would wrap
  // round to 4 and seem to lie inside the buffer, so the length has to be checked against the
  // bytes that remain.
  Append(&huge, {0x03, 0x00, 0x00, 0x00, 0xF0, 0xFF, 0xFF, 0xFF, 'A', 'l', 'l'});
  Bytes truncated = one;
  // Nine bytes are declared but only two follow, so the data is cut to "Al".
  Append(&truncated, {0x03, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 'A', 'l'});
  Bytes cut_head = one;
  // Only three of the eight head bytes are there: no length can be read, so unlike cut data this
  // adds no subfield.
  Append(&cut_head, {0x03, 0x00, 0x00});
  const std::vector<Case> cases = {
      {"whole", one, 12, true, 1, "Ivan"},
      {"declared shorter stops early", huge, 12, true, 1, "Ivan"},
      {"huge DatLen cut at the end", huge, 0xFFFFFFFF, false, 2, "All"},
      {"truncated DatLen", truncated, 100, false, 2, "Al"},
      {"subfield header cut", cut_head, 100, false, 1, "Ivan"},
      {"declared zero", one, 0, true, 0, ""},
  };
  for (const Case& c : cases) {
    std::vector<JamSubfield> sf;
    EXPECT_EQ(ParseJamSubfields(c.bytes, c.declared, &sf), c.ok) << c.name;
    ASSERT_EQ(sf.size(), c.count) << c.name;
    // back() on an empty vector is undefined, and the "declared zero" case expects none.
    if (c.count) {
      EXPECT_EQ(sf.back().data, c.last) << c.name;
    }
  }
}

TEST(JamFormat, SubfieldsStartingPastTheFirst4000BytesAreNotRead) {
  Bytes b;
  // One subfield of 3990 bytes, a second that starts at 3990 (inside the first 4000),
  // and a third that starts at 4000.
  Append(&b, {0xD0, 0x07, 0x00, 0x00, 0x8E, 0x0F, 0x00, 0x00});  // LoID 2000, 3982 bytes
  b.resize(b.size() + 3982, 'x');
  Append(&b, {0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 'A', 'B'});
  Append(&b, {0x03, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 'C', 'D'});
  std::vector<JamSubfield> sf;
  // All 4010 bytes are present and declared, and the result is still true: stopping at the limit
  // is not reported as damage.
  EXPECT_TRUE(ParseJamSubfields(b, static_cast<uint32_t>(b.size()), &sf));
  ASSERT_EQ(sf.size(), 2u);
  EXPECT_EQ(sf[1].data, "AB");
}

TEST(JamFormat, SubfieldThatWouldReach4000IsLeftOut) {
  Bytes b;
  uint32_t total = 0;
  ASSERT_TRUE(AppendJamSubfield(&b, &total, kJamSfFtsKludge, std::string(3982, 'x')));
  EXPECT_EQ(total, 3990u);
  // 3990 + 8 + 2 = 4000: not below the limit, left out.
  EXPECT_FALSE(AppendJamSubfield(&b, &total, kJamSfSenderName, "AB"));
  EXPECT_EQ(total, 3990u);
  EXPECT_EQ(b.size(), 3990u);
  // 3990 + 8 + 1 = 3999 still fits.
  EXPECT_TRUE(AppendJamSubfield(&b, &total, kJamSfSenderName, "A"));
  EXPECT_EQ(total, 3999u);
}

TEST(JamFormat, IndexAndLastReadRecordsMatchTheHandBytes) {
  const Bytes idx = {0x21, 0x43, 0x65, 0x87, 0x00, 0x04, 0x00, 0x00,   // crc, offset 1024
                     0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,   // deleted
                     0x01, 0x02, 0x03};                                 // partial record
  // Records are 8 bytes each, so 19 bytes give two records and the three left over are dropped
  // without an error.
  const auto recs = ParseJamIndex(idx);
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(recs[0].user_crc, 0x87654321u);
  EXPECT_EQ(recs[0].hdr_offset, 1024u);
  EXPECT_FALSE(recs[0].deleted());
  EXPECT_TRUE(recs[1].deleted());
  Bytes again;
  // The deleted record is written back as well, as all FF bytes. It has to keep its place, since a
  // message's number follows from its position in the index.
  for (const auto& r : recs) EncodeJamIndexRecord(r, &again);
  EXPECT_EQ(again, Bytes(idx.begin(), idx.begin() + 16));

  const Bytes lr = {0x7C, 0x34, 0x12, 0x5B, 0x7C, 0x34, 0x12, 0x5B,
                    0xBF, 0x23, 0x00, 0x00, 0xC0, 0x23, 0x00, 0x00};
  // The span has a fixed extent of 16, so the caller must supply exactly one whole record.
  const JamLastRead r = ParseJamLastRead(std::span<const uint8_t, 16>(lr.data(), 16));
  EXPECT_EQ(r.user_crc, 0x5B12347Cu);
  EXPECT_EQ(r.user_id, 0x5B12347Cu);
  // The bytes BF 23 give 0x23BF = 9151. The high mark differs by one, so swapping the two fields
  // would show.
  EXPECT_EQ(r.last_read_msg, 9151u);
  EXPECT_EQ(r.high_read_msg, 9152u);
  Bytes lr_again;
  EncodeJamLastRead(r, &lr_again);
  EXPECT_EQ(lr_again, lr);
}

// A file that cannot be opened gives an empty vector rather than an error, so callers have to
// check the size.
Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Every header of a real area (9,151 messages) parses, numbers agree with the index
// positions, and every subfield walk ends exactly at SubfieldLen.
TEST(JamFormat, RealAreaHeadersParse) {
  const std::string base = std::string(VELMORA_SHARED_DIR) + "/fixtures/jam-blog-mtw/BLOG-MTW";
  const Bytes jhr = ReadFile(base + ".jhr");
  const Bytes jdx = ReadFile(base + ".jdx");
  // Stops the test at once if the fixture is absent or is not the expected file.
  ASSERT_EQ(jhr.size(), 2568065u);
  JamBaseHeader bh;
  ASSERT_TRUE(ParseJamBaseHeader(jhr, &bh));
  EXPECT_EQ(bh.active_msgs, 9151u);
  EXPECT_EQ(bh.base_msg_num, 1u);
  const auto idx = ParseJamIndex(jdx);
  ASSERT_EQ(idx.size(), 9151u);
  size_t subfields = 0;
  for (size_t i = 0; i < idx.size(); ++i) {
    // Taking a subspan beyond the end is undefined, so the offset is checked first. A deleted
    // record, with offset 0xFFFFFFFF, would fail here too.
    ASSERT_LT(idx[i].hdr_offset, jhr.size()) << i;
    // The span runs on to the end of the file, over the headers that follow, so it is SubfieldLen
    // that has to end the walk at this message.
    auto at = std::span(jhr).subspan(idx[i].hdr_offset);
    JamMsgHeader h;
    ASSERT_TRUE(ParseJamMsgHeader(at, &h)) << i;
    // Index record 0 belongs to message BaseMsgNum, here 1, so record i belongs to message 1 + i.
    EXPECT_EQ(h.message_number, bh.base_msg_num + i);
    std::vector<JamSubfield> sf;
    ASSERT_TRUE(ParseJamSubfields(at.subspan(76), h.subfield_len, &sf)) << i;
    size_t sum = 0;
    // The 8 is the subfield head, which data does not include.
    for (const auto& s : sf) sum += 8 + s.data.size();
    EXPECT_EQ(sum, h.subfield_len) << i;
    subfields += sf.size();
  }
  // More than six subfields a message on average, over 54906 in all, shows that the walks did
  // return contents.
  EXPECT_GT(subfields, 9151u * 6);
}

}  // namespace
}  // namespace velmora
