// TInputLine: a one-line text field of at most maxLen characters. It scrolls (arrows at
// its ends show that more text lies beyond), keeps a selection (Shift with the cursor
// keys, mouse drag, double click, SelectAll), toggles insert and overwrite with Ins
// (overwrite shows the block cursor), and asks its validator about every change. Its
// data record is a counted string of maxLen + 1 bytes (length byte first).
#pragma once

#include <memory>
#include <string>

#include "tv/base/stream.h"
#include "tv/base/stream_types.h"
#include "tv/validator.h"
#include "tv/view.h"

namespace velmora {

class TInputLine : public TView {
 public:
  TInputLine(const TRect& bounds, int maxLen, TValidator* validator = nullptr);

  void Draw() override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void SetState(uint16_t aState, bool enable) override;
  bool Valid(uint16_t command) override;

  size_t DataSize() override;
  void GetData(void* rec) override;
  void SetData(const void* rec) override;

  // Selects the whole text (enable) or nothing, with the cursor at the end or start.
  void SelectAll(bool enable);
  // Takes ownership of the validator (nullptr removes it).
  void SetValidator(TValidator* v) { validator.reset(v); }
  // Inserts typed text at the cursor as the keyboard would (selection, overwrite,
  // validator, maxLen). Returns false when the validator refused it.
  virtual bool InsertText(std::string_view s);
  // Hooks for keys a derived line handles itself before the classic ones; return true
  // when the key was taken.
  virtual bool HandleExtraKey(TEvent& event) { (void)event; return false; }

  uint32_t StreamType() const override { return kStreamTInputLine; }
  void Store(TStream& s) const override;
  void Load(TStream& s);
  static TObject* Build(TStream& s);

  std::string data;
  int maxLen;
  int curPos = 0;
  int firstPos = 0;
  int selStart = 0;
  int selEnd = 0;
  std::unique_ptr<TValidator> validator;

 protected:
  bool CanScroll(int delta) const;
  void DeleteSelect();
  // Asks the validator about the text; restores the saved state when it refuses.
  bool CheckValid(bool noAutoFill);
  void SaveState();
  void RestoreState();
  int Len() const { return static_cast<int>(data.size()); }

 private:
  int MouseDelta(const TEvent& event) const;
  int MousePos(const TEvent& event) const;
  void AdjustSelectBlock();
  void HandleMouse(TEvent& event);
  bool HandleKey(TEvent& event);
  void DeleteKey(bool back);
  // Ctrl+Ins, Shift+Ins, Shift+Del and Ctrl+P (clipboard and character picker); true
  // when the key is done with (taken or deliberately left).
  bool HandleEditKey(TEvent& event);
  // Puts a clipboard text in place of the selection, cut to maxLen, and selects it.
  void Paste(std::string text);
  void AfterKey();
  int anchor_ = -1;
  struct Saved { std::string data; int curPos, firstPos, selStart, selEnd; } saved_{};
};

}  // namespace velmora
