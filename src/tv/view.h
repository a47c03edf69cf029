// TView: the base of every visible thing of the UI library. A view has bounds within
// its owner group, state and option flags, a palette mapped through the owner chain,
// and draws itself into the screen buffer through the Write* calls, which clip against
// the views in front of it and the owners' clip rectangles.
#pragma once

#include <cstdint>
#include <string_view>

#include "tv/base/object.h"
#include "tv/base/stream.h"
#include "tv/base/stream_types.h"
#include "tv/commands.h"
#include "tv/commandset.h"
#include "tv/drawbuffer.h"
#include "tv/event.h"
#include "tv/geometry.h"
#include "tv/keys.h"
#include "tv/palette.h"
#include "tv/screen.h"

namespace velmora {

class TGroup;

// State flags. Bits above 800h are left to the program (its menus use 1000h-4000h).
inline constexpr uint16_t sfVisible = 0x0001;
inline constexpr uint16_t sfCursorVis = 0x0002;
inline constexpr uint16_t sfCursorIns = 0x0004;
inline constexpr uint16_t sfShadow = 0x0008;
inline constexpr uint16_t sfActive = 0x0010;
inline constexpr uint16_t sfSelected = 0x0020;
inline constexpr uint16_t sfFocused = 0x0040;
inline constexpr uint16_t sfDragging = 0x0080;
inline constexpr uint16_t sfDisabled = 0x0100;
inline constexpr uint16_t sfModal = 0x0200;
inline constexpr uint16_t sfDefault = 0x0400;
inline constexpr uint16_t sfExposed = 0x0800;

// Options. 800h, 1000h and 2000h are left to the program (its list boxes use them).
inline constexpr uint16_t ofSelectable = 0x0001;
inline constexpr uint16_t ofTopSelect = 0x0002;
inline constexpr uint16_t ofFirstClick = 0x0004;
inline constexpr uint16_t ofFramed = 0x0008;
inline constexpr uint16_t ofPreProcess = 0x0010;
inline constexpr uint16_t ofPostProcess = 0x0020;
inline constexpr uint16_t ofBuffered = 0x0040;
inline constexpr uint16_t ofTileable = 0x0080;
inline constexpr uint16_t ofCenterX = 0x0100;
inline constexpr uint16_t ofCenterY = 0x0200;
inline constexpr uint16_t ofCentered = 0x0300;
inline constexpr uint16_t ofValidate = 0x0400;

// Grow modes: which edges follow the owner when it changes size.
inline constexpr uint8_t gfGrowLoX = 0x01;
inline constexpr uint8_t gfGrowLoY = 0x02;
inline constexpr uint8_t gfGrowHiX = 0x04;
inline constexpr uint8_t gfGrowHiY = 0x08;
inline constexpr uint8_t gfGrowAll = 0x0F;
inline constexpr uint8_t gfGrowRel = 0x10;

// Drag modes.
inline constexpr uint8_t dmDragMove = 0x01;
inline constexpr uint8_t dmDragGrow = 0x02;
inline constexpr uint8_t dmLimitLoX = 0x10;
inline constexpr uint8_t dmLimitLoY = 0x20;
inline constexpr uint8_t dmLimitHiX = 0x40;
inline constexpr uint8_t dmLimitHiY = 0x80;
inline constexpr uint8_t dmLimitAll = 0xF0;

// ---- Streaming of views ------------------------------------------------------------
//
// Every view class stores its base's fields first and then its own, and loads them in
// the same order through a Load constructor taking the stream. A derived control adds
// its fields like this (and registers Build under its number, see RegisterViewTypes):
//
//   class TKnob : public TView {
//    public:
//     explicit TKnob(TStream& s) : TView(s) {       // the view's fields are read first
//       title = s.ReadStr();
//       value = s.ReadI32();
//       if (value < 0) s.Corrupt();                   // check what was read
//       s.GetPeerRef(link);                           // a sibling, filled in by the owner
//     }
//     uint32_t StreamType() const override { return kKnobType; }
//     void Store(TStream& s) const override {
//       TView::Store(s);                              // base first, same order as Load
//       s.WriteStr(title);
//       s.WriteI32(value);
//       s.PutPeerRef(link);
//     }
//     static TObject* Build(TStream& s) { return new TKnob(s); }
//     std::string title; int32_t value = 0; TView* link = nullptr;
//   };
//   if (!RegisterType(kKnobType, "TKnob", &TKnob::Build)) ...
//   std::unique_ptr<TKnob> k(stream.Get<TKnob>());  // nullptr and Status() on failure
//
// A Load constructor only reads and checks; it never draws and never touches the owner
// chain. When the stream fails the object is discarded by Get, so the destructor must
// cope with a half-read object (pointers still nullptr). Peer references are to views
// of the same group (siblings); a group's own subviews are referenced with
// TGroup::PutSubViewPtr/GetSubViewPtr.
//
// Stored form of TView (all little-endian):
//   origin, size, cursor   3 x (32-bit x, 32-bit y), signed; size not negative
//   growMode, dragMode     1 byte each
//   helpCtx, state, options, eventMask   16 bits each
// A coordinate outside -kMaxViewCoord..kMaxViewCoord (or a negative size) is corrupt.
// The state bits that describe a live place in an owner chain (kRunningState) are
// dropped on loading: a loaded view starts detached, as one just removed from a group.
inline constexpr int kMaxViewCoord = 32767;
inline constexpr uint16_t kRunningState =
    sfActive | sfSelected | sfFocused | sfDragging | sfModal | sfExposed;

// Points and rectangles in the stored form above; reading one out of range marks the
// stream corrupt and yields (0,0).
void StorePoint(TStream& s, TPoint p);
TPoint LoadPoint(TStream& s);
void StoreRect(TStream& s, const TRect& r);
TRect LoadRect(TStream& s);

// Registers the stream types of the view classes here: TView, TFrame, TScrollBar,
// TScroller, TGroup, TWindow, TBackground, TDesktop. Safe to call more than once.
void RegisterViewTypes();

class TView : public TObject {
 public:
  explicit TView(const TRect& bounds);
  // Load constructor (see "Streaming of views" above).
  explicit TView(TStream& s);
  ~TView() override;
  TView(const TView&) = delete;
  TView& operator=(const TView&) = delete;

  // Geometry.
  TRect GetBounds() const;
  TRect GetExtent() const { return TRect(0, 0, size.x, size.y); }
  void SetBounds(const TRect& bounds);
  virtual void ChangeBounds(const TRect& bounds);
  virtual void CalcBounds(TRect& bounds, TPoint delta);
  virtual void SizeLimits(TPoint& min, TPoint& max);
  void Locate(TRect bounds);
  void MoveTo(int x, int y);
  void GrowTo(int x, int y);
  void DragView(TEvent& event, uint8_t mode, TRect limits, TPoint minSize, TPoint maxSize);
  TPoint MakeGlobal(TPoint source) const;
  TPoint MakeLocal(TPoint source) const;
  bool MouseInView(TPoint mouse) const;
  bool ContainsMouse(const TEvent& event) const;

  // Drawing.
  virtual void Draw();
  void DrawView();
  bool Exposed() const;
  void Show();
  void Hide();
  void WriteBuf(int x, int y, int w, int h, const TDrawBuffer& buf);
  void WriteBuf(int x, int y, int w, int h, const TScreenCell* cells);
  void WriteLine(int x, int y, int w, int h, const TDrawBuffer& buf);
  void WriteChar(int x, int y, char c, uint8_t color, int count);
  void WriteStr(int x, int y, std::string_view str, uint8_t color);
  // Redraws what lies under this view (its bounds, with the shadow when asked).
  void DrawUnderView(bool doShadow);

  // Colours.
  virtual const TPalette* GetPalette() const;
  // Maps the palette indexes in the low and high byte of `color` to attributes.
  uint16_t GetColor(uint16_t color) const;
  uint8_t MapColor(uint8_t index) const;
  // Entry `index` of the application palette, whatever the owners' palettes say.
  static uint8_t AppColor(uint8_t index);

  // Cursor.
  void SetCursor(int x, int y) { cursor = {x, y}; }
  void ShowCursor() { SetState(sfCursorVis, true); }
  void HideCursor() { SetState(sfCursorVis, false); }
  void NormalCursor() { SetState(sfCursorIns, false); }
  void BlockCursor() { SetState(sfCursorIns, true); }

  // State, selection and Z-order.
  virtual void SetState(uint16_t aState, bool enable);
  bool GetState(uint16_t aState) const { return (state & aState) == aState; }
  void Select();
  bool Focus();
  void MakeFirst();
  void PutInFrontOf(TView* target);
  // The view behind this one in the owner (nullptr at the back), and in front of it.
  TView* NextView() const;
  TView* PrevView() const;
  // The modal view this view runs under.
  TView* TopView();

  // Events.
  virtual void HandleEvent(TEvent& event);
  void ClearEvent(TEvent& event);
  virtual void GetEvent(TEvent& event);
  virtual void PutEvent(const TEvent& event);
  bool EventAvail();
  void KeyEvent(TEvent& event);
  // Waits for the next mouse event of `mask` or a button release; false on release.
  bool MouseEvent(TEvent& event, uint16_t mask);
  virtual bool Valid(uint16_t command);
  virtual void EndModal(uint16_t command);
  virtual uint16_t Execute();
  virtual uint16_t GetHelpCtx();

  // Data records of dialogs.
  virtual size_t DataSize();
  virtual void GetData(void* rec);
  virtual void SetData(const void* rec);
  // Added hook: refresh from the model; empty by default.
  virtual void Update() {}

  // Streaming.
  uint32_t StreamType() const override { return kStreamTView; }
  void Store(TStream& s) const override;
  static TObject* Build(TStream& s);

  // Commands.
  static bool CommandEnabled(uint16_t command);
  static void EnableCommand(uint16_t command);
  static void DisableCommand(uint16_t command);
  static void EnableCommands(const TCommandSet& commands);
  static void DisableCommands(const TCommandSet& commands);
  static void GetCommands(TCommandSet& commands) { commands = curCommandSet; }
  static void SetCommands(const TCommandSet& commands);

  TGroup* owner = nullptr;
  TPoint origin;
  TPoint size;
  TPoint cursor;
  uint8_t growMode = 0;
  uint8_t dragMode = dmLimitLoY;
  uint16_t helpCtx = hcNoContext;
  uint16_t state = sfVisible;
  uint16_t options = 0;
  uint16_t eventMask = evMouseDown | evKeyDown | evPaste | evCommand;

  // The screen that root views draw into (set by the program).
  static TScreenBuffer* screen;
  static TCommandSet curCommandSet;
  static bool commandSetChanged;
  static TPoint shadowSize;
  static uint8_t shadowAttr;
  // The modal view of the innermost ExecView.
  static TView* theTopView;
  // Called when the outermost DrawView ends, so that drawing shows at once.
  static void (*screenFlusher)();

  // Where cell `p` of this view lands on the screen; false when it is covered, clipped
  // or its owner is locked. `shadowed` tells that a view in front casts its shadow there.
  bool LocateCell(TPoint p, TPoint& global, bool& shadowed) const;

 private:
  void WriteCells(int x, int y, const TScreenCell* cells, int count);
  void DragByMouse(TEvent& event, uint8_t mode, const TRect& limits, TPoint minSize,
                   TPoint maxSize);
  void DragByKeys(TEvent& event, uint8_t mode, const TRect& limits, TPoint minSize,
                  TPoint maxSize);
  void MoveGrow(TPoint p, TPoint s, const TRect& limits, TPoint minSize, TPoint maxSize,
                uint8_t mode);
};

// Sends a command or broadcast to `receiver` at once; returns the info pointer of the
// event when some view cleared it (the view that took it), else nullptr.
void* message(TView* receiver, uint16_t what, uint16_t command, void* infoPtr);

}  // namespace velmora
