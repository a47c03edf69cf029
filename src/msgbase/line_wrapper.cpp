// The shared display-line wrapper (see line_wrapper.h and the GetLine contract in msgbase.h).
#include "msgbase/line_wrapper.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <type_traits>
#include <typeinfo>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VELMORA_RUN_STOP_AVX2 1
#endif

namespace velmora {
namespace {

constexpr uint8_t kCr = 0x0D;
constexpr uint8_t kLf = 0x0A;
constexpr uint8_t kTab = 0x09;
constexpr uint8_t kBlank = 0x20;
constexpr uint8_t kSoftCr = 0x8D;
constexpr uint8_t kNul = 0x00;
constexpr uint8_t kKludgeMark = 0x01;
constexpr int kLineLimit = 255;    // no line ever holds more
constexpr int kKludgeMaxLen = 254;  // a hidden kludge line is read whole up to this

// One line in the making (in the caller's string): its text, the last wrap point and
// where to resume after it.
struct LineBuilder {
  std::string& text;
  size_t wrap_len = 0;      // length of the line up to and including the last wrap blank
  uint64_t wrap_resume = 0; // text position right after that blank
  bool has_wrap = false;
  bool dropped_blank = false;

  void AppendBlankWrap(uint64_t resume) {
    text.push_back(static_cast<char>(kBlank));
    wrap_len = text.size();
    wrap_resume = resume;
    has_wrap = true;
  }
};

// What a special byte does under the policy: -1 skip, 0 append, 1 end of text.
int SpecialByteAction(uint8_t c, const WrapPolicy& policy) {
  WrapPolicy::Byte rule = WrapPolicy::Byte::kAppend;
  if (c == kSoftCr) rule = policy.soft_cr;
  else if (c == kNul) rule = policy.nul;
  else if (c == kLf) rule = WrapPolicy::Byte::kSkip;
  switch (rule) {
    case WrapPolicy::Byte::kSkip: return -1;
    case WrapPolicy::Byte::kEndText: return 1;
    case WrapPolicy::Byte::kAppend: break;
  }
  return 0;
}

// Whether a byte is plain text under every policy: appended to the line as it is, never a
// wrap point, a line end or a byte some policy skips, ends at or expands.
constexpr bool IsPlainByte(uint8_t c) {
  return c != kCr && c != kLf && c != kTab && c != kBlank && c != kSoftCr && c != kNul;
}

// Where the first byte that is neither plain nor a blank lies in [from, end) of `bytes`
// (`end` when there is none). Eight bytes at a time: a byte of a word equal to one of
// the stop bytes shows as a zero byte of the word XOR that byte repeated, and the lowest
// zero byte found by the borrow trick is always a true one.
// Where SSE2 is there (every x86-64), sixteen bytes at a time first, the last sixteen
// cut to `end` by a mask; bytes are loaded only below `readable` (the end of the buffer).
size_t FindRunStopPortable(const char* bytes, size_t from, size_t end, size_t readable) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  const auto zero_bytes = [](uint64_t v) { return (v - kOnes) & ~v & kHighs; };
  size_t p = from;
#if defined(__SSE2__)
  // Candidates: every byte up to CR (NUL, TAB, LF and CR among them) and the soft CR;
  // each candidate is then looked at alone.
  const __m128i up_to_cr = _mm_set1_epi8(static_cast<char>(kCr));
  const __m128i soft_cr = _mm_set1_epi8(static_cast<char>(kSoftCr));
  for (; p < end && p + 16 <= readable; p += 16) {
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + p));
    const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(w, up_to_cr), w);
    auto mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(low, _mm_cmpeq_epi8(w, soft_cr))));
    if (end - p < 16) mask &= (1u << (end - p)) - 1;
    for (; mask != 0; mask &= mask - 1) {
      const size_t at = p + static_cast<size_t>(std::countr_zero(mask));
      if (!IsPlainByte(static_cast<uint8_t>(bytes[at]))) return at;  // never a blank here
    }
    if (end - p <= 16) return end;
  }
#else
  (void)readable;
#endif
  for (; p + 8 <= end; p += 8) {
    uint64_t w;
    std::memcpy(&w, bytes + p, 8);
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
    uint64_t hits = zero_bytes(w);
    for (uint8_t stop : {kCr, kLf, kTab, kSoftCr}) hits |= zero_bytes(w ^ (kOnes * stop));
    if (hits) return p + static_cast<size_t>(std::countr_zero(hits)) / 8;
  }
  while (p < end && (IsPlainByte(static_cast<uint8_t>(bytes[p])) || bytes[p] == ' ')) ++p;
  return p;
}

#if VELMORA_RUN_STOP_AVX2
// Bit i set: byte i of the 32 at `at` stops a run (CR, LF, TAB, NUL or the soft CR).
__attribute__((target("avx2"))) inline uint32_t StopBytesAvx2(const char* at) {
  const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  const __m256i cr = _mm256_cmpeq_epi8(w, _mm256_set1_epi8(static_cast<char>(kCr)));
  const __m256i lf = _mm256_cmpeq_epi8(w, _mm256_set1_epi8(static_cast<char>(kLf)));
  const __m256i tab = _mm256_cmpeq_epi8(w, _mm256_set1_epi8(static_cast<char>(kTab)));
  const __m256i nul = _mm256_cmpeq_epi8(w, _mm256_setzero_si256());
  const __m256i soft = _mm256_cmpeq_epi8(w, _mm256_set1_epi8(static_cast<char>(kSoftCr)));
  const __m256i stops =
      _mm256_or_si256(_mm256_or_si256(cr, lf), _mm256_or_si256(_mm256_or_si256(tab, nul), soft));
  return static_cast<uint32_t>(_mm256_movemask_epi8(stops));
}

// The same with AVX2 where the processor has it, each load of 32 bytes compared with the
// stop bytes themselves: 64 bytes a step (two loads, one test: most lines end within
// one or two steps), then 32. Near the end of the buffer the last 32 readable bytes are
// loaded and their bits shifted down to `p`, so no load ever passes `readable`.
__attribute__((target("avx2"))) size_t FindRunStopAvx2(const char* bytes, size_t from,
                                                      size_t end, size_t readable) {
  if (readable < 32) return FindRunStopPortable(bytes, from, end, readable);
  size_t p = from;
  for (; p < end && p + 64 <= readable; p += 64) {
    uint64_t mask = StopBytesAvx2(bytes + p) |
                    (uint64_t{StopBytesAvx2(bytes + p + 32)} << 32);
    if (end - p < 64) mask &= (uint64_t{1} << (end - p)) - 1;
    if (mask != 0) return p + static_cast<size_t>(std::countr_zero(mask));
    if (end - p <= 64) return end;
  }
  for (; p < end; p += 32) {
    uint32_t mask;
    if (p + 32 <= readable) {
      mask = StopBytesAvx2(bytes + p);
    } else {
      const size_t last = readable - 32;  // below p, by less than 32
      mask = StopBytesAvx2(bytes + last) >> (p - last);
    }
    if (end - p < 32) mask &= (uint32_t{1} << (end - p)) - 1;
    if (mask != 0) return p + static_cast<size_t>(std::countr_zero(mask));
    if (end - p <= 32) return end;
  }
  return std::max(from, end);  // from was at or past end
}
#endif

using RunStopFinder = size_t (*)(const char*, size_t, size_t, size_t);

RunStopFinder ChooseRunStopFinder() {
#if VELMORA_RUN_STOP_AVX2
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return FindRunStopAvx2;
#endif
  return FindRunStopPortable;
}

size_t ChooseAndFindRunStop(const char* bytes, size_t from, size_t end, size_t readable);

// Chosen at the first line by what the processor can do; every thread that comes first
// chooses the same.
std::atomic<RunStopFinder> run_stop_finder{ChooseAndFindRunStop};

size_t ChooseAndFindRunStop(const char* bytes, size_t from, size_t end, size_t readable) {
  const RunStopFinder chosen = ChooseRunStopFinder();
  run_stop_finder.store(chosen, std::memory_order_relaxed);
  return chosen(bytes, from, end, readable);
}

size_t FindRunStop(const char* bytes, size_t from, size_t end, size_t readable) {
  return run_stop_finder.load(std::memory_order_relaxed)(bytes, from, end, readable);
}

// The bytes of a text held whole in memory, read by plain indexing: the same moves as a
// TextCursor without a virtual call per byte, and runs of plain bytes taken at once.
struct ViewCursor {
  std::string_view text;
  size_t pos = 0;
  bool AtEnd() const { return pos >= text.size(); }
  uint8_t Take() { return static_cast<uint8_t>(text[pos++]); }
  uint64_t Tell() const { return pos; }
  void SeekTo(uint64_t p) { pos = p < text.size() ? static_cast<size_t>(p) : text.size(); }
};

// Appends at once the plain bytes and blanks that follow in a text held in memory, as
// many as fit within `limit`, the last of those blanks becoming the line's wrap point:
// what the byte-by-byte loop does with them in the middle of a line.
void AppendRun(ViewCursor& text, int limit, LineBuilder& line) {
  const size_t start = text.pos;
  const size_t room = static_cast<size_t>(limit) - line.text.size();
  const size_t end = start + std::min(room, text.text.size() - start);
  const size_t p = FindRunStop(text.text.data(), start, end, text.text.size());
  const std::string_view run = text.text.substr(start, p - start);
  const size_t old = line.text.size();
  line.text.append(run);
  text.pos = p;
  // A line that ends right after the run (at a CR or the end of the text) is never cut,
  // so its wrap point is not looked for.
  if (p == text.text.size() || text.text[p] == static_cast<char>(kCr)) return;
  const size_t last_blank = run.rfind(static_cast<char>(kBlank));
  if (last_blank != std::string_view::npos) {
    line.wrap_len = old + last_blank + 1;
    line.wrap_resume = start + last_blank + 1;
    line.has_wrap = true;
  }
}

// The first byte the line will keep (skipped bytes such as the LF of a CR LF pair are
// passed), without consuming anything.
template <class Cursor>
bool PeekFirst(Cursor& text, const WrapPolicy& policy, uint8_t& first) {
  const uint64_t start = text.Tell();
  bool found = false;
  while (!found && !text.AtEnd()) {
    first = text.Take();
    found = SpecialByteAction(first, policy) >= 0;
  }
  text.SeekTo(start);
  return found;
}

template <class Cursor>
int EffectiveMaxLen(Cursor& text, int max_len, const WrapPolicy& policy,
                    bool show_kludges) {
  uint8_t first = 0;
  if (!show_kludges && PeekFirst(text, policy, first) && first == kKludgeMark) {
    max_len = kKludgeMaxLen;
  }
  max_len = std::min({max_len, policy.max_len_cap, kLineLimit});
  return std::max(max_len, 1);
}

template <class Cursor>
WrapFlags WrapOn(Cursor& text, int max_len, const WrapPolicy& policy, int tab_size,
                 LineWrapState& state, std::string& out) {
  const bool prev_wrapped = state.wrapped;
  state.wrapped = true;
  const int limit = EffectiveMaxLen(text, max_len, policy, state.show_kludges);

  WrapFlags result;
  out.clear();
  LineBuilder line{out};
  bool overflow = false;
  uint64_t overflow_pos = 0;
  while (!text.AtEnd()) {
    const uint64_t before = text.Tell();
    const uint8_t c = text.Take();
    result.took_any = true;
    if (c == kCr) {
      state.wrapped = false;
      break;
    }
    const int action = SpecialByteAction(c, policy);
    if (action < 0) continue;
    if (action > 0) {
      text.SeekTo(before);
      result.hit_end_byte = true;
      break;
    }
    const bool is_blank =
        c == kBlank || (c == kTab && policy.tab == WrapPolicy::Tab::kBlank);
    if (is_blank && line.text.empty() && prev_wrapped && !line.dropped_blank) {
      line.dropped_blank = true;  // the blank at which the previous line was cut
      continue;
    }
    if (static_cast<int>(line.text.size()) >= limit) {
      overflow = true;
      overflow_pos = before;
      break;
    }
    if (is_blank) {
      line.AppendBlankWrap(text.Tell());
    } else if (c == kTab) {
      // Expanded TAB: one blank at the start of a line, else TabSize blanks; these
      // blanks are no wrap point and stop at the line's limit.
      size_t room = static_cast<size_t>(limit) - line.text.size();
      size_t blanks = line.text.empty() ? 1 : static_cast<size_t>(std::max(tab_size, 0));
      line.text.append(std::min(blanks, room), static_cast<char>(kBlank));
    } else {
      line.text.push_back(static_cast<char>(c));
      if constexpr (std::is_same_v<Cursor, ViewCursor>) AppendRun(text, limit, line);
    }
  }
  if (overflow) {
    if (line.has_wrap) {
      line.text.resize(line.wrap_len);
      text.SeekTo(line.wrap_resume);
    } else {
      text.SeekTo(overflow_pos);
    }
  }
  return result;
}

// The common line of a text in memory taken at once, as WrapOn would take it: a first
// byte that is plain, then plain bytes and blanks up to a CR (or the end of the text)
// within the line's limit. False, nothing moved, for any other line.
bool TakeWholeLine(ViewCursor& text, int max_len, const WrapPolicy& policy,
                   LineWrapState& state, std::string& line, WrapFlags& result) {
  const size_t start = text.pos, size = text.text.size();
  if (start >= size) return false;
  const uint8_t first = static_cast<uint8_t>(text.text[start]);
  if (!IsPlainByte(first)) return false;
  int limit = first == kKludgeMark && !state.show_kludges ? kKludgeMaxLen : max_len;
  limit = std::max(std::min({limit, policy.max_len_cap, kLineLimit}), 1);
  const size_t end = start + std::min(static_cast<size_t>(limit), size - start);
  const size_t stop = FindRunStop(text.text.data(), start + 1, end, size);
  const bool at_cr = stop < size && text.text[stop] == static_cast<char>(kCr);
  if (!at_cr && stop != size) return false;  // another special byte, or the line is cut
  line.assign(text.text.substr(start, stop - start));
  result.took_any = true;
  state.wrapped = !at_cr;
  text.pos = at_cr ? stop + 1 : stop;
  return true;
}

// The line and what was seen, together.
WrapResult Joined(std::string&& line, const WrapFlags& flags) {
  return WrapResult{std::move(line), flags.took_any, flags.hit_end_byte};
}

}  // namespace

WrapFlags WrapLineInto(TextCursor& text, int max_len, const WrapPolicy& policy, int tab_size,
                       LineWrapState& state, std::string& line) {
  if (typeid(text) == typeid(BufferTextCursor)) {  // a class derived may read otherwise
    auto* buffer = static_cast<BufferTextCursor*>(&text);
    size_t pos = buffer->pos();
    const WrapFlags r =
        WrapLineInto(buffer->text(), pos, max_len, policy, tab_size, state, line);
    buffer->SeekTo(pos);
    return r;
  }
  return WrapOn(text, max_len, policy, tab_size, state, line);
}

WrapFlags WrapLineInto(std::string_view text, size_t& pos, int max_len,
                       const WrapPolicy& policy, int tab_size, LineWrapState& state,
                       std::string& line) {
  ViewCursor cursor{text, std::min(pos, text.size())};
  WrapFlags r;
  if (!TakeWholeLine(cursor, max_len, policy, state, line, r)) {
    r = WrapOn(cursor, max_len, policy, tab_size, state, line);
  }
  pos = cursor.pos;
  return r;
}

WrapResult WrapLine(TextCursor& text, int max_len, const WrapPolicy& policy, int tab_size,
                    LineWrapState& state) {
  std::string line;
  const WrapFlags r = WrapLineInto(text, max_len, policy, tab_size, state, line);
  return Joined(std::move(line), r);
}

WrapResult WrapLine(std::string_view text, size_t& pos, int max_len, const WrapPolicy& policy,
                    int tab_size, LineWrapState& state) {
  std::string line;
  const WrapFlags r = WrapLineInto(text, pos, max_len, policy, tab_size, state, line);
  return Joined(std::move(line), r);
}

}  // namespace velmora
