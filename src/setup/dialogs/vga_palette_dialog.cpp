// The VGA palette dialog.
#include "setup/dialogs/vga_palette_dialog.h"

#include <cstdio>
#include <memory>

#include "setup/dac_palette.h"
#include "setup/dialogs/dialog_parts.h"
#include "setup/setup_collections.h"
#include "tv/button.h"
#include "tv/commands.h"
#include "tv/drawbuffer.h"
#include "tv/program.h"

namespace velmora {
namespace {

// Edits a sixteen-entry text palette through a colour list and three bars, changing the palette it
// is given and the terminal together. Focusing a row sends a command to the dialog, which loads
// the bars from that entry; moving a bar comes back as a broadcast that writes one component of
// the focused entry. Both ways end by rewriting the digits in the labels and redrawing. The dialog
// has no undo of its own: the function that runs it keeps a copy and puts it back unless the
// result is OK.
constexpr const char* kColourNames[16] = {
    "00 Black",    "01 Blue",        "02 Green",       "03 Cyan",
    "04 Red",      "05 Magenta",     "06 Brown",       "07 Light Gray",
    "08 Dark Gray", "09 Light Blue", "10 Light Green", "11 Light Cyan",
    "12 Light Red", "13 Light Magenta", "14 Yellow",   "15 White"};
constexpr int kMaxComponent = 63;
constexpr uint8_t kFirstSampleColour = 0x70;
constexpr char kFullBlock = '\xDB';

}  // namespace

std::string VgaValueText(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value);
  // Only a leading zero turns into a blank: 5 is printed as "05" and becomes " 5", 63 stays. The
  // text is thus two characters wide over the bars' whole range, which RenewLabels relies on.
  if (text[0] == '0') text[0] = ' ';
  return text;
}

PaletteColorListBox::PaletteColorListBox(const TRect& bounds, TScrollBar* vScrollBar)
    : TListBox(bounds, 1, vScrollBar) {}

void PaletteColorListBox::FocusItem(int item) {
  // The list moves its focus first, since the owner answers the message by asking Focused() which
  // colour to show.
  TListBox::FocusItem(item);
  message(owner, evCommand, setup_commands::kColourFocused, this);
}

ColorSampleView::ColorSampleView(const TRect& bounds, std::string text, uint8_t aColour)
    : TStaticText(bounds, std::move(text)), colour(aColour) {}

void ColorSampleView::Draw() {
  if (TProgram::appPalette != apColor) {
    TStaticText::Draw();
    return;
  }
  TDrawBuffer b;
  b.MoveChar(0, kFullBlock, colour, size.x);
  // One buffered row serves for the whole height, as WriteLine repeats it on size.y rows.
  WriteLine(0, 0, size.x, size.y, b);
}

VgaPaletteDialog::VgaPaletteDialog(TextPalette& palette)
    : TDialog(TRect(0, 0, 45, 15), "VGA Palette"), palette_(palette) {
  options |= ofCentered;
  eventMask |= evMessage;
  auto* bar = new TScrollBar(TRect(21, 3, 22, 11));
  list = new PaletteColorListBox(TRect(2, 3, 21, 11), bar);
  Insert(list);
  Insert(bar);
  Insert(new TLabel(TRect(2, 2, 12, 3), "~P~alette", list));
  // Each label ends in a blank and a 0, the two characters RenewLabels overwrites; the padding
  // differs so that the digits stand in the same column.
  red = AddBar(3, "~R~ed            0");
  green = AddBar(5, "~G~reen          0");
  blue = AddBar(7, "~B~lue           0");
  const std::string row(11, kFullBlock);
  sample = new ColorSampleView(TRect(28, 9, 39, 11), row + "\r" + row, kFirstSampleColour);
  Insert(sample);
  Insert(new TButton(TRect(6, 12, 16, 14), "O~K~", cmOK, bfDefault));
  Insert(new TButton(TRect(16, 12, 26, 14), "Cancel", cmCancel, bfNormal));
  Insert(new TButton(TRect(26, 12, 37, 14), "~D~efault", setup_commands::kVgaDefault, bfNormal));
  std::unique_ptr<TCollection> names = NewOrderedStringList(16, 1);
  // The row number is used as the colour number, so the names have to stay in colour order.
  for (const char* name : kColourNames) AppendString(*names, name);
  // Filled last: the focus this sets leads to ShowFocusedColour, which uses the three bars and the
  // sample.
  list->NewList(names.release(), true);  // focuses colour 0: the bars show it
  SelectNext(false);
}

TScrollBar* VgaPaletteDialog::AddBar(int y, const std::string& label) {
  auto* bar = new TScrollBar(TRect(24, y, 42, y + 1));
  // A scroll bar is not selectable by default; with this flag Tab and the label's hot key can
  // reach it.
  bar->options |= ofSelectable;
  bar->SetParams(0, 0, kMaxComponent, 8, 1);
  Insert(bar);
  Insert(new TLabel(TRect(24, y - 1, 41, y), label, bar));
  return bar;
}

// The mask keeps the result within 0 to 15, so it can index the palette whatever the list reports.
int VgaPaletteDialog::FocusedColour() const { return list->Focused() & 0x0F; }

void VgaPaletteDialog::HandleEvent(TEvent& event) {
  TDialog::HandleEvent(event);
  if (event.what != evCommand && event.what != evBroadcast) return;
  switch (event.message.command) {
    case cmScrollBarChanged:
      // The list's own scroll bar sends this broadcast too; BarChanged tells the senders apart by
      // pointer.
      BarChanged(static_cast<const TScrollBar*>(event.message.infoPtr));
      break;
    case setup_commands::kColourFocused:
      ShowFocusedColour();
      ClearEvent(event);
      break;
    case setup_commands::kVgaDefault:
      SetDefaults();
      ClearEvent(event);
      break;
    default: break;
  }
}

void VgaPaletteDialog::BarChanged(const TScrollBar* bar) {
  RgbTriple& rgb = palette_[static_cast<size_t>(FocusedColour())];
  // A null sender reads as 0 only to avoid the dereference; it matches none of the three bars, so
  // nothing is changed.
  const auto v = static_cast<uint8_t>(bar != nullptr ? bar->value : 0);
  if (bar == red) rgb.Red = v;
  else if (bar == blue) rgb.Blue = v;
  else if (bar == green) rgb.Green = v;
  else return;
  SetDacColor(rgb, static_cast<uint8_t>(FocusedColour()));
  RenewLabels();
  DrawView();
}

// The bars take the focused colour (blue, red, green, as each change is heard as a
// bar change with the value the colour already has); the sample shows it.
void VgaPaletteDialog::ShowFocusedColour() {
  const RgbTriple rgb = palette_[static_cast<size_t>(FocusedColour())];
  blue->SetValue(rgb.Blue);
  red->SetValue(rgb.Red);
  green->SetValue(rgb.Green);
  sample->colour = static_cast<uint8_t>(FocusedColour());
  RenewLabels();
  DrawView();
}

// All sixteen colours to their defaults, on the terminal and in the palette; the bars
// and labels then show the focused colour's default, so that the next change starts
// from what the screen shows.
void VgaPaletteDialog::SetDefaults() {
  const TextPalette& def = DefaultVgaPalette();
  for (uint8_t c = 0; c < def.size(); ++c) SetDacColor(def[c], c);
  // The palette has to be replaced before the bars are set, because ShowFocusedColour reads its
  // values from there.
  palette_ = def;
  ShowFocusedColour();
}

// Finds the labels by what they link to: the "Palette" label links to the list, not to a bar, and
// is passed over. Texts under two characters are skipped because size() - 2 would wrap round.
void VgaPaletteDialog::RenewLabels() {
  for (TView* v : Subviews()) {
    auto* label = dynamic_cast<TLabel*>(v);
    auto* bar = label != nullptr ? dynamic_cast<TScrollBar*>(label->link) : nullptr;
    if (bar == nullptr || label->text.size() < 2) continue;
    label->text.replace(label->text.size() - 2, 2, VgaValueText(bar->value));
  }
}

uint16_t RunVgaPaletteDialog(SetupRecord& rec) {
  const TextPalette saved = rec.Palette;
  const uint16_t result = RunDialog(new VgaPaletteDialog(rec.Palette));
  if (result != cmOK) rec.Palette = saved;
  // The terminal followed each change while the dialog ran, so restoring the record alone would
  // leave the tried colours on screen.
  LoadVgaPalette(rec);
  return result;
}

}  // namespace velmora
