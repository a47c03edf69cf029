// EditorView: the text area of the editor window. It shows an EditorText with a cursor,
// scrolls it, marks blocks with Shift and the mouse, colours quotes, control lines and
// markup, and turns every key and command of the editor into an operation of the text
// model. Beside it sit two scroll bars and an EditorIndicator. The same view serves
// message editing and the notepad.
//
//   auto* v = new EditorView(r, hbar, vbar, indicator);
//   v->Editor().SetLines(lines);
//   v->OnQuit = [&] { /* end of editing: write the text back */ };
//   window->Insert(v);
//
// The editor window (loading and saving, autosave, the header panel) and the key tools,
// edit macros and inserts sit on top of this view: they fill HeaderView and Context,
// set OnQuit and KeyTools, and handle the commands this view leaves alone (cmSaveAs,
// cmReadFile, cmInsertUuFile, cmCharPicker, cmInsertDate, cmInsertTime).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "tv/scrollbar.h"
#include "tv/view.h"
#include "writer/editor/editor_find.h"
#include "writer/editor/editor_text.h"

namespace velmora {

class AreaContext;
class EditorIndicator;
class MsgHeaderView;

// BoxMode values.
inline constexpr uint8_t kBoxModeNone = 1;    // Shift with a movement key marks a block
inline constexpr uint8_t kBoxModeSingle = 2;  // Shift with an arrow draws single lines
inline constexpr uint8_t kBoxModeDouble = 3;  // ... double lines

// The longest file name the view keeps.
inline constexpr size_t kEditorFileNameMax = 80;

class EditorView : public TView {
 public:
  EditorView(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar,
             EditorIndicator* indicator);
  ~EditorView() override;

  // The text model the view edits.
  EditorText& Editor() { return text_; }
  const EditorText& Editor() const { return text_; }

  void ChangeBounds(const TRect& bounds) override;
  void Draw() override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void SetState(uint16_t aState, bool enable) override;
  // UpdateCommands, then cmSave and cmSaveAs enabled.
  virtual void UpdateMenu();

  // Update flags (kUpdateCursor .. kUpdateCentre) gather in PendingUpdate and run at
  // once unless updates are locked.
  void RequestUpdate(int flags);
  void LockUpdate();
  void UnlockUpdate();
  // The commands that need an undo record, a block or clipboard data enabled or not.
  void UpdateCommands();
  // Column 0 of line N (cut to the text), centred.
  void GotoLine(int32_t n);
  // The next key event; the application's idle work goes on meanwhile.
  TEvent WaitForKey();

  uint8_t BoxMode = kBoxModeNone;
  bool BlockVisible = true;
  bool NotepadMode = false;
  TScrollBar* HScrollBar;
  TScrollBar* VScrollBar;
  EditorIndicator* Indicator;
  int32_t ScrollX = 0;
  int32_t ScrollY = 0;
  std::string FileName;
  // The header panel above the text, filled in by the editor window.
  MsgHeaderView* HeaderView = nullptr;
  uint8_t UpdateLock = 0;
  uint8_t PendingUpdate = 0;
  // The area being written in; nullptr for the notepad.
  AreaContext* Context = nullptr;

  // Called for cmQuit (Esc, cmSave): the end of editing, as the editor window has it.
  std::function<void()> OnQuit;
  // Called first for every key event (the key tools and edit macros); it may clear it.
  std::function<void(TEvent&)> KeyTools;
  // Called for a command the view does not handle itself (cmSaveAs and the inserts of
  // the editor window); true when it was handled.
  std::function<bool(uint16_t command)> Commands;

 protected:
  void HandleKey(TEvent& event);

 private:
  // editor_view.cpp
  void RunUpdate();
  void ScrollToCursor(int flags, int& f);
  void RefreshSettings();
  // editor_view_draw.cpp
  void DrawRow(int y);
  // editor_view_keys.cpp
  bool HandleEditKey(TEvent& event);
  bool HandleMoveKey(const TEvent& event);
  int MoveCursor(uint16_t key);
  void PageMove(uint16_t key);
  bool DrawKey(uint16_t key);
  void WordRight();
  void WordLeft();
  void HandleMouse(TEvent& event);
  void CtrlKCommand();
  void LayoutPrefixCommand();
  // editor_view_commands.cpp
  bool HandleCommand(uint16_t command);
  bool HandleBlockCommand(uint16_t command);
  void CopyCommand(bool cut);
  void PasteCommand();
  void FindCommand();
  void ReplaceCommand();
  void SearchCommand(uint32_t mode);
  void ShowError(const std::string& text);

  EditorText text_;
};

}  // namespace velmora
