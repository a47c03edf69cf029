// String and number helpers; see strutil.h.
#include "core/strutil.h"

#include <algorithm>
#include <cstring>

#include "tv/base/cp866.h"

namespace velmora {
namespace {

// Limits a built text to kMaxText: a 300-byte result comes back as its first 255 bytes, with no
// sign to the caller that the rest was dropped.
std::string Cut(std::string s) {
  if (s.size() > kMaxText) s.resize(kMaxText);
  return s;
}

// Returns -1 for a character that is no digit of the base. Letters are valued 10 to 15 whatever
// the base, so in decimal an 'a' fails the last comparison (10 < 10) and ends up as -1 too.
int DigitValue(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  return v < base ? v : -1;
}

}  // namespace

// Works strictly left to right: blanks, sign, '$', digits. "$1F" gives 1 * 16 + 15 = 31. A blank
// after the digits counts as a bad digit, so "12 " is malformed here; StrToNum trims first for
// that reason.
bool ReadNumber(std::string_view s, int64_t lo, int64_t hi, int64_t& out) {
  out = 0;
  size_t p = 0;
  while (p < s.size() && (s[p] == ' ' || s[p] == '\t')) ++p;
  bool negative = false;
  // The sign is taken before the '$', so "-$10" reads as -16 while "$-10" is malformed.
  if (p < s.size() && (s[p] == '+' || s[p] == '-')) negative = s[p++] == '-';
  int base = 10;
  if (p < s.size() && s[p] == '$') {
    base = 16;
    ++p;
  }
  // Nothing is left after the prefix: an empty text, blanks alone, a lone sign or a lone '$'.
  if (p == s.size()) return false;
  // Any value past 2^40 is out of every range a caller asks for; stop growing there so
  // a long run of digits cannot overflow.
  constexpr int64_t kCap = int64_t{1} << 40;
  int64_t value = 0;
  for (; p < s.size(); ++p) {
    int d = DigitValue(s[p], base);
    if (d < 0) return false;
    // At most 2^40 enters this step, so even value * 16 + 15 stays near 2^44, far inside 64 bits.
    value = value * base + d;
    if (value > kCap) return false;
  }
  // Negate before the range test: "-2147483648" is a valid 32-bit number although 2147483648
  // without its sign is not.
  if (negative) value = -value;
  if (value < lo || value > hi) return false;
  out = value;
  return true;
}

// A malformed text and the text "0" give the same result; call ReadNumber where the difference
// matters.
int32_t StrToInt(std::string_view s) {
  int64_t v;
  return ReadNumber(s, INT32_MIN, INT32_MAX, v) ? static_cast<int32_t>(v) : 0;
}

// Trim removes spaces but not tabs, so a tab after the digits still makes the text malformed.
int32_t StrToNum(std::string_view s) { return StrToInt(Trim(s)); }

void StrToWord(std::string_view s, uint16_t& w) {
  int64_t v;
  w = ReadNumber(s, 0, 65535, v) ? static_cast<uint16_t>(v) : 0;
}

std::string IntToStr(int32_t n) { return std::to_string(n); }

std::string ZeroPad3(uint8_t b) { return PadLeftChar(std::to_string(b), 3, '0'); }

std::string ByteToHex(uint8_t b) {
  static const char kDigits[] = "0123456789ABCDEF";
  return {kDigits[b >> 4], kDigits[b & 15]};
}

// Fills from the right, taking the lowest four bits each time. The loop runs for all eight places,
// so high zero digits are written as well: 0x1A gives "0000001a".
std::string LongToHex8(uint32_t n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s(8, '0');
  for (int i = 7; i >= 0; --i, n >>= 4) s[i] = kDigits[n & 15];
  return s;
}

// The padding goes in front, but a longer text loses its end: "12345" at width 3 becomes "123",
// not "345".
std::string PadLeftCh(std::string_view s, size_t width, char c) {
  return s.size() >= width ? Cut(std::string(s.substr(0, width))) : PadLeftChar(s, width, c);
}

std::string PadRightCh(std::string_view s, size_t width, char c) {
  return s.size() >= width ? Cut(std::string(s.substr(0, width))) : PadRightChar(s, width, c);
}

std::string PadLeftChar(std::string_view s, size_t width, char c) {
  std::string r(s);
  if (r.size() < width) r.insert(0, width - r.size(), c);
  return Cut(std::move(r));
}

std::string PadRightChar(std::string_view s, size_t width, char c) {
  std::string r(s);
  if (r.size() < width) r.append(width - r.size(), c);
  return Cut(std::move(r));
}

// The width is limited before padding and Cut is not used, so a text that is already longer than
// kMaxText comes back whole.
std::string PadBlanks(std::string_view s, size_t width) {
  std::string r(s);
  size_t w = std::min(width, kMaxText);
  if (r.size() < w) r.append(w - r.size(), ' ');
  return r;
}

std::string CharStr(char c, size_t n) { return std::string(std::min(n, kMaxText), c); }

// npos means that the text is empty or consists of nothing but c; both give an empty result.
std::string TrimLeftCh(std::string_view s, char c) {
  size_t p = s.find_first_not_of(c);
  return p == std::string_view::npos ? std::string() : std::string(s.substr(p));
}

std::string TrimRightCh(std::string_view s, char c) {
  size_t p = s.find_last_not_of(c);
  return p == std::string_view::npos ? std::string() : std::string(s.substr(0, p + 1));
}

std::string TrimCh(std::string_view s, char c) { return TrimLeftCh(TrimRightCh(s, c), c); }
std::string Trim(std::string_view s) { return TrimCh(s, ' '); }
std::string TrimRightBlanks(std::string_view s) { return TrimRightCh(s, ' '); }

void AddBackslash(std::string& s) {
  // A text that ends in a backslash (as DOS-made values do) already has its separator.
  if (!s.empty() && s.back() != kPathSep && s.back() != '\\') s.push_back(kPathSep);
}

std::string WithBackslash(std::string_view s) {
  std::string r(s);
  AddBackslash(r);
  return r;
}

size_t LastCharPos(std::string_view s, char c) {
  size_t p = s.rfind(c);
  return p == std::string_view::npos ? 0 : p + 1;
}

size_t PosAfter(std::string_view sub, std::string_view s, size_t i) {
  if (sub.empty() || i >= s.size()) return 0;
  size_t p = s.find(sub, i);
  return p == std::string_view::npos ? 0 : p + 1;
}

size_t LastPosBefore(std::string_view sub, std::string_view s, size_t i) {
  if (sub.empty() || i <= 1) return 0;
  std::string_view head = s.substr(0, std::min(s.size(), i - 1));
  size_t p = head.rfind(sub);
  return p == std::string_view::npos ? 0 : p + 1;
}

// The length is given, so 00h bytes in the buffer are searched like any others and do not end it.
size_t SearchBuf(std::string_view sub, const void* buffer, size_t length) {
  if (sub.empty() || buffer == nullptr) return 0;
  std::string_view hay(static_cast<const char*>(buffer), length);
  size_t p = hay.find(sub);
  return p == std::string_view::npos ? 0 : p + 1;
}

// Bounds of the N-th word (from 1) of S; false when S has fewer words.
static bool FindWord(std::string_view delimiters, std::string_view s, size_t n, size_t& begin,
              size_t& end) {
  // Each pass skips a run of delimiters and measures one word, so neighbouring delimiters make no
  // empty words. Counting starts at 1, so n = 0 finds nothing. Callers must not use the bounds
  // after a false result, as begin is then unset.
  size_t p = 0;
  for (size_t count = 1; p < s.size(); ++count) {
    p = s.find_first_not_of(delimiters, p);
    if (p == std::string_view::npos) break;
    end = s.find_first_of(delimiters, p);
    if (end == std::string_view::npos) end = s.size();
    if (count == n) {
      begin = p;
      return true;
    }
    p = end;
  }
  return false;
}

std::string ExtractWord(std::string_view delimiters, std::string_view s, size_t n) {
  size_t begin, end;
  if (!FindWord(delimiters, s, n, begin, end)) return {};
  return std::string(s.substr(begin, end - begin));
}

// The ';' is itself a delimiter, so it is put back by moving begin one to the left. In "a ;b c"
// word 2 is ";b"; in "a ; b" it is plain "b", because a blank stands between.
std::string ExtractCfgWord(std::string_view s, size_t n) {
  size_t begin, end;
  if (!FindWord(" \t;", s, n, begin, end)) return {};
  if (begin > 0 && s[begin - 1] == ';') --begin;
  return std::string(s.substr(begin, end - begin));
}

// The search for 00h stops at len, so a field filled to its last byte, with no terminator, gives
// all len bytes.
std::string BufToStr(const void* buffer, size_t len) {
  const char* p = static_cast<const char*>(buffer);
  const void* nul = std::memchr(p, 0, len);
  return std::string(p, nul ? static_cast<const char*>(nul) - p : len);
}

// The rest of the field is zeroed, not just one byte, so nothing of an earlier, longer value
// remains. In 8 bytes "HELLO" is followed by three zeros, and a 12-byte text keeps its first 7
// bytes. A field of length 0 is left untouched.
void StrToBuf(std::string_view s, void* buffer, size_t max_len) {
  if (max_len == 0) return;
  size_t n = std::min(s.size(), max_len - 1);
  std::memcpy(buffer, s.data(), n);
  std::memset(static_cast<char*>(buffer) + n, 0, max_len - n);
}

bool IsQuoteLine(std::string_view s) { return s.substr(0, 7).find('>') != std::string_view::npos; }

std::string ExpandFileToken(std::string_view line, std::string_view file_name) {
  static constexpr std::string_view kToken = "@FILE";
  // The token is looked for in an upper-case copy, but its position is used to cut the original
  // line, so the rest of the line keeps its case. This relies on UpStr keeping the length.
  const std::string upper = UpStr(line);
  size_t p = upper.find(kToken);
  if (p == std::string::npos) return std::string(line);
  // Both separators end a directory, so "C:\docs\a.txt" and "/docs/a.txt" both insert "a.txt".
  size_t slash = file_name.find_last_of("/\\");
  std::string_view base = slash == std::string_view::npos ? file_name : file_name.substr(slash + 1);
  std::string r(line.substr(0, p));
  r.append(base);
  r.append(line.substr(p + kToken.size()));
  return Cut(std::move(r));
}

// Repeated characters count: "aab" and "abb" sort to different texts and do not match. Callers
// that need the original order must pass copies.
bool SameCharSet(std::string& a, std::string& b) {
  auto by_code = [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  };
  std::sort(a.begin(), a.end(), by_code);
  std::sort(b.begin(), b.end(), by_code);
  return a == b;
}

void PutByteWord(std::string& s, size_t i, uint8_t b, uint16_t w) {
  if (i == 0 || i + 2 > kMaxText) return;
  if (s.size() < i + 2) s.resize(i + 2, '\0');
  s[i - 1] = static_cast<char>(b);
  s[i] = static_cast<char>(w >> 8);
  s[i + 1] = static_cast<char>(w & 0xFF);
}

void GetByteWord(std::string_view s, size_t i, uint8_t& b, uint16_t& w) {
  auto at = [&](size_t pos) -> uint8_t {
    return pos >= 1 && pos <= s.size() ? static_cast<uint8_t>(s[pos - 1]) : 0;
  };
  b = at(i);
  w = static_cast<uint16_t>(at(i + 1) * 256 + at(i + 2));
}

bool IsMarkAt8(std::string_view s) { return s.size() >= 8 && s[7] == '\x01'; }
bool IsMarkAt9(std::string_view s) { return s.size() >= 9 && s[8] == '\x01'; }

}  // namespace velmora
