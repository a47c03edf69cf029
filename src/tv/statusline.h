// TStatusLine: the bottom line of the screen with the keys of the current context. Its
// definitions each cover a range of help contexts and list key items (text with '~'
// highlights, key code, command; an item without text is a key binding only). The line
// follows the help context of the modal view through Update, turns the keys of its
// current items into commands, and shows a hint for the context right of the items.
//
//   new TStatusLine(r, NewStatusDef(0, 0xFFFF,
//       NewStatusKey("~F1~ Help", kbF1, cmHelp,
//       NewStatusKey("", kbF10, cmMenu))));
#pragma once

#include <string>

#include "tv/view.h"

namespace velmora {

// One key of a status definition; owns the rest of the chain.
struct TStatusItem {
  TStatusItem() = default;
  ~TStatusItem();
  TStatusItem(const TStatusItem&) = delete;
  TStatusItem& operator=(const TStatusItem&) = delete;

  TStatusItem* next = nullptr;
  std::string text;
  uint16_t keyCode = 0;
  uint16_t command = 0;
};

// The items shown while the help context lies in [min, max]; owns its items and the
// rest of the chain.
struct TStatusDef {
  TStatusDef() = default;
  ~TStatusDef();
  TStatusDef(const TStatusDef&) = delete;
  TStatusDef& operator=(const TStatusDef&) = delete;

  TStatusDef* next = nullptr;
  uint16_t min = 0;
  uint16_t max = 0;
  TStatusItem* items = nullptr;
};

TStatusItem* NewStatusKey(std::string text, uint16_t keyCode, uint16_t command,
                          TStatusItem* next = nullptr);
TStatusDef* NewStatusDef(uint16_t min, uint16_t max, TStatusItem* items,
                         TStatusDef* next = nullptr);

class TStatusLine : public TView {
 public:
  // Takes ownership of the definitions.
  TStatusLine(const TRect& bounds, TStatusDef* defs);
  ~TStatusLine() override;

  void Draw() override;
  void HandleEvent(TEvent& event) override;
  const TPalette* GetPalette() const override;
  // The hint shown for a help context; empty by default.
  virtual std::string Hint(uint16_t aHelpCtx);
  // Follows the help context of the modal view; redraws when it changed.
  void Update() override;

  uint32_t StreamType() const override;
  void Store(TStream& s) const override;
  static TObject* Build(TStream& s);

  // The definition chosen for helpCtx, and its items (nullptr when none covers it).
  const TStatusDef* CurrentDef() const { return def_; }
  TStatusItem* items = nullptr;
  TStatusDef* defs = nullptr;

 protected:
  void FindItems();
  void DrawSelect(const TStatusItem* selected);
  TStatusItem* ItemMouseIsIn(TPoint mouse) const;

 private:
  const TStatusDef* def_ = nullptr;
};

}  // namespace velmora
