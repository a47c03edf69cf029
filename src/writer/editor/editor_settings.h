// The settings the editor's text operations read: the paragraph margins, the tab size,
// the EditOptions bits and the edit completions. The view fills them from the setup
// (EditorSetup, EditCompletions) before each key, so a change in the setup dialogs
// takes effect at once; the text model itself reads no global.
//
//   EditorSettings s;                 // the built-in defaults: margins 0, 77, 0; tab 8
//   Margins m = EffectiveMargins(s);  // as word wrap and formatting use them
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace velmora {

// EditOptions bits.
inline constexpr uint32_t kEditAutoIndent = 0x01;       // Enter indents like the line above
inline constexpr uint32_t kEditSmartTab = 0x02;         // Tab goes under the next word above
inline constexpr uint32_t kEditMoveClearsBlock = 0x04;  // a cursor move without Shift unmarks

struct EditorSettings {
  uint8_t LeftMargin = 0;    // Paragraph byte 1: continuation lines
  uint8_t RightMargin = 77;  // Paragraph byte 2: the line width
  uint8_t FirstIndent = 0;   // Paragraph byte 3: a paragraph's first line
  int TabSize = 8;           // 1..99
  uint32_t EditOptions = kEditAutoIndent | kEditSmartTab;
  // (abbreviation, expansion) pairs in list order.
  std::vector<std::pair<std::string, std::string>> Completions;
};

// The margins as word wrap and formatting use them. The right margin is taken as at
// least 3 and at most 253, so that a wrap always keeps a character on the line and the
// moved text fits; a left margin or first-line indent not below it is taken as 0.
struct Margins {
  int Left = 0;
  int Right = 77;
  int Indent = 0;
};
Margins EffectiveMargins(const EditorSettings& s);

}  // namespace velmora
