// The minesweeper game.
#include "shell/mines_game.h"

#include <cmath>
#include <memory>
#include <random>

#include "core/datetime.h"
#include "setup/setup_file.h"
#include "tv/drawbuffer.h"
#include "tv/keys.h"
#include "tv/program.h"

namespace velmora {

namespace {

// Plays minesweeper in a modal dialog. The field view turns keys and clicks into a cell, the
// dialog opens that cell on the board, and the board decides whether the game is won or lost,
// which in turn sets the text on the bottom frame. Rows and columns count from 1 throughout, and
// the cursor keeps the column in x and the row in y. Time runs from the construction of the
// dialog, and a win writes the best time into the global setup.
const TPoint kDialogSize{19, 10};
constexpr uint8_t kCellBack = 0x70, kClosedChar = '\xF9', kPressedChar = '\x04', kMineChar = '\x0F';
constexpr uint8_t kMineAttr = 0x7E, kEmptyAttr = 0x7F, kDigitBase = 0x78;

// The source gets n and must return 0 to n - 1; the default generator is seeded once, on first
// use.
std::function<int(int)>& RandomSlot() {
  static std::function<int(int)> random = [](int n) {
    static std::mt19937 rng{std::random_device{}()};
    return std::uniform_int_distribution<int>(0, n - 1)(rng);
  };
  return random;
}

class MinesTimer : public TView {
 public:
  explicit MinesTimer(const TRect& r) : TView(r) { eventMask |= evBroadcast; }
  void Draw() override {
    TDrawBuffer b;
    const uint8_t c = static_cast<uint8_t>(GetColor(6));
    b.MoveChar(0, ' ', c, size.x);
    b.MoveStr(0, text, c);
    WriteLine(0, 0, size.x, 1, b);
  }
  std::string text;
};

class MinesField : public TView {
 public:
  MinesField(const TRect& r, MinesDialog& game) : TView(r), game_(game) { options |= ofSelectable; }
  void Draw() override;
  void HandleEvent(TEvent& event) override;

 private:
  bool CellAt(TPoint local, int& row, int& column) const;
  void Press(const TEvent& down);
  MinesDialog& game_;
};

}  // namespace

// ---- MinesBoard ---------------------------------------------------------------------

MinesBoard::MinesBoard(const std::function<int(int)>& random) {
  // Only a new position advances the count, so a repeated draw is simply drawn again. The source
  // must eventually yield kMinesCount different cells for the loop to end.
  for (int placed = 0; placed < kMinesCount;) {
    const int column = random(kMinesSide) + 1, row = random(kMinesSide) + 1;
    if (counts_[Index(row, column)] == kMine) continue;
    counts_[Index(row, column)] = kMine;
    ++placed;
    // Each mine adds one to its neighbours, so a cell touching two mines ends at 2. Mines are
    // skipped because their marker sits in the same array as the counts; that also skips the
    // centre cell.
    for (int dr = -1; dr <= 1; ++dr)
      for (int dc = -1; dc <= 1; ++dc)
        if (Inside(row + dr, column + dc) && counts_[Index(row + dr, column + dc)] != kMine)
          ++counts_[Index(row + dr, column + dc)];
  }
}

int MinesBoard::ClosedCells() const {
  int n = 0;
  for (uint8_t s : states_) n += s != kOpen;
  return n;
}

// Repeats whole passes until one changes nothing, because opening a cell above or to the left
// affects cells the current pass has already left behind. Marking a zero cell as kOpenedEmpty
// makes it count once, which guarantees an end. A zero cell has no mine beside it, so the fill
// never opens one.
void MinesBoard::FloodFill() {
  for (bool changed = true; changed;) {
    changed = false;
    for (int r = 1; r <= kMinesSide; ++r)
      for (int c = 1; c <= kMinesSide; ++c) {
        if (states_[Index(r, c)] != kOpen || counts_[Index(r, c)] != 0) continue;
        counts_[Index(r, c)] = kOpenedEmpty;
        changed = true;
        for (int dr = -1; dr <= 1; ++dr)
          for (int dc = -1; dc <= 1; ++dc)
            if (Inside(r + dr, c + dc)) states_[Index(r + dr, c + dc)] = kOpen;
      }
  }
}

void MinesBoard::Open(int row, int column) {
  if (!Inside(row, column) || won_ || lost_) return;
  if (counts_[Index(row, column)] == kMine) lost_ = true;
  states_[Index(row, column)] = kOpen;
  if (counts_[Index(row, column)] == 0) FloodFill();
  // While the game is not lost no mine is open, so when as many cells are closed as there are
  // mines, the closed ones are exactly the mines. They are then opened for display.
  if (!lost_ && ClosedCells() == kMinesCount) {
    won_ = true;
    for (size_t i = 0; i < counts_.size(); ++i)
      if (counts_[i] == kMine) states_[i] = kOpen;
  }
}

int WinSeconds(int64_t elapsedMs) {
  // Rounds to the nearest second: 1499 ms gives 1 and 1500 ms gives 2. A win after 200 ms rounds
  // to 0 and is raised to 1.
  const int64_t s = (elapsedMs + 500) / 1000;
  return static_cast<int>(std::clamp<int64_t>(s, 1, kBestTimeMax));
}

std::string MinTimeText(int bestTime) {
  std::string n = std::to_string(bestTime);
  // Padding 7 to "07" makes the text 15 characters, the exact width of the view it is shown in.
  if (n.size() < 2) n = "0" + n;
  return " Min Time = " + n + " ";
}

// ---- MinesField ---------------------------------------------------------------------

void MinesField::Draw() {
  const MinesBoard& b = game_.board;
  for (int r = 1; r <= kMinesSide; ++r) {
    TDrawBuffer line;
    line.MoveChar(0, ' ', kCellBack, size.x);
    for (int c = 1; c <= kMinesSide; ++c) {
      // Cells sit on odd columns with a blank between them: cell 1 at x 1, cell 2 at x 3.
      const int x = 2 * c - 1;
      const int32_t n = b.Count(r, c);
      switch (b.StateAt(r, c)) {
        case MinesBoard::kClosed: line.MoveChar(x, kClosedChar, kCellBack, 1); break;
        case MinesBoard::kPressed: line.MoveChar(x, kPressedChar, kCellBack, 1); break;
        default:
          // The mine marker shares the number with the counts, so it is tested before the digits.
          if (n == MinesBoard::kMine) line.MoveChar(x, kMineChar, kMineAttr, 1);
          else if (n >= 1) line.MoveChar(x, static_cast<char>('0' + n), static_cast<uint8_t>(kDigitBase + n), 1);
          else line.MoveChar(x, '0', kEmptyAttr, 1);
      }
    }
    WriteLine(0, r - 1, size.x, 1, line);
  }
  SetCursor(2 * game_.cursorCell.x - 1, game_.cursorCell.y - 1);
  ShowCursor();
}

bool MinesField::CellAt(TPoint local, int& row, int& column) const {
  // Reverses the mapping in Draw: x 5 is column 3, while an even x is a gap and hits nothing. The
  // outputs may already be set when the result is false, so callers must check it first.
  if (local.x < 1 || local.x % 2 == 0 || local.y < 0 || local.y >= kMinesSide) return false;
  column = (local.x + 1) / 2;
  row = local.y + 1;
  return column >= 1 && column <= kMinesSide;
}

// The pressed look follows the mouse while the button is held; a release on the same
// closed cell opens it.
void MinesField::Press(const TEvent& down) {
  int row = 0, column = 0;
  if (!CellAt(MakeLocal(down.mouse.where), row, column) || game_.board.StateAt(row, column) != MinesBoard::kClosed)
    return;
  TEvent e = down;
  bool on = true;
  do {
    int r = 0, c = 0;
    // After the loop this holds the answer for the last move or auto event, which decides whether
    // the release opens the cell.
    on = CellAt(MakeLocal(e.mouse.where), r, c) && r == row && c == column;
    game_.board.SetState(row, column, on ? MinesBoard::kPressed : MinesBoard::kClosed);
    DrawView();
  } while (MouseEvent(e, evMouseMove | evMouseAuto));
  game_.board.SetState(row, column, MinesBoard::kClosed);
  if (on) {
    game_.cursorCell = {column, row};
    game_.OpenCell(row, column);
  }
  DrawView();
}

void MinesField::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  // Once the game is over events pass through uncleared, and no further cell can be opened.
  if (game_.board.Won() || game_.board.Lost()) return;
  TPoint& cur = game_.cursorCell;
  if (event.what == evMouseDown) {
    Press(event);
  } else if (event.what == evKeyDown) {
    switch (event.keyDown.keyCode) {
      case kbHome: cur = {1, 1}; break;
      case kbEnd: cur = {kMinesSide, kMinesSide}; break;
      case kbUp: cur.y = std::max(cur.y - 1, 1); break;
      case kbDown: cur.y = std::min(cur.y + 1, kMinesSide); break;
      case kbLeft: cur.x = std::max(cur.x - 1, 1); break;
      case kbRight: cur.x = std::min(cur.x + 1, kMinesSide); break;
      case kbEnter: game_.OpenCell(cur.y, cur.x); break;
      default:
        // Space opens a cell like Enter; other keys return uncleared, so the dialog can still use
        // them.
        if (event.keyDown.charScan.charCode != ' ') return;
        game_.OpenCell(cur.y, cur.x);
    }
    DrawView();
  } else {
    return;
  }
  ClearEvent(event);
}

// ---- MinesDialog --------------------------------------------------------------------

MinesDialog::MinesDialog(int best, const std::function<int(int)>& random)
    : TDialog(TRect(0, 0, kDialogSize.x, kDialogSize.y), "Saper"),
      board(random),
      bestTime(best),
      startTime(CurrentDateClock().MonotonicMs()) {
  options |= ofCentered;
  flags &= static_cast<uint8_t>(~(wfGrow | wfZoom));
  // The view lies on the dialog's last row, over the frame.
  auto* t = new MinesTimer(TRect(2, kDialogSize.y - 1, 17, kDialogSize.y));
  t->text = MinTimeText(bestTime);
  timer = t;
  Insert(t);
  auto* field = new MinesField(TRect(1, 1, 18, 9), *this);
  Insert(field);
  // The field needs the focus to receive the cursor keys.
  field->Select();
}

void MinesDialog::OpenCell(int row, int column) {
  board.Open(row, column);
  auto* t = static_cast<MinesTimer*>(timer);
  if (board.Won()) {
    // The field stops opening cells after the end, so a win is timed once.
    const int s = WinSeconds(CurrentDateClock().MonotonicMs() - startTime);
    if (s < bestTime) bestTime = s;
    GlobalSetup().Editor.MinesBestTime = static_cast<uint8_t>(bestTime);
    t->text = MinTimeText(bestTime);
  } else if (board.Lost()) {
    t->text = std::string(kLoseText);
  }
  DrawView();
}

void MinesDialog::HandleEvent(TEvent& event) {
  // Enter closes only a finished game; before that it must reach the field, where it opens a cell.
  // This test comes before TDialog, which has its own handling of both keys.
  if (event.what == evKeyDown && (event.keyDown.keyCode == kbEsc ||
                                  (event.keyDown.keyCode == kbEnter && (board.Won() || board.Lost())))) {
    EndModal(cmClose);
    ClearEvent(event);
    return;
  }
  TDialog::HandleEvent(event);
}

void RunMinesGame() {
  if (TProgram::deskTop == nullptr) return;
  int best = GlobalSetup().Editor.MinesBestTime;
  // A stored value outside the range counts as the slowest time, so the first win can replace it.
  if (best < 1 || best > kBestTimeMax) best = kBestTimeMax;
  MinesDialog d(best, RandomSlot());
  (void)TProgram::deskTop->ExecView(&d);
}

void SetMinesRandom(std::function<int(int)> random) {
  // An empty function is ignored, which keeps the slot callable. A new source affects the next
  // board, since mines are placed at construction.
  if (random) RandomSlot() = std::move(random);
}

}  // namespace velmora
