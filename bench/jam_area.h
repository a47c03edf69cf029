// The generated JAM areas the benchmark programs read: jam_bench in process, base_runs
// as whole runs. Written with the hand-made writer of the tests, never by the code measured.
#pragma once

#include <string>
#include <vector>

#include "core/crc32.h"
#include "msgbase/jam/jam_format.h"
#include "msgbase/jam_testutil.h"

namespace velmora::bench {

// A text of `lines` lines of about 60 characters, different for each message.
inline std::string LongText(int i, int lines) {
  std::string t;
  for (int l = 0; l < lines; ++l) {
    t += "Line " + std::to_string(l) + " of message " + std::to_string(i) +
         ", words enough to fill most of a screen row of text\r";
  }
  return t;
}

// Writes an area of `n` messages at `base`. kind 0: as this program and careful tossers
// leave it, every hundredth message deleted (index and header) and the counters right,
// so the index alone tells deleted messages apart. kind 1: the counters disagree with
// the index and every tenth header is marked deleted behind its back, so walks look at
// the headers too. Lastread records for three users, all at the middle. Texts are one
// 13-byte line, or 2 to 9 lines of about 70 characters when `long_texts`.
inline void MakeJamArea(const std::string& base, int n, int kind, bool long_texts) {
  std::vector<testing::HandJamMsg> msgs(static_cast<size_t>(n));
  uint32_t live = 0;
  for (int i = 0; i < n; ++i) {
    auto& m = msgs[static_cast<size_t>(i)];
    const std::string to = i % 3 ? "All" : "Ivan Petrov";
    m.subfields = {{2, "Sender " + std::to_string(i % 500)}, {3, to},
                   {6, "Subject " + std::to_string(i % 2000)},
                   {4, "2:5020/2 " + std::to_string(10000000 + i)}};
    m.text = long_texts ? LongText(i, 2 + i % 8) : "Line of text\r";
    m.user_crc = JamNameCrc(to);
    const bool gone = kind == 0 ? i % 100 == 42 : i % 10 == 9;
    m.attribute = gone ? 0x81000000u : 0x01000000u;
    m.index_deleted = kind == 0 && gone;
    if (!gone) ++live;
  }
  testing::WriteHandJamBase(base, 1, msgs, live);
  ByteWriter jlr;
  for (uint32_t u : {1u, 2u, 3u}) {
    jlr.U32(u); jlr.U32(u); jlr.U32(static_cast<uint32_t>(n / 2));
    jlr.U32(static_cast<uint32_t>(n / 2));
  }
  testing::PutBytes(base + ".jlr", jlr.bytes());
}

}  // namespace velmora::bench
