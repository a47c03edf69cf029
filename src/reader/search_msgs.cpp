// The search over an open area: the options, the walk with its progress and cancel, and
// the dialog around it.
#include "reader/search_msgs.h"

#include <chrono>
#include <memory>

#include "core/fidoaddr.h"
#include "core/resid.h"
#include "core/strutil.h"
#include "core/textlines.h"
#include "core/ui/progress_dialog.h"
#include "core/ui/resource.h"
#include "msgbase/msgbase.h"
#include "setup/area_list.h"
#include "shell/area_context.h"
#include "shell/dialog_record.h"
#include "tv/base/cp866.h"
#include "tv/commands.h"
#include "tv/desktop.h"
#include "tv/keys.h"
#include "tv/program.h"

namespace velmora {

namespace {

constexpr int32_t kLineMax = 80;
constexpr uint8_t kLangSearchTitle = 148;
constexpr uint8_t kLangSearchLabel = 147;
constexpr auto kProgressEvery = std::chrono::milliseconds(100);
constexpr auto kCancelPollEvery = std::chrono::milliseconds(20);
using Clock = std::chrono::steady_clock;

// The options as the walk compares them: texts in search form, the header text without
// its trailing blanks.
struct Needles {
  std::string header, body;
  bool whole = false;
  uint32_t flags = 0;
};

Needles MakeNeedles(const SearchOptions& o) {
  Needles n;
  n.flags = o.SearchFlags;
  n.whole = (o.SearchFlags & kSearchWholeWords) != 0;
  n.header = SearchForm(TrimRightBlanks(o.HeaderText.substr(0, kSearchTextMax)), n.flags);
  n.body = SearchForm(o.BodyText.substr(0, kSearchTextMax), n.flags);
  return n;
}

bool HeaderMatches(MsgBase& b, const Needles& n) {
  if (n.header.empty()) return true;
  FidoAddr orig{};
  b.GetOrig(orig);
  const std::string text = b.GetFrom() + "  " + b.GetTo() + "  " + b.GetSubj() + "  " + AddrToStr(orig);
  return FindOccurrence(SearchForm(text, n.flags), n.header, n.whole) != std::string_view::npos;
}

// The first body line (from 1) that holds the text; 0 when none. The text must be read.
// One string holds each line in turn, upper-cased in place when case does not matter
// (SearchForm), so the walk over a long text makes no string per line.
int32_t BodyLineMatching(MsgBase& b, const Needles& n) {
  b.ReadText();
  const bool fold = (n.flags & kSearchCase) == 0;
  std::string line;
  for (int32_t lineNo = 1; !b.EndOfText(); ++lineNo) {
    b.GetLineInto(line, kLineMax);
    if (fold) UpStrInPlace(line);
    if (FindOccurrence(line, n.body, n.whole) != std::string_view::npos) return lineNo;
  }
  return 0;
}

// Header first; the text is read only when the header condition holds and a body text
// is given. -1: no match; 0: a match without a body text; else the matching line.
int32_t MessageMatches(MsgBase& b, const Needles& n) {
  b.ReadHeader(n.body.empty());
  if (!HeaderMatches(b, n)) return -1;
  if (n.body.empty()) return 0;
  const int32_t line = BodyLineMatching(b, n);
  return line > 0 ? line : -1;
}

void SeekLastRead(MsgBase& b, const AreaItem& area) { b.SeekMsg(b.ReadLastRead(LastReadKey(area.BaseType))); }

// One step in the search's direction; the position follows when a message was found.
void Step(MsgBase& b, bool backward, int32_t& position) {
  if (backward) {
    b.SeekPrev();
    if (b.MsgFound()) ++position;
  } else {
    b.SeekNext();
    if (b.MsgFound()) --position;
  }
}

SearchRun SearchCurrentMessage(MsgBase& b, const AreaItem& area, const Needles& n) {
  SearchRun run;
  run.position = area.UnreadCount;
  SeekLastRead(b, area);
  if (!b.MsgFound()) return run;
  b.ReadHeader(false);
  run.lineNo = n.body.empty() ? 0 : BodyLineMatching(b, n);
  run.found = !n.body.empty() && run.lineNo > 0;
  return run;
}

}  // namespace

SearchOptions& RunSearchOptions() {
  static SearchOptions options;
  return options;
}

std::string SearchForm(std::string_view text, uint32_t flags) {
  return (flags & kSearchCase) != 0 ? std::string(text) : UpStr(text);
}

size_t FindOccurrence(std::string_view text, std::string_view what, bool wholeWords, size_t from) {
  if (what.empty()) return from <= text.size() ? from : std::string_view::npos;
  for (size_t at = text.find(what, from); at != std::string_view::npos; at = text.find(what, at + 1)) {
    if (!wholeWords) return at;
    const size_t end = at + what.size();
    const bool before = at > 0 && IsWordChar(text[at - 1]);
    const bool after = end < text.size() && IsWordChar(text[end]);
    if (!before && !after) return at;
  }
  return std::string_view::npos;
}

SearchRun RunSearch(MsgBase& b, AreaItem& area, const SearchOptions& options,
                    const SearchRunFlags& flags, const SearchHooks& hooks) {
  const Needles n = MakeNeedles(options);
  const uint32_t scope = flags.repeat ? kScopeFromCurrent : options.Scope;
  if (scope == kScopeMessage) return SearchCurrentMessage(b, area, n);
  const bool backward = options.Direction == kSearchBackward;
  SearchRun run;
  run.position = area.UnreadCount;
  int32_t count = 0;
  if (scope == kScopeFromCurrent) {
    count = backward ? area.Total - area.UnreadCount : area.UnreadCount + 1;
    Step(b, backward, run.position);
    count = std::max(0, count - 1);
  } else if (!backward) {
    b.SeekMsg(-1);
    run.position = area.Total - 1;
    count = area.Total;
  } else {
    b.SeekMsg(-2);
    if (!b.MsgFound()) b.SeekPrev();
    run.position = 0;
    count = area.Total;
  }
  const int32_t start = run.position;
  Clock::time_point shown{}, polled{};
  while (b.MsgFound()) {
    const int32_t line = MessageMatches(b, n);
    if (line >= 0) {
      run.lineNo = line;
      if (!flags.markAll) {
        run.found = true;
        break;
      }
      area.MarkedMsgs.InsertLong(b.GetMsgNum());
    }
    Step(b, backward, run.position);
    const Clock::time_point now = Clock::now();
    if (hooks.cancelled && now - polled >= kCancelPollEvery) {
      polled = now;
      if (hooks.cancelled()) {
        SeekLastRead(b, area);
        run.cancelled = true;
        run.position = area.UnreadCount;
        return run;
      }
    }
    if (hooks.progress && now - shown >= kProgressEvery) {
      shown = now;
      hooks.progress(std::abs(run.position - start) + 1, count);
    }
  }
  if (!run.found) run.lineNo = 0;
  run.position = std::clamp(run.position, 0, std::max(0, area.Total - 1));
  return run;
}

namespace {

// Dialog 21 on a copy of the options; true on OK, the copy then stored.
bool AskSearchOptions(SearchOptions& o) {
  DialogRecord rec;
  rec.PutString(o.HeaderText, kSearchTextMax).PutString(o.BodyText, kSearchTextMax);
  rec.PutNumber(o.SearchFlags).PutNumber(o.Direction).PutNumber(o.Scope);
  if (rec.Run(dlgSearch) != cmOK) return false;
  o.HeaderText = rec.String();
  o.BodyText = rec.String();
  o.SearchFlags = rec.Number();
  o.Direction = rec.Number();
  o.Scope = rec.Number();
  return true;
}

// An Esc waiting in the input, looked at without waiting; other input is dropped.
bool EscWaiting() {
  if (TProgram::application == nullptr) return false;
  TEvent e;
  while (TProgram::application->Driver().GetEvent(e, 0)) {
    if (e.what == evKeyDown && e.keyDown.keyCode == kbEsc) return true;
  }
  return false;
}

}  // namespace

bool SearchMsgs(AreaContext& ctx, bool markAll, int32_t& lineNo, bool& askFirst, int32_t& position) {
  AreaItem& area = *ctx.Area;
  SearchOptions& options = RunSearchOptions();
  position = area.UnreadCount;
  if (askFirst) {
    SearchOptions copy = options;
    if (!AskSearchOptions(copy)) return false;
    options = copy;
  } else {
    options.Scope = kScopeFromCurrent;
  }
  std::unique_ptr<ProgressDialog> progress;
  if (options.Scope != kScopeMessage && TProgram::deskTop != nullptr) {
    progress = std::make_unique<ProgressDialog>(LangStr(kLangSearchTitle));
    progress->options |= ofCentered;
    TProgram::deskTop->Insert(progress.get());
  }
  const std::string label = LangStr(kLangSearchLabel);
  SearchHooks hooks;
  hooks.cancelled = EscWaiting;
  hooks.progress = [&](int32_t done, int32_t count) {
    if (progress) velmora::Update(progress.get(), label, done, count);
  };
  if (progress) hooks.progress(1, area.Total);
  const SearchRun run = RunSearch(*ctx.Base, area, options, {.repeat = !askFirst, .markAll = markAll}, hooks);
  progress.reset();
  askFirst = run.cancelled;
  lineNo = run.lineNo;
  position = run.position;
  return run.found;
}

}  // namespace velmora
