// EditorText: the text being written in the editor, without any view. It holds the
// lines, the cursor, the marked block and the modes, and changes the text only through
// its operations: typing with word wrap and edit completion, splitting and joining
// lines with the FidoNet quote rules, deleting characters, words and lines, tabs, the
// block operations, search and replace, paragraph formatting and box drawing. Every
// change of a line goes through one of three primitives that record it for undo, so
// every operation can be undone and an undo gives back the text exactly as it was.
// EditorView (editor_view.h) turns keys and commands into these calls.
//
//   EditorText t;                  // one empty line, cursor at (0, 1)
//   t.Settings.RightMargin = 40;
//   for (char c : std::string("Hello world")) t.TypeChar(c);
//   t.Undo();                      // the whole run of typing goes at once
//
// Positions: CurLine counts from 1, CurCol is the byte column from 0 (0..255); the
// cursor may stand right of its line's end, and editing there pads the line with
// blanks first. No line is ever longer than kMaxLineLength bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/textlines.h"
#include "writer/editor/editor_settings.h"
#include "writer/editor/undo_list.h"

namespace velmora {

// The longest line the editor holds, and the longest a typed character may extend.
inline constexpr int32_t kMaxLineLength = 255;
inline constexpr int32_t kTypingLimit = 253;
// The highest cursor column.
inline constexpr int32_t kMaxCursorCol = 255;
// The delete-line stack keeps this many lines.
inline constexpr int32_t kDeletedLinesMax = 1000;

// Update flags the operations give back to the view.
inline constexpr int kUpdateCursor = 0x01;  // cursor, scroll bars and indicator only
inline constexpr int kUpdateLine = 0x02;    // redraw the cursor line
inline constexpr int kUpdateAll = 0x04;     // redraw the whole view
inline constexpr int kUpdateModified = 0x08;
inline constexpr int kUpdateCentre = 0x10;  // a cursor off screen lands in the middle

// A position of the block: byte column from 0 and line from 1; -1 in both for none.
struct TextPos {
  int32_t Col = -1;
  int32_t Line = -1;
  bool operator==(const TextPos&) const = default;
};
// Order in the text: by line, then by column.
bool PosBefore(TextPos a, TextPos b);

// Results of a paste or an insertion of text.
enum class PasteResult {
  kPasted,
  kNothing,   // the text was empty
  kTooLong,   // a line would pass kMaxLineLength: nothing was changed
};

// Directions of box drawing and of the cursor keys that draw.
enum class BoxDirection { kUp = 1, kRight = 2, kDown = 3, kLeft = 4 };

// One occurrence found by the search.
struct FindHit {
  int32_t Line = 0;
  int32_t Col = 0;
  int32_t Length = 0;
};

class EditorText {
 public:
  EditorText();
  EditorText(const EditorText&) = delete;
  EditorText& operator=(const EditorText&) = delete;

  // ---- The text ----------------------------------------------------------------------
  const TextLineCollection& Text() const { return text_; }
  int32_t LineCount() const { return text_.Count(); }
  // Line N (from 1); the empty line outside the text.
  const std::string& LineAt(int32_t n) const;
  // Replaces the whole text (one empty line for none); the undo list is emptied, the
  // cursor goes to (0, 1), no block, Modified false.
  void SetLines(const std::vector<std::string>& lines);
  std::vector<std::string> Lines() const;
  // Command 30: the text and the undo list are emptied, one empty line remains.
  void Clear();

  // ---- State (the fields the editing operations read and change) ---------------------
  int32_t CurCol = 0;
  int32_t CurLine = 1;
  TextPos BlockStart;
  TextPos BlockEnd;
  bool ColumnBlock = false;
  bool Overwrite = false;
  bool Modified = false;
  uint8_t LastUndoKind = kUndoNone;
  TextLineCollection DeletedLines{10, 10};
  EditorSettings Settings;

  const UndoList& Undos() const { return undo_; }
  // Called when a new user action begins, before it changes anything (not for an edit
  // that goes on with a run of typing); for tests that follow the actions.
  std::function<void()> OnActionStart;

  // ---- Typing, lines and undo (editor_typing.cpp, editor_lines.cpp) -----------------
  int TypeChar(char c);
  int SplitLine();
  int DeleteChar();
  int Backspace();
  int DeleteWordLeft();
  int InsertTab();
  int DeleteLine();
  int DuplicateLine();
  int RestoreDeletedLine();
  int DeleteQuoteBlock();
  // Takes back the newest user action; false when the list is empty.
  bool Undo();
  // Ends a run of typing or deleting (a cursor move, a mouse press): the next edit
  // starts a record of its own.
  void EndUndoRun() { LastUndoKind = kUndoNone; }

  // ---- The block (editor_block.cpp) -------------------------------------------------
  bool HasBlock() const;
  void ClearBlock();
  // The two ends put in order: a stream block by line, then column; a column block
  // its lines and its columns separately.
  std::pair<TextPos, TextPos> OrderedBlock() const;
  void OrderBlock();
  // The block as text: lines separated by CR LF; a column block has every row padded
  // to the block width and followed by CR LF.
  std::string BlockText() const;
  // Clipboard text inserted at the cursor (cmPaste): CR and 00h bytes dropped, LF ends
  // a line, a piece of 254 characters ends there; as a column block when ColumnBlock is
  // set, else as a stream whose long lines are broken at a blank before column 79. The
  // inserted text becomes the block.
  PasteResult PasteText(std::string_view clipboard);
  // Removes the block text (cmClear, the second half of cmCut); with move_cursor the
  // cursor goes to the block start and the block is cleared.
  bool DeleteBlock(bool move_cursor);
  // The block moved to the cursor, or a copy of it put there (cmMoveBlock,
  // cmCopyBlock); the moved or copied text becomes the block.
  PasteResult MoveBlock();
  PasteResult CopyBlockToCursor();
  bool UpperBlock();
  bool LowerBlock();
  bool IndentBlock();
  bool UnindentBlock();
  // Command 792 with E (to_latin) or R: the block, or the text typed since the last
  // character of the target alphabet, recoded through the keyboard-layout pairs.
  bool ConvertLayout(bool to_latin);
  // Ctrl+[ and Ctrl+]: the word at the cursor (or with whole_line the cursor line)
  // upper- or lower-cased.
  bool CaseAtCursor(bool upper, bool whole_line);

  // ---- Inserts (editor_inserts.cpp) --------------------------------------------------
  // Text of an edit macro at the cursor, as one action of its own: the cursor line is
  // padded with blanks to the cursor column, the text goes in there, the cursor moves
  // behind it, and block ends right of the cursor on its line move along. Neither wrap
  // nor completion apply. False, and nothing changes, when the line would pass
  // kMaxLineLength.
  bool TypeText(std::string_view s);
  // The date or time text at the cursor column, or directly after the line's last
  // character when the line is shorter; the cursor stays. False as for TypeText.
  bool InsertAtCursor(std::string_view s);

  // ---- Search (editor_find.cpp) ------------------------------------------------------
  // The search of FindInText without moving anything. `start` is the first line; on it
  // a forward search takes occurrences that start at `bound` or right of it, a
  // backward one those that end (one past their last character) at `bound` or left of
  // it. Search options as in editor_find.h.
  std::optional<FindHit> Find(uint32_t options, std::string_view s, int32_t start,
                              int32_t bound) const;
  // The search from the cursor or from the text's end as the options say; a hit
  // becomes the cursor (behind it) and the block.
  bool FindInText(uint32_t options, std::string_view s);
  // Replaces a hit by `replacement`; false (and nothing changes) when the line would
  // pass kMaxLineLength. The cursor stands behind the new text, which is the block.
  bool ReplaceHit(const FindHit& hit, std::string_view replacement);

  // ---- Formatting and drawing (paragraph_format.cpp, box_drawing.cpp) ----------------
  // Commands 240..243: the block's whole lines refilled as one paragraph (the modes of
  // paragraph_format.h) between the margins of Settings.
  bool FormatBlock(int mode);
  // Draws at the cursor with the box style (1 single, 2 double) and then moves it.
  int DrawBox(BoxDirection direction, int style);
  // Moves the cursor one line down; at the last line a line is added when `add_line`.
  void CursorDownAdding();

 private:
  // Change primitives: every change of the text goes through these (line numbers from 1).
  void SetLine(int32_t n, std::string s);
  void InsertLine(int32_t n, std::string s);
  void RemoveLine(int32_t n);
  // Starts the record of a new user action, or goes on with the newest one when Kind
  // merges with it (a run of typing or deleting).
  void BeginRecord(uint8_t kind);
  // Puts the record of the running action into the list (at its first change).
  void OpenRecord();
  // Undoes the newest record: its lines and the cursor before it.
  void RevertNewest();
  // Takes back what the running action changed (an action that could not finish).
  void AbandonAction();

  // The line with trailing blanks removed and padded with blanks to `col`.
  std::string WorkLine(int32_t n, int32_t col) const;
  void ClampCursor();

  // Typing helpers.
  void ApplyEditCompletion();
  bool WordWrap();
  void WrapLineOnce(int32_t n, const Margins& m);
  bool JoinLines(int32_t upper, std::string head);

  // Block helpers.
  void ShiftBlockForSplit();
  void ShiftBlockCols(int32_t line, int32_t from_col, bool inclusive, int32_t delta);
  void ShiftBlockLines(int32_t from_line, int32_t delta);
  void BlockLinesRemoved(int32_t first, int32_t count);
  bool DeleteBlockText(bool* joined);
  PasteResult InsertExact(std::string_view text, bool column);
  PasteResult InsertColumn(const std::vector<std::string>& rows);
  PasteResult InsertStream(const std::vector<std::string>& lines, bool break_long);
  template <class Fn>
  bool ChangeBlockChars(Fn map);

  TextLineCollection text_{30, 30};
  UndoList undo_;
  // The newest record takes the changes (false: the next change opens a new record).
  bool record_open_ = false;
  UndoRecord pending_;
  bool pending_valid_ = false;
};

}  // namespace velmora
