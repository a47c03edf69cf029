// Find and replace in the editor: the options and texts shared by every editor view for
// the whole run, and the find-and-replace loop. The loop asks and reports through
// FindReplaceUi, so it runs without a screen in tests.
//
//   SearchState& st = EditorSearch();
//   st.FindText = "a"; st.ReplaceText = "aa";
//   st.FindOptions = kFindForward | kFindReplace | kFindAll;
//   RunFindReplace(text, st, 0, ui);   // every "a" once, and the loop ends
#pragma once

#include <cstdint>
#include <string>

#include "writer/editor/editor_text.h"

namespace velmora {

// FindOptions bits.
inline constexpr uint32_t kFindCaseSensitive = 0x01;
inline constexpr uint32_t kFindWholeWords = 0x02;
inline constexpr uint32_t kFindAsk = 0x04;         // ask before each replacement
inline constexpr uint32_t kFindAll = 0x08;         // every occurrence
inline constexpr uint32_t kFindReplace = 0x10;     // replace, not only find
inline constexpr uint32_t kFindFromCursor = 0x20;  // else from the start (end) of the text
inline constexpr uint32_t kFindForward = 0x40;     // else backward
// FindOptions as every new editor view sets it.
inline constexpr uint32_t kFindOptionsInitial = kFindAsk;
// The longest find and replace text.
inline constexpr size_t kFindTextMax = 80;

struct SearchState {
  uint32_t FindOptions = kFindOptionsInitial;
  std::string FindText;
  std::string ReplaceText;
};

// The one search state of the run.
SearchState& EditorSearch();

enum class ReplaceAnswer { kYes, kNo, kCancel };

// What the loop needs from the screen.
class FindReplaceUi {
 public:
  virtual ~FindReplaceUi() = default;
  // A hit became the cursor and the block: show it (centred).
  virtual void ShowHit() = 0;
  // Replace this occurrence?
  virtual ReplaceAnswer AskReplace() = 0;
  // Nothing (more) was found.
  virtual void NotFound() = 0;
};

// The find-and-replace loop (FindReplace): FindOptions gets `mode` added, then the text
// is searched; a hit is replaced when the options say so (asking first with kFindAsk).
// With kFindAll the loop goes on behind the last hit (before it, backward) until the
// text ends; a replacement is never searched again, so the loop always ends. A
// replacement that would make its line too long is skipped. Nothing found reports
// NotFound, except at the end of a replace-all. Returns the number of replacements.
int RunFindReplace(EditorText& text, SearchState& state, uint32_t mode, FindReplaceUi& ui);

}  // namespace velmora
