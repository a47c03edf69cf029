// CRC-32 step against the published check value, and the JAM name CRC against the
// index of a real JAM area.
#include "core/crc32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tv/base/byteorder.h"

namespace velmora {
namespace {

TEST(Crc32, StandardCheckValueWithStartAndFinalInversion) {
  uint32_t crc = kCrc32Start;
  for (char c : std::string("123456789")) crc = UpdateCrc32(crc, c);
  EXPECT_EQ(crc ^ 0xFFFFFFFFu, 0xCBF43926u);
  EXPECT_EQ(UpdateCrc32(kCrc32Start, "123456789", 9) ^ 0xFFFFFFFFu, 0xCBF43926u);
  // The step from 0 over a single zero byte stays 0 (table entry 0).
  EXPECT_EQ(UpdateCrc32(0u, uint8_t{0}), 0u);
}

TEST(JamNameCrc, LowersOnlyLatinLettersAndSkipsFinalInversion) {
  // CRC-32 of "sysop" is 0x8AB05249 (zlib) with the final inversion; without it it is
  // its complement.
  EXPECT_EQ(JamNameCrc("sysop"), ~0x8AB05249u);
  EXPECT_EQ(JamNameCrc("SySoP"), JamNameCrc("sysop"));
  EXPECT_EQ(JamNameCrc(""), 0xFFFFFFFFu);
  // Cyrillic capitals are not lowered: А (80h) and а (A0h) give different keys.
  EXPECT_NE(JamNameCrc("\x80"), JamNameCrc("\xa0"));
}

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The recipient name (subfield LoID 3) of the JAM message header at `offset`. The
// header is "JAM\0", Revision u16, ReservedWord u16, SubfieldLen u32 at +8, then fields
// up to 76 bytes; the subfields (LoID u16, HiID u16, DatLen u32, data) follow.
bool ReceiverAt(const std::vector<uint8_t>& jhr, uint32_t offset, std::string& name) {
  constexpr uint32_t kFixedHeader = 76;
  constexpr uint16_t kReceiverName = 3;
  ByteReader r(jhr);
  r.Seek(offset);
  if (r.Bytes(4) != std::string("JAM\0", 4)) return false;
  r.Skip(4);
  uint32_t subfield_len = r.U32();
  r.Seek(offset + kFixedHeader);
  size_t end = r.pos() + subfield_len;
  while (r.ok() && r.pos() + 8 <= end) {
    uint16_t lo_id = r.U16();
    r.Skip(2);
    uint32_t len = r.U32();
    std::string data = r.Bytes(len);
    if (r.ok() && lo_id == kReceiverName) {
      name = data;
      return true;
    }
  }
  return false;
}

TEST(JamNameCrc, MatchesUserCrcOfEveryRealIndexRecord) {
  std::string dir = std::string(VELMORA_SHARED_DIR) + "/fixtures/jam-blog-mtw/";
  std::vector<uint8_t> jdx = ReadAll(dir + "BLOG-MTW.jdx");
  std::vector<uint8_t> jhr = ReadAll(dir + "BLOG-MTW.jhr");
  ASSERT_EQ(jdx.size() % 8, 0u);
  ASSERT_GT(jdx.size(), 0u);
  size_t checked = 0;
  bool cyrillic_capital_seen = false;
  for (size_t i = 0; i < jdx.size(); i += 8) {
    uint32_t user_crc = LoadLE32(&jdx[i]);
    uint32_t hdr_offset = LoadLE32(&jdx[i + 4]);
    if (hdr_offset == 0xFFFFFFFFu) continue;  // a deleted message
    std::string name;
    ASSERT_TRUE(ReceiverAt(jhr, hdr_offset, name)) << "record " << i / 8;
    EXPECT_EQ(JamNameCrc(name), user_crc) << name;
    for (char c : name)
      if (static_cast<uint8_t>(c) >= 0x80 && static_cast<uint8_t>(c) <= 0x9F)
        cyrillic_capital_seen = true;
    ++checked;
  }
  EXPECT_EQ(checked, 9151u);
  // At least one name with Cyrillic capitals shows that only A-Z are lowered.
  EXPECT_TRUE(cyrillic_capital_seen);
}

}  // namespace
}  // namespace velmora
