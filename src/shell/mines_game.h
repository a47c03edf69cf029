// The minesweeper game "Saper": an 8 by 8 field with 10 hidden mines in a small dialog.
// MinesBoard is the game without a screen (mines placed by a random source that tests
// fix, opening with the flood fill, won and lost); MinesDialog shows it with
// MinesField and MinesTimer. The best time, 1 to 99 seconds, is kept in the setup's
// MinesBestTime; the time is taken from the monotonic clock.
//
//   RunMinesGame();        // cmMinesweeper
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "tv/dialog.h"

namespace velmora {

inline constexpr int kMinesSide = 8;
inline constexpr int kMinesCount = 10;
inline constexpr int kBestTimeMax = 99;

class MinesBoard {
 public:
  static constexpr int32_t kMine = -1;
  static constexpr int32_t kOpenedEmpty = -2;
  enum State : uint8_t { kClosed = 0, kOpen = 1, kPressed = 2 };

  // random(n) gives a number from 0 to n - 1; column first, then row, per mine.
  explicit MinesBoard(const std::function<int(int)>& random);

  // Opens cell (row, column), both 1 to 8, with the flood fill from an empty cell.
  void Open(int row, int column);
  bool Won() const { return won_; }
  bool Lost() const { return lost_; }
  int32_t Count(int row, int column) const { return counts_[Index(row, column)]; }
  uint8_t StateAt(int row, int column) const { return states_[Index(row, column)]; }
  void SetState(int row, int column, uint8_t s) { states_[Index(row, column)] = s; }
  int ClosedCells() const;

 private:
  static size_t Index(int row, int column) { return static_cast<size_t>((row - 1) * kMinesSide + column - 1); }
  static bool Inside(int row, int column) { return row >= 1 && row <= kMinesSide && column >= 1 && column <= kMinesSide; }
  void FloodFill();
  std::array<int32_t, kMinesSide * kMinesSide> counts_{};
  std::array<uint8_t, kMinesSide * kMinesSide> states_{};
  bool won_ = false;
  bool lost_ = false;
};

// The seconds of a win, rounded, kept between 1 and 99.
int WinSeconds(int64_t elapsedMs);
// " Min Time = 05 ".
std::string MinTimeText(int bestTime);
inline constexpr std::string_view kLoseText = "    You Lose   ";

class MinesDialog : public TDialog {
 public:
  MinesDialog(int bestTime, const std::function<int(int)>& random);
  void HandleEvent(TEvent& event) override;
  // Opens a cell and settles the game (best time, the timer's text).
  void OpenCell(int row, int column);

  MinesBoard board;
  int bestTime;
  int64_t startTime;
  TView* timer = nullptr;  // shows the best time, or that the game is lost
  TPoint cursorCell{1, 1};  // column, row
};

// Runs the game on the desktop; the best time goes into the setup.
void RunMinesGame();
// The random source of the run; tests put a fixed one in its place.
void SetMinesRandom(std::function<int(int)> random);

}  // namespace velmora
