// EditorWindow: the built-in editor in a window of its own, for a message (the exchange
// file velmora.msg, with the header panel, autosave and the hand-back to the reader) or
// for the notepad (Scriblet in the home directory, stamped each time it opens). It
// loads the file, writes it back whole or not at all, and never deletes what it read.
//
//   deskTop->Insert(new EditorWindow(TempDir + "velmora.msg", tag, false, &ctx, startLine));
//   deskTop->Insert(new EditorWindow(HomeDir + "Scriblet", "Scriblet", true, nullptr, 0));
#pragma once

#include <cstdint>
#include <string>

#include "core/datetime.h"
#include "tv/window.h"

namespace velmora {

struct AreaContext;
class EditorIndicator;
class EditorTools;
class EditorView;
class MsgHeaderView;
class OptionMenuBar;
class TScrollBar;

inline constexpr uint16_t kEditorHelpCtx = 1101;
// Interface bits the editor window reads.
inline constexpr uint32_t kInterfaceEditorBarHidden = 0x80;
inline constexpr uint32_t kInterfaceNotepadBarHidden = 0x1000;
inline constexpr uint32_t kInterfaceRememberEditorPos = 0x200;
// The key codes by which the toggle items are found in the window's menu.
inline constexpr uint16_t kMenuKeyShowHeader = 0x2308;
inline constexpr uint16_t kMenuKeyCursorLine = 3;
inline constexpr uint16_t kMenuKeyCursorColumn = 4;
// Answers of the end of editing (the reader's rebuild modes).
inline constexpr uint16_t kEditAnswerSave = 12;
inline constexpr uint16_t kEditAnswerAbandon = 13;

class EditorWindow : public TWindow {
 public:
  // startLine: the line (from 1) the cursor starts on in message mode; the notepad's
  // is after its new stamp.
  EditorWindow(const std::string& fileName, const std::string& title, bool notepadMode,
               AreaContext* context, int32_t startLine);
  ~EditorWindow() override;

  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void SizeLimits(TPoint& min, TPoint& max) override;

  // Writes the text to FileName (LF line ends; 8Dh as "H" in message mode); 0 or the
  // DOS code. A failed write leaves the old file whole.
  [[nodiscard]] int SaveToFile();
  // cmSaveAs: the file dialog, the question for an existing file, the write; true when
  // written. A failed write is reported in a box.
  bool SaveAs();
  // The end of message editing: the text written to the exchange file (on failure a
  // box, and editing goes on), the header copied back, the reader re-created with the
  // answer, this window disposed.
  void FinishEdit(uint16_t answer);
  // cmQuit in the view (Esc, "$EXIT", cmSave, the close box, the application's quit).
  void EndEditing();
  // cmAutosaveTick: when the timer has run out, the text goes to this slot's file.
  void Autosave();
  // Shows or hides the header panel; the text and its scroll bar give or take its rows.
  void ShowHeaderView(bool show);

  OptionMenuBar* MenuBar = nullptr;
  EditorView* Editor = nullptr;
  EditorIndicator* Indicator = nullptr;
  MsgHeaderView* HeaderView = nullptr;
  TScrollBar* VScrollBar = nullptr;
  bool NotepadMode = false;
  AreaContext* Context = nullptr;
  TimerRec AutosaveTimer;
  // The autosave file of this window's slot ("" for the notepad).
  std::string AutosaveName;

 private:
  void BuildMenuBar();
  void BuildViews(int32_t topRow);
  // Reads the file (or the autosave file the user takes) into the view.
  void Load(const std::string& fileName, int32_t startLine, int32_t topLine);
  // The notepad file with a new stamp and an empty line appended; its line count before.
  int32_t StampNotepad(const std::string& fileName);
  void UpdateToggleTexts();
  void Toggle(uint16_t command);
  void ShowWriteError(const std::string& name, int code);
  bool closing_ = false;
  bool autosaveErrorShown_ = false;
  // An autosave file of another slot that was loaded: erased once its text is in the
  // exchange file.
  std::string loadedAutosave_;
  EditorTools* tools_ = nullptr;
};

// Opens the message editor on the exchange file of the context's area at startLine and
// disposes the area's reader: the hand-over at the end of composing.
EditorWindow* OpenMessageEditor(AreaContext& context, int32_t startLine);
// Makes OpenMessageEditor the hand-over at the end of composing (at start).
void InstallEditorWindow();
// cmScriblet: the notepad, at most one; a second command brings the open one forward.
void OpenNotepad();
// The open notepad window, nullptr when none.
EditorWindow*& ScribletWindow();

}  // namespace velmora
