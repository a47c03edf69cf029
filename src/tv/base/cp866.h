// CP866 case rules and character classes: upper and lower case by code ranges (Ё, ё and
// F2h-F7h are never changed), Cyrillic letters, word characters and the word at a column.
//
//   UpStr("\xa0\xe0")  -> "\x80\x90"   (а р -> А Р)
//   LoCase('A') -> 'a', but LoCase('\x80') stays '\x80': it lowers A-Z only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace velmora {

// Upper case: a-z, а-п (A0h-AFh to 80h-8Fh), р-я (E0h-EFh to 90h-9Fh).
char UpCaseChar(char c);
// Lower case: A-Z, А-П (80h-8Fh to A0h-AFh), Р-Я (90h-9Fh to E0h-EFh).
char LoCaseChar(char c);
// Lowers A-Z only.
char LoCase(char c);

std::string UpStr(std::string_view s);
// The same operation as UpStr under the name other units use.
inline std::string StrUpCase(std::string_view s) { return UpStr(s); }
std::string LoStr(std::string_view s);
// In-place forms for callers that recase a buffer they own.
void UpStrInPlace(std::string& s);
void LoStrInPlace(std::string& s);

// Cyrillic letters: 80h-AFh and E0h-EFh (Ё F0h and ё F1h are not among them).
bool IsCyrillic(char c);
// Word characters: 0-9, A-Z, a-z and the Cyrillic letters.
bool IsWordChar(char c);

// The word around index I of S (I counts from 0): the word characters from I leftwards
// and from I + 1 rightwards, joined. When S[I] is not a word character only the run that
// starts at I + 1 counts, so a blank right before a word gives that word. Empty when I is
// past the end.
std::string WordAt(std::string_view s, size_t i);
// The same word as the range [first, second) of S; an empty range when there is none.
std::pair<size_t, size_t> WordRangeAt(std::string_view s, size_t i);

}  // namespace velmora
