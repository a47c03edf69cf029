// Terminal output through ncursesw: each changed cell goes out as its Unicode glyph in
// one of 256 colour pairs (16 foreground x 16 background). On 8-colour terminals bright
// foregrounds are bold and bright backgrounds lose their brightness; without colours,
// a background brighter than the foreground is shown reversed.
#include <ncursesw/curses.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <langinfo.h>

#include "tv/base/cp866_unicode.h"
#include "tv/drivers/terminal_internal.h"

namespace velmora::terminal {

const char kEnterModes[] = "\x1b[?1002h\x1b[?1006h\x1b[?2004h";
const char kLeaveModes[] = "\x1b[?1002l\x1b[?1006l\x1b[?2004l\x1b[0m\x1b[?25h";

void WriteRaw(const char* s) {
  size_t n = std::strlen(s);
  while (n > 0) {
    ssize_t w = ::write(STDOUT_FILENO, s, n);
    if (w <= 0) return;
    s += w;
    n -= static_cast<size_t>(w);
  }
}

namespace {

// ncursesw needs a UTF-8 locale to send UTF-8; take the user's, or C.UTF-8.
void EnsureUtf8Locale() {
  std::setlocale(LC_CTYPE, "");
  const char* cs = nl_langinfo(CODESET);
  if (cs == nullptr || std::strcmp(cs, "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

}  // namespace

bool Output::Start() {
  if (initialised_) {
    // Back from an outside program: ncurses takes the terminal again on refresh.
    reset_prog_mode();
    clearok(curscr, TRUE);
    refresh();
    std::fflush(stdout);
    WriteRaw(kEnterModes);
    ResendPalette();
    return true;
  }
  EnsureUtf8Locale();
  if (initscr() == nullptr) return false;
  initialised_ = true;
  raw();
  noecho();
  nonl();
  keypad(stdscr, FALSE);
  intrflush(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  InitColours();
  refresh();
  std::fflush(stdout);
  WriteRaw(kEnterModes);
  return true;
}

void Output::Stop() {
  if (paletteChanged_) WriteRaw("\x1b]104\x07");
  WriteRaw(kLeaveModes);
  endwin();
}

// Pair numbers: background x colours + foreground, with 7 flipped so that light grey on
// black (CGA 07h) is pair 0, the terminal's default pair (set to it below). So every
// combination fits in colours x colours pairs: the Linux console has 64 for 8 colours.
int Output::PairOf(int fg, int bg) const { return (bg * colours_ + fg) ^ 7; }

void Output::InitColours() {
  colours_ = 0;
  if (!has_colors() || start_color() == ERR) return;
  if (COLORS >= 16 && COLOR_PAIRS >= 256)
    colours_ = 16;
  else if (COLORS >= 8 && COLOR_PAIRS >= 64)
    colours_ = 8;
  else
    return;
  assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  for (int bg = 0; bg < colours_; ++bg)
    for (int fg = 0; fg < colours_; ++fg)
      if (int pair = PairOf(fg, bg); pair != 0)
        init_pair(static_cast<short>(pair), static_cast<short>(CgaToAnsi(fg)),
                  static_cast<short>(CgaToAnsi(bg)));
}

CellStyle Output::StyleOf(uint8_t attr) const {
  int fg = attr & 0x0F, bg = attr >> 4;
  if (colours_ == 16) return {static_cast<short>(PairOf(fg, bg)), A_NORMAL};
  if (colours_ == 8)
    return {static_cast<short>(PairOf(fg & 7, bg & 7)), static_cast<unsigned>((fg & 8) ? A_BOLD : A_NORMAL)};
  unsigned a = A_NORMAL;
  if ((bg & 7) > (fg & 7)) a |= A_REVERSE;
  if (fg & 8) a |= A_BOLD;
  return {0, a};
}

TPoint Output::Size() const { return {COLS, LINES}; }

void Output::Resize(TPoint size) {
  resizeterm(size.y, size.x);
  clearok(curscr, TRUE);
  Invalidate();
}

void Output::Flush(const TScreenBuffer& screen) {
  bool full = shown_.Width() != screen.Width() || shown_.Height() != screen.Height();
  int h = std::min(screen.Height(), LINES), w = std::min(screen.Width(), COLS);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const TScreenCell& c = screen.At(x, y);
      if (!full && shown_.At(x, y) == c) continue;
      wchar_t wch[2] = {static_cast<wchar_t>(Cp866ToUnicode(c.ch)), 0};
      CellStyle s = StyleOf(c.attr);
      cchar_t cc;
      setcchar(&cc, wch, s.attrs, s.pair, nullptr);
      mvadd_wch(y, x, &cc);
    }
  }
  shown_ = screen;
  if (screen.cursorShape == TCursorShape::kHidden) {
    curs_set(0);
  } else {
    move(screen.cursorPos.y, screen.cursorPos.x);
    curs_set(screen.cursorShape == TCursorShape::kBlock ? 2 : 1);
  }
  refresh();
}

void Output::SetPaletteColor(int index, uint8_t r, uint8_t g, uint8_t b) {
  if (index < 0 || index > 15) return;
  char buf[48];
  std::snprintf(buf, sizeof buf, "\x1b]4;%d;rgb:%02x/%02x/%02x\x1b\\", CgaToAnsi(index), r, g, b);
  std::fflush(stdout);
  WriteRaw(buf);
  paletteSet_[index] = buf;
  paletteChanged_ = true;
}

void Output::ResendPalette() const {
  for (const std::string& osc : paletteSet_)
    if (!osc.empty()) WriteRaw(osc.c_str());
}

}  // namespace velmora::terminal
