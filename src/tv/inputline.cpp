// TInputLine: drawing, keys, mouse selection, the validator hook and the data record.
#include "tv/inputline.h"

#include <algorithm>
#include <cstring>

#include "tv/control_keys.h"
#include "tv/edit_hooks.h"
#include "tv/view_stream.h"

namespace velmora {

namespace {

// Passive, active, selected text, arrows.
const TPalette kInputLinePalette("\x13\x13\x14\x15", 4);
constexpr char kLeftArrow = '\x11', kRightArrow = '\x10';
constexpr uint8_t kCtrlY = 0x19;  // clears the whole line
constexpr uint16_t kCtrlP = 0x1910;  // the character picker
// The counted string of the data record holds at most this many characters.
constexpr int kMaxInputLen = 255;

// These are the keys that extend the selection when Shift is held; other keys drop it.
bool IsPadKey(uint16_t keyCode) {
  return keyCode == kbHome || keyCode == kbLeft || keyCode == kbRight || keyCode == kbEnd;
}

}  // namespace

// The length limit is clamped to 0..255 because the data record keeps the length in one byte. The
// line owns the validator; a null one means that any text is accepted.
TInputLine::TInputLine(const TRect& bounds, int aMaxLen, TValidator* aValidator)
    : TView(bounds), maxLen(std::clamp(aMaxLen, 0, kMaxInputLen)), validator(aValidator) {
  state |= sfCursorVis;
  options |= ofSelectable | ofFirstClick;
}

const TPalette* TInputLine::GetPalette() const { return &kInputLinePalette; }

bool TInputLine::CanScroll(int delta) const {
  if (delta < 0) return firstPos > 0;
  if (delta > 0) return Len() - firstPos + 2 > size.x;
  return false;
}

void TInputLine::Draw() {
  uint8_t color = static_cast<uint8_t>(GetColor((state & sfFocused) ? 2 : 1));
  TDrawBuffer b;
  b.MoveChar(0, ' ', color, size.x);
  // The test keeps substr from being given a start beyond the text, which would throw.
  if (firstPos < Len()) b.MoveStr(1, std::string_view(data).substr(firstPos, std::max(size.x - 2, 0)), color);
  if (CanScroll(1)) b.MoveChar(size.x - 1, kRightArrow, static_cast<uint8_t>(GetColor(4)), 1);
  if (state & sfSelected) {
    if (CanScroll(-1)) b.MoveChar(0, kLeftArrow, static_cast<uint8_t>(GetColor(4)), 1);
    // Selection bounds are cut to the visible part. With firstPos 3, selection 2 to 8 and width
    // 20, l is 0 and r is 5, so columns 1 to 5 are recoloured and their text stays.
    int l = std::max(selStart - firstPos, 0);
    int r = std::min(selEnd - firstPos, size.x - 2);
    if (l < r) b.MoveChar(l + 1, 0, static_cast<uint8_t>(GetColor(3)), r - l);
  }
  WriteLine(0, 0, size.x, size.y, b);
  SetCursor(curPos - firstPos + 1, 0);
}

void TInputLine::SelectAll(bool enable) {
  selStart = 0;
  curPos = selEnd = enable ? Len() : 0;
  // Scrolls so that the end is in view: 30 characters in a width of 20 give firstPos 12 and put
  // the cursor in column 19, the last one.
  firstPos = std::max(0, curPos - size.x + 2);
  // The anchor at 0 lets Shift+Left right after SelectAll shrink the selection from its end.
  anchor_ = 0;
  DrawView();
}

void TInputLine::SetState(uint16_t aState, bool enable) {
  TView::SetState(aState, enable);
  // The comparison is exact, so a call that combines several state bits does not change the
  // selection.
  if (aState == sfSelected || (aState == sfActive && (state & sfSelected)))
    SelectAll(enable);
  else if (aState == sfFocused)
    DrawView();
}

void TInputLine::DeleteSelect() {
  // selStart and selEnd are left as they were, so the caller must reset them before calling again,
  // or more text would be erased.
  if (selStart < selEnd) {
    data.erase(selStart, selEnd - selStart);
    curPos = selStart;
  }
}

void TInputLine::SaveState() { saved_ = {data, curPos, firstPos, selStart, selEnd}; }

void TInputLine::RestoreState() {
  data = saved_.data;
  curPos = saved_.curPos;
  firstPos = saved_.firstPos;
  selStart = saved_.selStart;
  selEnd = saved_.selEnd;
}

// Callers must have called SaveState before their change, because a refusal rolls back to that
// copy. The validator works on its own copy of the text and may extend it, unless noAutoFill is
// set.
bool TInputLine::CheckValid(bool noAutoFill) {
  if (!validator) return true;
  int oldLen = Len();
  std::string newData = data;
  if (!validator->IsValidInput(newData, noAutoFill)) {
    RestoreState();
    return false;
  }
  if (static_cast<int>(newData.size()) > maxLen) newData.resize(maxLen);
  data = newData;
  // If the cursor stood at the end and the validator added text, it moves to the new end, so
  // typing goes on after the filled-in part.
  if (curPos >= oldLen && Len() > oldLen) curPos = Len();
  return true;
}

bool TInputLine::InsertText(std::string_view s) {
  // Saved once for the whole text: if the third of five characters is refused, the first two are
  // taken back as well.
  SaveState();
  for (char c : s) {
    if (static_cast<unsigned char>(c) < ' ') continue;
    DeleteSelect();
    // Makes DeleteSelect do nothing for the following characters, so only the first one replaces
    // the selection.
    selStart = selEnd = 0;
    // In overwrite mode the character under the cursor goes first, so a full line still has room
    // for the new one.
    if ((state & sfCursorIns) && curPos < Len()) data.erase(curPos, 1);
    if (!CheckValid(true)) return false;
    // In a full line the character is dropped, but the call still counts as a success.
    if (Len() < maxLen) {
      if (firstPos > curPos) firstPos = curPos;
      data.insert(static_cast<size_t>(curPos), 1, c);
      ++curPos;
    }
    if (!CheckValid(false)) return false;
  }
  return true;
}

int TInputLine::MouseDelta(const TEvent& event) const {
  TPoint mouse = MakeLocal(event.mouse.where);
  if (mouse.x <= 0) return -1;
  if (mouse.x >= size.x - 1) return 1;
  return 0;
}

int TInputLine::MousePos(const TEvent& event) const {
  TPoint mouse = MakeLocal(event.mouse.where);
  // Column 1 shows the character at firstPos: column 5 with firstPos 3 gives position 7. Clicks
  // beyond the text land at its end.
  int pos = std::max(mouse.x, 1) + firstPos - 1;
  return std::clamp(pos, 0, Len());
}

void TInputLine::AdjustSelectBlock() {
  selStart = std::min(curPos, anchor_);
  selEnd = std::max(curPos, anchor_);
}

void TInputLine::HandleMouse(TEvent& event) {
  int delta = MouseDelta(event);
  // A click inside the text has delta 0, for which CanScroll is false, so it goes on to the
  // double-click and drag cases. The test is repeated inside the loop because scrolling may reach
  // the end while the button is held.
  if (CanScroll(delta)) {
    do {
      if (CanScroll(delta)) {
        firstPos += delta;
        DrawView();
      }
    } while (MouseEvent(event, evMouseAuto));
  } else if (event.mouse.doubleClick) {
    SelectAll(true);
  } else {
    anchor_ = MousePos(event);
    do {
      // Auto events scroll even if the mouse stands still on an edge, so a drag can select text
      // that is out of view.
      if (event.what == evMouseAuto) {
        delta = MouseDelta(event);
        if (CanScroll(delta)) firstPos += delta;
      }
      curPos = MousePos(event);
      AdjustSelectBlock();
      DrawView();
    } while (MouseEvent(event, evMouseMove | evMouseAuto));
  }
  ClearEvent(event);
}

// The classic keys; false for a key the line does not take.
bool TInputLine::HandleKey(TEvent& event) {
  SaveState();
  uint16_t key = CtrlToArrow(event.keyDown.keyCode);
  bool extend = IsPadKey(key) && (event.keyDown.modifiers & kbShift);
  if (extend) {
    // The anchor is fixed at the cursor before the first shifted move and kept for the next ones.
    // From position 4, Shift+Right twice leaves the anchor at 4 and the cursor at 6, and AfterKey
    // selects 4 to 6.
    if (anchor_ < 0) anchor_ = curPos;
  } else {
    anchor_ = -1;
  }
  switch (key) {
    case kbLeft: if (curPos > 0) --curPos; break;
    case kbRight: if (curPos < Len()) ++curPos; break;
    case kbHome: curPos = 0; break;
    case kbEnd: curPos = Len(); break;
    case kbBack:
      if (selStart < selEnd) {
        DeleteSelect();
      } else if (curPos > 0) {
        data.erase(static_cast<size_t>(curPos - 1), 1);
        --curPos;
        // Scrolling back by one along with the cursor keeps it in the same screen column.
        if (firstPos > 0) --firstPos;
      }
      CheckValid(true);
      break;
    case kbDel:
      // Without a selection, Del marks the one character under the cursor and lets DeleteSelect
      // remove it.
      if (selStart == selEnd && curPos < Len()) {
        selStart = curPos;
        selEnd = curPos + 1;
      }
      DeleteSelect();
      CheckValid(true);
      break;
    case kbIns: SetState(sfCursorIns, !(state & sfCursorIns)); break;
    default: {
      // The code is unsigned, so characters above 127 are also taken as text.
      uint8_t ch = event.keyDown.charScan.charCode;
      if (ch >= ' ') {
        InsertText(std::string(1, static_cast<char>(ch)));
      } else if (ch == kCtrlY) {
        data.clear();
        curPos = 0;
      } else {
        return false;
      }
    }
  }
  return true;
}

void TInputLine::Paste(std::string text) {
  if (text.size() > kMaxClipboardPaste) text.resize(kMaxClipboardPaste);
  DeleteSelect();
  data.insert(static_cast<size_t>(curPos), text);
  // The cut falls on the end of the text, not on the pasted part. With maxLen 10, pasting XYZW at
  // position 2 of abcdefgh gives abXYZWcdef with 2 to 6 selected.
  if (Len() > maxLen) data.resize(static_cast<size_t>(maxLen));
  selStart = curPos;
  selEnd = std::min(curPos + static_cast<int>(text.size()), Len());
  anchor_ = -1;
  if (firstPos > curPos) firstPos = curPos;
  DrawView();
}

// Returning true tells HandleEvent to stop, not that the event was consumed; false passes the key
// on to HandleKey.
bool TInputLine::HandleEditKey(TEvent& event) {
  const TEditHooks& hooks = EditHooks();
  bool selected = selStart < selEnd;
  switch (event.keyDown.keyCode) {
    case kbCtrlIns:
      if (selected && hooks.clipboardCopy) hooks.clipboardCopy(data.substr(selStart, selEnd - selStart));
      return true;  // left for the owner either way
    case kbShiftIns: {
      std::string text = hooks.clipboardPaste ? hooks.clipboardPaste() : std::string();
      if (text.empty()) return true;  // nothing to paste: left unconsumed
      Paste(std::move(text));
      ClearEvent(event);
      return true;
    }
    case kbShiftDel:
      if (selected && hooks.clipboardCopy) hooks.clipboardCopy(data.substr(selStart, selEnd - selStart));
      // HandleKey then removes the selection just copied. With nothing selected it deletes the
      // character under the cursor, as Del does.
      event.keyDown.keyCode = kbDel;  // then the ordinary Del
      event.keyDown.modifiers &= ~kbShift;
      return false;
    case kCtrlP: {
      std::optional<char> c = hooks.pickChar ? hooks.pickChar() : std::nullopt;
      if (c) InsertText(std::string(1, *c));
      anchor_ = -1;
      // Must be called here, since HandleEvent skips its own AfterKey when this method returns
      // true.
      AfterKey();
      ClearEvent(event);
      return true;
    }
    default:
      return false;
  }
}

void TInputLine::AfterKey() {
  if (anchor_ >= 0) {
    AdjustSelectBlock();
  } else {
    selStart = selEnd = 0;
  }
  if (firstPos > curPos) firstPos = curPos;
  // The cursor may reach the last column but not pass it: with width 10 and position 12, firstPos
  // becomes at least 4 and the cursor column is 9.
  firstPos = std::max(firstPos, curPos - size.x + 2);
  DrawView();
}

void TInputLine::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (!(state & sfSelected)) return;
  if (event.what == evMouseDown) {
    HandleMouse(event);
  } else if (event.what == evKeyDown) {
    // Keys are offered in this order, so an extra or clipboard key never reaches HandleKey unless
    // both earlier steps return false.
    if (HandleExtraKey(event) || HandleEditKey(event)) return;
    if (!HandleKey(event)) return;
    AfterKey();
    ClearEvent(event);
  } else if (event.what == evPaste) {
    // A terminal paste is typed in: its first line, control characters dropped.
    std::string text = event.pasteText.substr(0, event.pasteText.find_first_of("\r\n"));
    // The result is not needed: after a refusal the old text is back, and the event is consumed
    // either way.
    InsertText(text);
    anchor_ = -1;
    AfterKey();
    ClearEvent(event);
  }
}

bool TInputLine::Valid(uint16_t command) {
  if (!validator) return true;
  // cmValid asks only for the validator's own status and ignores the text. cmCancel passes without
  // a check, so a dialog can be left with unfinished input.
  if (command == cmValid) return validator->status == vsOk;
  if (command != cmCancel && !validator->Validate(data)) {
    Select();
    return false;
  }
  return true;
}

size_t TInputLine::DataSize() {
  if (validator && (validator->options & voTransfer)) {
    // A result of 0 means that the validator does not transfer this value; then the counted string
    // is used. GetData and SetData follow the same rule, which keeps the sizes in step.
    size_t n = validator->Transfer(data, nullptr, TVTransfer::kDataSize);
    if (n != 0) return n;
  }
  return static_cast<size_t>(maxLen) + 1;
}

void TInputLine::GetData(void* rec) {
  if (validator && (validator->options & voTransfer) &&
      validator->Transfer(data, rec, TVTransfer::kGetData) != 0)
    return;
  auto* out = static_cast<unsigned char*>(rec);
  // Clears the unused tail, so the record holds no leftover bytes. With maxLen 5 the text abc
  // gives 3, a, b, c, 0, 0.
  std::memset(out, 0, static_cast<size_t>(maxLen) + 1);
  size_t n = std::min(data.size(), static_cast<size_t>(maxLen));
  out[0] = static_cast<unsigned char>(n);
  std::memcpy(out + 1, data.data(), n);
}

void TInputLine::SetData(const void* rec) {
  if (!(validator && (validator->options & voTransfer) &&
        validator->Transfer(data, const_cast<void*>(rec), TVTransfer::kSetData) != 0)) {
    const auto* in = static_cast<const unsigned char*>(rec);
    // A length byte above maxLen is cut, so no more than the maxLen + 1 bytes of the record are
    // read.
    size_t n = std::min<size_t>(in[0], static_cast<size_t>(maxLen));
    data.assign(reinterpret_cast<const char*>(in + 1), n);
  }
  SelectAll(true);
}

void TInputLine::Store(TStream& s) const {
  StoreViewFields(s, *this);
  s.WriteI32(maxLen);
  s.WriteStr(data);
  s.WriteI32(curPos);
  s.WriteI32(firstPos);
  s.WriteI32(selStart);
  s.WriteI32(selEnd);
  // A validator that is not streamable is left out; it is set again in code.
  const TValidator* v = validator.get();
  // Something is written even without a streamable validator, because Load expects an object or
  // null at this place.
  s.Put(v != nullptr && v->StreamType() != 0 ? v : nullptr);
}

void TInputLine::Load(TStream& s) {
  LoadViewFields(s, *this);
  maxLen = s.ReadI32();
  data = s.ReadStr();
  curPos = s.ReadI32();
  firstPos = s.ReadI32();
  selStart = s.ReadI32();
  selEnd = s.ReadI32();
  validator.reset(s.Get<TValidator>());
  int len = Len();
  if (maxLen < 0 || maxLen > kMaxInputLen || len > maxLen) {
    s.Corrupt();
    // The fields are put back in range after the stream is marked corrupt, so the object still
    // keeps its length between 0 and maxLen.
    maxLen = std::clamp(maxLen, 0, kMaxInputLen);
    data.resize(std::min(len, maxLen));
  }
  // Positions are only a display state: keep them within the text.
  curPos = std::clamp(curPos, 0, Len());
  firstPos = std::clamp(firstPos, 0, Len());
  selStart = std::clamp(selStart, 0, Len());
  // The lower bound is selStart, so the selection cannot end before it begins.
  selEnd = std::clamp(selEnd, selStart, Len());
}

TObject* TInputLine::Build(TStream& s) {
  auto* l = new TInputLine(TRect(), 0);
  l->Load(s);
  return l;
}

}  // namespace velmora
