#include "tv/base/byteorder.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(ByteReader, ReadsLittleEndianFieldsAndStopsAtTheEnd) {
  const uint8_t bytes[] = {0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 'A', 'B', 0, 'z', 0xFF};
  ByteReader r(bytes, sizeof bytes);
  EXPECT_EQ(r.U16(), 0x1234);
  EXPECT_EQ(r.U32(), 0x12345678u);
  EXPECT_EQ(r.CString(4), "AB");  // garbage after the NUL is skipped
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.U8(), 0xFF);
  EXPECT_EQ(r.U16(), 0);  // past the end: zero, and the reader fails
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.U8(), 0);  // and stays failed
}

TEST(ByteWriter, WritesFieldsThatTheReaderGivesBack) {
  ByteWriter w;
  w.U16(0xBEEF);
  w.I32(-2);
  w.Fixed("NAME", 6);
  EXPECT_EQ(w.bytes(), (std::vector<uint8_t>{0xEF, 0xBE, 0xFE, 0xFF, 0xFF, 0xFF, 'N', 'A',
                                             'M', 'E', 0, 0}));
  ByteReader r(w.bytes());
  EXPECT_EQ(r.U16(), 0xBEEF);
  EXPECT_EQ(r.I32(), -2);
  EXPECT_EQ(r.CString(6), "NAME");
  EXPECT_TRUE(r.ok());
}

}  // namespace
}  // namespace velmora
