// LoadCurrentMsg: loads the message on which the context's base stands into the context
// (Header, TextLines, kludges, text size), marks it read, and refreshes the reader's
// views. Every window that shows the current message calls it.
//
//   LoadCurrentMsg(ctx, {.markRead = true, .sound = true});
//   if (LoadCurrentMsg(ctx, {.markRead = true, .skipTwit = true}) == LoadResult::kTwit) ...
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

struct AreaContext;
class MsgBase;
class TextLineCollection;

struct LoadFlags {
  bool markRead = false;
  bool sound = false;
  // The caller steps on past a twit (only the user's own step asks for this): a twit is
  // marked read and its text is not loaded.
  bool skipTwit = false;
};

enum class LoadResult { kShown, kTwit, kEmpty };

// ViewerOptions: blank lines around quote blocks.
inline constexpr uint32_t kViewerQuoteBlankLines = 0x08;

LoadResult LoadCurrentMsg(AreaContext& ctx, const LoadFlags& flags);

// Trailing empty lines removed, then TearLine: the last line from the end (never line 1)
// that begins with "---", else the line count.
void FinishTextLines(TextLineCollection& lines);

// The empty line the reader puts between a quote block (a '>' in the first seven
// characters) and the text before or after it: fed every line in order, true when an
// empty line goes before this one.
class QuoteBlockSpacing {
 public:
  bool BlankBefore(const std::string& line);

 private:
  bool prevQuote_ = false;
  bool prevBlank_ = true;
};

// True when the base's ShowKludges is off and the Kludges setting hides the line.
bool IsHiddenKludge(const std::string& line, const MsgBase& b);

}  // namespace velmora
