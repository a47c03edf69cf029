// ReaderWindow: one message of an open area at a time, its header panel above its text,
// with the reader's menu bar; the keys and commands that move through the area, mark,
// delete, toggle kludges and emphasis, recount, and add twits. It keeps the area's
// counters (UnreadCount = messages after the shown one) and the lastread pointer equal to
// the shown message after every move.
//
//   deskTop->Insert(new ReaderWindow(ctx, kReaderShowCurrent));
#pragma once

#include <cstdint>

#include "tv/window.h"

namespace velmora {

struct AreaContext;
class MsgBase;
class MsgHeaderPanel;
class MsgScrollBar;
class MsgTextView;
class TMenuBar;
class TextLineCollection;

inline constexpr int kReaderShowCurrent = 0;
inline constexpr int kReaderRebuildEdited = 12;
inline constexpr int kReaderEditorNo = 13;

// Interface: the menu bar shows only while its menu runs (the header moves up a row).
inline constexpr uint32_t kInterfaceHiddenReaderBar = 0x02;
inline constexpr uint32_t kInterfaceReaderBarState = 0x40;
inline constexpr uint32_t kInterfaceRememberViewerPos = 0x200;
// ViewerOptions: Esc and the end of the area go on to the next unread area; the end of
// the area asks with a menu.
inline constexpr uint32_t kViewerNextUnreadArea = 0x10;
inline constexpr uint32_t kViewerEndMenu = 0x20;
// SoundOptions: the end-of-area tone.
inline constexpr uint32_t kSoundEndOfArea = 0x10;
// MsgOptions: closing the reader returns to the message list.
inline constexpr uint32_t kMsgOptionsReturnToList = 0x02;

class ReaderWindow : public TWindow {
 public:
  ReaderWindow(AreaContext& context, int mode);
  ~ReaderWindow() override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void SizeLimits(TPoint& min, TPoint& max) override;
  // After a load: the text view to the top with its limits, the header shown, the fields.
  void ShowLoaded();

  uint8_t AnswerElsewhere = 0;
  MsgBase* Base;
  TextLineCollection* Lines;
  AreaContext& Context;
  TMenuBar* MenuBar = nullptr;
  MsgTextView* TextView = nullptr;
  MsgHeaderPanel* HeaderPanel = nullptr;
  MsgScrollBar* ScrollBar = nullptr;
  uint8_t EndShown = 0;

  // The move tail: load (mark read, sound), redraw, lastread := the shown message.
  void MoveTail();
  // The steps of the keys, public for the tests that drive the reader directly.
  void StepForward();
  void StepBack();
  void GoFirst();
  void GoLast();
  void Recount();
  // Del: the menu (marked or shown) when messages are marked, else the shown one.
  void DeleteKey();
  // The shown message, after a Yes when confirm is set.
  void DeleteCurrent(bool confirm);
  void DeleteMarked();
  void ToggleMark();
  // Search (ask: with the dialog) and the found text scrolled to and highlighted once.
  void Search(bool ask);

 private:
  // Message-list, thread, search and go-to commands and keys (reader_list.cpp).
  bool HandleListCommand(uint16_t command);
  bool HandleListKey(uint16_t key);
  bool MoveThroughList(uint16_t key);
  void GoLinked(bool reply);
  void GotoAsked();
  void SubjectOrder();
  void HighlightFound();
  void SyncListMark();
  void RedrawList();
  void RefillList();
  bool searchAskFirst_ = true;
  bool HandleKey(uint16_t key);
  bool HandleCommand(TEvent& event);
  void EndOfArea();
  void Close(bool nextUnread);
  bool ConfirmDeleteShown();
  void OnFocus();
  void AddTwit(uint16_t command);
  void GoToOrdinal(int32_t ordinal);
  void WriteLastRead();
  void RebuildEdited();
  // The counters of a recount last sent on focus, so that a base whose stored count stays
  // wrong gets one recount per change, not one per focus.
  int32_t focusRecountTotal_ = -1;
  int32_t focusRecountShown_ = -1;
  bool closing_ = false;
};

// When the reader closes: back to the message list (made when missing) with MsgOptions
// bit 2, else the list goes too. True when the context was taken care of (it lives on
// in the list, or the list's going closed it).
bool ReturnToMsgList(AreaContext& ctx);

// Installs the reader as the viewer OpenArea opens, the twit list reading at start and
// the reader test of the shell.
void InstallReader();

}  // namespace velmora
