// Layout helpers of the dialog builder.
#include "dialog_kit.h"

#include <algorithm>

namespace velmora::dialogs {

// Builds dialogs from the outside in: a frame sized at origin 0,0, then controls inserted into it,
// then the selection set. Each helper allocates its views with new and hands them to the dialog
// through Insert. Insertion order matters, since a label needs the control it is linked to.
TDialog* NewDialog(int w, int h, std::string title) {
  auto* d = new TDialog(TRect(0, 0, w, h), std::move(title));
  d->options |= ofCentered;
  return d;
}

TInputLine* AddInput(TDialog* d, int x, int y, int width, int max_len, const std::string& label) {
  auto* input = new TInputLine(TRect(x, y, x + width, y + 1), max_len);
  d->Insert(input);
  if (!label.empty()) d->Insert(new TLabel(TRect(x - 1, y - 1, x + width, y), label, input));
  return input;
}

TInputLine* AddInputRow(TDialog* d, int x, int y, int label_w, int width, int max_len,
                        const std::string& label) {
  auto* input = new TInputLine(TRect(x + label_w, y, x + label_w + width, y + 1), max_len);
  d->Insert(input);
  // The label ends at x + label_w, exactly where the input starts, so label_w must cover the whole
  // caption.
  d->Insert(new TLabel(TRect(x - 1, y, x + label_w, y + 1), label, input));
  return input;
}

namespace {

template <class Cluster>
Cluster* AddCluster(TDialog* d, int x, int y, int width, std::vector<std::string> items,
                    const std::string& label) {
  // Counted before items is moved into the cluster; afterwards the vector can no longer be relied
  // on for the height.
  int rows = static_cast<int>(items.size());
  auto* c = new Cluster(TRect(x, y, x + width, y + rows), std::move(items));
  d->Insert(c);
  if (!label.empty()) d->Insert(new TLabel(TRect(x - 1, y - 1, x + width, y), label, c));
  return c;
}

}  // namespace

TCheckBoxes* AddCheckBoxes(TDialog* d, int x, int y, int width, std::vector<std::string> items,
                           const std::string& label) {
  return AddCluster<TCheckBoxes>(d, x, y, width, std::move(items), label);
}

TRadioButtons* AddRadioButtons(TDialog* d, int x, int y, int width,
                               std::vector<std::string> items, const std::string& label) {
  return AddCluster<TRadioButtons>(d, x, y, width, std::move(items), label);
}

void AddButtons(TDialog* d, int x, int y, const std::vector<ButtonSpec>& buttons, int width) {
  for (const ButtonSpec& b : buttons) {
    d->Insert(new TButton(TRect(x, y, x + width, y + 2), b.title, b.command, b.flags));
    x += width + 1;
  }
}

void AddOkCancel(TDialog* d, int y) {
  // 21 is two 10-column buttons plus the gap: a 52-column dialog gives x = 15, with Cancel at 26.
  int x = std::max(1, (d->size.x - 21) / 2);
  AddButtons(d, x, y, {{"O~K~", cmOK, bfDefault}, {"Cancel", cmCancel}});
}

TDialog* Finish(TDialog* d) {
  // Call after the last Insert.
  d->SelectNext(false);
  return d;
}

TDialog* OneLineDialog(const std::string& title, const std::string& label, int max_len) {
  // Lengths 6, 30 and 255 give widths 20, 32 and 50; max_len itself still reaches the input
  // unclamped.
  int width = std::clamp(max_len + 2, 20, 50);
  TDialog* d = NewDialog(width + 6, 8, title);
  AddInput(d, 3, 2, width, max_len, label);
  AddOkCancel(d, 4);
  return Finish(d);
}

}  // namespace velmora::dialogs
