// String and number helpers shared by every subsystem: padding, trimming, searching,
// fixed-size fields, and the one number reader all texts go through.
//
// Texts are CP866 bytes in std::string, at most kMaxText bytes where the program stores
// them; helpers that build a text cut the result to that length. Positions given to or
// returned by the search helpers count from 1, with 0 meaning "not found".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

// The longest text a field of the program holds.
inline constexpr size_t kMaxText = 255;

// --- Numbers -------------------------------------------------------------------------

// Reads S the way every number of the program is read: leading blanks skipped, an
// optional sign, then decimal digits or '$' and hexadecimal digits, and nothing after
// them. A value outside [lo, hi] is malformed, as is an empty or partly read text.
// Returns false and leaves `out` at 0 when malformed.
[[nodiscard]] bool ReadNumber(std::string_view s, int64_t lo, int64_t hi, int64_t& out);

// S read as a signed 32-bit number; 0 when malformed. NumToStr's inverse.
int32_t StrToInt(std::string_view s);
// As StrToInt after blanks at both ends are removed.
int32_t StrToNum(std::string_view s);
// W := S read as a number from 0 to 65535; 0 when malformed (no error is reported).
void StrToWord(std::string_view s, uint16_t& w);

std::string IntToStr(int32_t n);
inline std::string NumToStr(int32_t n) { return IntToStr(n); }
// A byte in decimal, zero-padded to three digits (Hudson board numbers).
std::string ZeroPad3(uint8_t b);
// Two upper-case hexadecimal digits.
std::string ByteToHex(uint8_t b);
// Exactly eight lower-case hexadecimal digits (MSGID serial numbers).
std::string LongToHex8(uint32_t n);

// --- Padding and trimming ---------------------------------------------------------------

// Pad with C to Width; a longer text is cut to its first Width characters.
std::string PadLeftCh(std::string_view s, size_t width, char c);
std::string PadRightCh(std::string_view s, size_t width, char c);
// Pad with C to Width; a longer text is kept whole.
std::string PadLeftChar(std::string_view s, size_t width, char c);
std::string PadRightChar(std::string_view s, size_t width, char c);
inline std::string PadLeftSpaces(std::string_view s, size_t width) {
  return PadLeftChar(s, width, ' ');
}
inline std::string PadRightSpaces(std::string_view s, size_t width) {
  return PadRightChar(s, width, ' ');
}
// Append blanks up to Width; never cuts.
std::string PadBlanks(std::string_view s, size_t width);
// N copies of C.
std::string CharStr(char c, size_t n);

std::string TrimLeftCh(std::string_view s, char c);
std::string TrimRightCh(std::string_view s, char c);
std::string TrimCh(std::string_view s, char c);
// Blanks removed at both ends / at the end only.
std::string Trim(std::string_view s);
std::string TrimRightBlanks(std::string_view s);

// The directory separator written wherever a DOS path would have a backslash.
inline constexpr char kPathSep = '/';
// Appends the separator to a non-empty text that does not already end with one: '/',
// or a backslash in a DOS-style value (the file layer reads it as '/').
void AddBackslash(std::string& s);
std::string WithBackslash(std::string_view s);

// --- Searching --------------------------------------------------------------------------

// Last position (from 1) of C in S; 0 when absent.
size_t LastCharPos(std::string_view s, char c);
// Position of the first occurrence of Sub that starts after position I; 0 when none.
size_t PosAfter(std::string_view sub, std::string_view s, size_t i);
// Position of the last occurrence of Sub whose last character stands before position I.
size_t LastPosBefore(std::string_view sub, std::string_view s, size_t i);
// Position (from 1) of Sub in Length bytes of Buffer; 0 when absent or Sub is empty.
size_t SearchBuf(std::string_view sub, const void* buffer, size_t length);

// The N-th word (from 1) of S, words being runs of characters not in Delimiters.
std::string ExtractWord(std::string_view delimiters, std::string_view s, size_t n);
// The N-th word of a configuration line (blanks, tabs and ';' separate); a word that
// directly follows a ';' comes back with the ';' in front.
std::string ExtractCfgWord(std::string_view s, size_t n);

// --- Fixed fields and small helpers --------------------------------------------------

// Len bytes of a fixed field as text, cut at the first 00h.
std::string BufToStr(const void* buffer, size_t len);
// S into a field of MaxLen bytes that always ends with 00h (at most MaxLen - 1 kept).
void StrToBuf(std::string_view s, void* buffer, size_t max_len);

// True when a '>' stands among the first seven characters.
bool IsQuoteLine(std::string_view s);
// Replaces the first "@FILE" (any case) by the file's name without its directory.
std::string ExpandFileToken(std::string_view line, std::string_view file_name);
// Same length and same characters in any order; sorts both texts as a side effect.
bool SameCharSet(std::string& a, std::string& b);

// S[I] := B, S[I+1], S[I+2] := high and low byte of W (I from 1); S grows when shorter.
void PutByteWord(std::string& s, size_t i, uint8_t b, uint16_t w);
// B := S[I], W := S[I+1] * 256 + S[I+2] (I from 1; missing bytes read as 0).
void GetByteWord(std::string_view s, size_t i, uint8_t& b, uint16_t& w);
// True when the text is at least 8 (9) long and its 8th (9th) character is 01h.
bool IsMarkAt8(std::string_view s);
bool IsMarkAt9(std::string_view s);

inline int32_t NonZeroOr(int32_t a, int32_t b) { return a != 0 ? a : b; }
inline void SwapLong(int32_t& a, int32_t& b) {
  int32_t t = a;
  a = b;
  b = t;
}
// Recipient names are stored as typed.
inline std::string FilterToName(std::string_view s) { return std::string(s); }

}  // namespace velmora
