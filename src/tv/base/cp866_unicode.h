// CP866 <-> Unicode for the terminal edge: every one of the 256 bytes has a printable
// character (the classic glyphs for the control bytes 00h-1Fh and 7Fh), so no control
// byte ever reaches the terminal; keyboard input goes the other way.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

char32_t Cp866ToUnicode(uint8_t byte);
// The CP866 byte that shows `cp`; false when CP866 has none. Control characters
// (U+0000-U+001F, U+007F) map to themselves, so typed control keys stay as they are.
bool UnicodeToCp866(char32_t cp, uint8_t& byte);

// UTF-8 of one code point, and of a whole CP866 text.
void AppendUtf8(std::string& out, char32_t cp);
std::string Cp866ToUtf8(std::string_view cp866);
// Decodes one UTF-8 sequence at the start of `in`: returns its length, 0 when more
// bytes are needed, or -1 when the bytes are not valid UTF-8.
int DecodeUtf8(std::string_view in, char32_t& cp);
// A UTF-8 text as CP866; characters CP866 lacks become '?'.
std::string Utf8ToCp866(std::string_view utf8);

}  // namespace velmora
