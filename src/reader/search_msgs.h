// Searching the messages of an open area for a text in the header and one in the body
// (SearchMsgs with dialog 21 and the progress dialog), and the search options the run
// keeps for repeating a search and for the reader's highlight of the found text.
//
//   SearchRun run = RunSearch(base, area, options, {.repeat = false}, hooks);  // no UI
//   if (SearchMsgs(ctx, false, lineNo, askFirst, position)) ...                 // with UI
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace velmora {

struct AreaContext;
struct AreaItem;
class MsgBase;

inline constexpr size_t kSearchTextMax = 30;
// SearchFlags bits.
inline constexpr uint32_t kSearchCase = 0x01;
inline constexpr uint32_t kSearchWholeWords = 0x02;
// Direction and Scope values.
inline constexpr uint32_t kSearchForward = 0, kSearchBackward = 1;
inline constexpr uint32_t kScopeFromCurrent = 0, kScopeArea = 1, kScopeMessage = 2;

struct SearchOptions {
  std::string HeaderText;  // blank: no header condition
  std::string BodyText;    // empty: no body condition
  uint32_t SearchFlags = 0;
  uint32_t Direction = kSearchForward;
  uint32_t Scope = kScopeFromCurrent;
};

// The options of the run (not stored in the setup file).
SearchOptions& RunSearchOptions();

// The first occurrence of `what` in `text` at or after `from` that passes the whole-word
// test when wholeWords is set (no word character right before it or right after it);
// npos when none. Case is the caller's: both texts as they are to be compared.
size_t FindOccurrence(std::string_view text, std::string_view what, bool wholeWords, size_t from = 0);
// The text as the search compares it: upper-cased (CP866, Cyrillic too) unless case
// matters.
std::string SearchForm(std::string_view text, uint32_t flags);

struct SearchHooks {
  // Polled between messages without waiting; true stops the search.
  std::function<bool()> cancelled;
  // Messages examined so far of count; called at most about ten times a second.
  std::function<void(int32_t done, int32_t count)> progress;
};

struct SearchRunFlags {
  bool repeat = false;   // the search again: scope 0, the current message skipped
  bool markAll = false;  // every match is inserted into the area's marks
};

struct SearchRun {
  bool found = false;
  bool cancelled = false;
  int32_t lineNo = 0;    // the body line (from 1) that matched; 0 for a header match
  int32_t position = 0;  // messages after the one the base stands on
};

// The search itself over the base; the lastread pointer decides the message of scope 2.
// On a cancel the base is back on the lastread message.
SearchRun RunSearch(MsgBase& base, AreaItem& area, const SearchOptions& options,
                    const SearchRunFlags& flags, const SearchHooks& hooks);

// The search of the reader and the list: with askFirst the dialog first (anything but OK
// gives false with askFirst still true); the progress dialog while it runs; Esc stops it
// (false, askFirst true). position receives the unread count where the base stands.
bool SearchMsgs(AreaContext& ctx, bool markAll, int32_t& lineNo, bool& askFirst, int32_t& position);

}  // namespace velmora
