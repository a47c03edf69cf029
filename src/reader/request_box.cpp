// ShowRequestBox: the size of the box from its text.
#include "reader/request_box.h"

#include <algorithm>
#include <span>
#include <vector>

#include "tv/msgbox.h"
#include "tv/program.h"

namespace velmora {

namespace {

// The frame, the margins and the button row around a message box's text.
constexpr int kTextMarginX = 5;
constexpr int kTextMarginY = 5;

}  // namespace

void ShowRequestBox(const std::string& text) {
  TGroup* host = TProgram::deskTop;
  if (TProgram::application == nullptr || host == nullptr) return;
  size_t longest = 0, start = 0;
  std::vector<size_t> lengths;
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\r', start), text.size());
    lengths.push_back(end - start);
    longest = std::max(longest, end - start);
    start = end + 1;
  }
  const int width = std::clamp(static_cast<int>(longest) + kTextMarginX + 1, kMessageBoxWidth,
                               std::max(kMessageBoxWidth, host->size.x - 2));
  const int columns = width - kTextMarginX;
  int rows = 1;  // a word broken early can take one row more
  for (size_t n : lengths) rows += std::max(1, (static_cast<int>(n) + columns - 1) / columns);
  const int height = std::clamp(rows + kTextMarginY, kMessageBoxHeight, std::max(kMessageBoxHeight, host->size.y));
  TRect r(0, 0, width, height);
  r.Move((host->size.x - width) / 2, (host->size.y - height) / 2);
  const FormatArg shown(text);
  (void)MessageBoxRect(r, "%s", std::span<const FormatArg>(&shown, 1), mfError | mfOKButton);
}

}  // namespace velmora
