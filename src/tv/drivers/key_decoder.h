// TKeyDecoder: turns the bytes a terminal sends into key, mouse and paste events. Keys
// become BIOS 16-bit codes with a modifier mask; UTF-8 text becomes CP866, Cyrillic
// letters with the scan code of their key on the ЙЦУКЕН layout; ESC before a key is
// Alt; SGR mouse reports and bracketed pastes arrive whole. Each recogniser answers
// "complete", "not mine" or "need more"; on "need more" the caller waits a short
// escape time for the rest and then decodes again with `timedOut` set.
#pragma once

#include <cstddef>
#include <string_view>

#include "tv/event.h"

namespace velmora {

enum class DecodeResult { kComplete, kNotMine, kNeedMore };

// Decodes one event from the start of `in`. On kComplete `consumed` bytes were used
// and `event` is set (evNothing for bytes that mean nothing to us, such as an unknown
// escape sequence). With `timedOut`, an incomplete escape prefix is taken as far as it
// goes (a lone ESC is the Esc key).
DecodeResult DecodeInput(std::string_view in, bool timedOut, TEvent& event, size_t& consumed);

// The key event of one CP866 byte typed alone (shared with the paste-free key path).
TEvent KeyOfCp866(uint8_t byte, bool alt);

// Longest paste accepted; a paste that never ends is cut here.
inline constexpr size_t kMaxPasteBytes = 1 << 20;

}  // namespace velmora
