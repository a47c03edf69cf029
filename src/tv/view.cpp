// TView: geometry, state, selection, events and commands of a single view.
#include "tv/view.h"

#include <algorithm>
#include <climits>

#include "tv/group.h"

namespace velmora {

TScreenBuffer* TView::screen = nullptr;
TCommandSet TView::curCommandSet = [] {
  // Window commands start disabled; a selected window enables those it supports.
  TCommandSet s = TCommandSet::All();
  for (uint16_t c : {cmZoom, cmClose, cmResize, cmNext, cmPrev}) s.DisableCmd(c);
  return s;
}();
bool TView::commandSetChanged = false;
TPoint TView::shadowSize = {2, 1};
uint8_t TView::shadowAttr = 0x08;
TView* TView::theTopView = nullptr;
void (*TView::screenFlusher)() = nullptr;

TView::TView(const TRect& bounds) { SetBounds(bounds); }

TView::~TView() {
  // The derived part is already destroyed here, so virtual calls that reach this view during the
  // removal run TView's versions.
  if (owner != nullptr) owner->Remove(this);
  if (theTopView == this) theTopView = nullptr;
}

TRect TView::GetBounds() const { return TRect(origin, origin + size); }

void TView::SetBounds(const TRect& bounds) {
  origin = bounds.a;
  size = bounds.b - bounds.a;
}

void TView::ChangeBounds(const TRect& bounds) {
  SetBounds(bounds);
  DrawView();
}

namespace {

// Moves one coordinate with the owner's change: by the change itself, or in proportion
// to the owner's new size when the grow mode is relative.
int GrowCoordinate(int value, int newSize, int delta, bool relative) {
  if (!relative) return value + delta;
  int oldSize = newSize - delta;
  if (oldSize == 0) return value;
  // Adding half the old size rounds to the nearest cell: for an owner growing from 80 to 100, 11
  // becomes (1100 + 40) / 80 = 14.
  return (value * newSize + (oldSize >> 1)) / oldSize;
}

}  // namespace

// Only computes the new bounds; the caller applies them. The owner must already have its new size,
// because the relative mode derives the old size from it and delta.
void TView::CalcBounds(TRect& bounds, TPoint delta) {
  bounds = GetBounds();
  bool rel = (growMode & gfGrowRel) != 0;
  TPoint s = owner != nullptr ? owner->size : TPoint{};
  if (growMode & gfGrowLoX) bounds.a.x = GrowCoordinate(bounds.a.x, s.x, delta.x, rel);
  if (growMode & gfGrowHiX) bounds.b.x = GrowCoordinate(bounds.b.x, s.x, delta.x, rel);
  if (growMode & gfGrowLoY) bounds.a.y = GrowCoordinate(bounds.a.y, s.y, delta.y, rel);
  if (growMode & gfGrowHiY) bounds.b.y = GrowCoordinate(bounds.b.y, s.y, delta.y, rel);
  TPoint minSize, maxSize;
  SizeLimits(minSize, maxSize);
  // Limits change the size from the upper left corner, so the lower right corner gives way.
  bounds.b = bounds.a + LimitSize(bounds.b - bounds.a, minSize, maxSize);
}

void TView::SizeLimits(TPoint& min, TPoint& max) {
  min = {0, 0};
  if (owner != nullptr)
    max = owner->size;
  else
    max = {INT_MAX, INT_MAX};
}

TPoint TView::MakeGlobal(TPoint source) const {
  for (const TView* v = this; v != nullptr; v = v->owner) source += v->origin;
  return source;
}

// For a view at (5,3) in a root window at (10,2) the corner is (15,5), so screen cell (17,6) is
// local (2,1).
TPoint TView::MakeLocal(TPoint source) const { return source - MakeGlobal({0, 0}); }

bool TView::MouseInView(TPoint mouse) const { return GetExtent().Contains(MakeLocal(mouse)); }

bool TView::ContainsMouse(const TEvent& event) const {
  return (state & sfVisible) != 0 && MouseInView(event.mouse.where);
}

void TView::Show() {
  if (!(state & sfVisible)) SetState(sfVisible, true);
}

void TView::Hide() {
  if (state & sfVisible) SetState(sfVisible, false);
}

// The bits change first, so the drawing and broadcasts below see the new state. The switch
// compares the whole argument: a combination of flags sets its bits but triggers none of these
// effects.
void TView::SetState(uint16_t aState, bool enable) {
  if (enable)
    state |= aState;
  else
    state &= ~aState;
  if (owner == nullptr) return;
  switch (aState) {
    case sfVisible:
      // Exposure is updated before the drawing below, and only if the owner is itself exposed.
      if (owner->state & sfExposed) SetState(sfExposed, enable);
      if (enable) {
        DrawView();
        if (state & sfShadow) DrawUnderView(true);
      } else {
        DrawUnderView((state & sfShadow) != 0);
      }
      if (options & ofSelectable) owner->ResetCurrent();
      break;
    case sfShadow:
      DrawUnderView(true);
      break;
    case sfFocused:
      message(owner, evBroadcast, enable ? cmReceivedFocus : cmReleasedFocus, this);
      break;
    default:
      break;
  }
}

void TView::Select() {
  if (!(options & ofSelectable)) return;
  // With ofTopSelect the view is raised instead, and it becomes current through the ResetCurrent
  // call in PutInFrontOf.
  if (options & ofTopSelect)
    MakeFirst();
  else if (owner != nullptr)
    owner->SetCurrent(this, normalSelect);
}

// Works from the outermost owner inwards. At each level the current view may refuse to give up the
// focus if it has ofValidate; one refusal stops the whole chain with false.
bool TView::Focus() {
  if (state & (sfSelected | sfModal)) return true;
  if (owner == nullptr) return true;
  if (!owner->Focus()) return false;
  TView* cur = owner->current;
  if (cur != nullptr && (cur->options & ofValidate) && !cur->Valid(cmReleasedFocus)) return false;
  Select();
  return true;
}

void TView::MakeFirst() {
  if (owner != nullptr) PutInFrontOf(owner->First());
}

void TView::PutInFrontOf(TView* target) {
  // A null target is allowed and means the back of the group; a target from another group is
  // ignored.
  if (owner == nullptr || target == this || (target != nullptr && target->owner != owner)) return;
  TGroup* g = owner;
  if (NextView() == target) return;  // already just in front of it (or at the back)
  g->RemoveView(this);
  g->InsertView(this, target);
  if (state & sfVisible) {
    TRect r = GetBounds();
    // The shadow reaches beyond the bounds: with a shadow size of (2,1), a view at (0,0)-(10,5)
    // needs (0,0)-(12,6) redrawn.
    if (state & sfShadow) r.b += shadowSize;
    g->RedrawRect(r);
    if (options & ofSelectable) g->ResetCurrent();
  }
}

TView* TView::NextView() const {
  if (owner == nullptr) return nullptr;
  int i = owner->IndexOf(this);
  // The owner's list runs from back to front, so the view behind has the next lower index.
  return i > 0 ? owner->views_[i - 1] : nullptr;
}

TView* TView::PrevView() const {
  if (owner == nullptr) return nullptr;
  int i = owner->IndexOf(this);
  return i >= 0 && i + 1 < static_cast<int>(owner->views_.size()) ? owner->views_[i + 1] : nullptr;
}

TView* TView::TopView() {
  if (theTopView != nullptr) return theTopView;
  TView* p = this;
  while (p != nullptr && !(p->state & sfModal)) p = p->owner;
  return p;
}

void TView::HandleEvent(TEvent& event) {
  if (event.what != evMouseDown) return;
  if ((state & (sfSelected | sfDisabled)) || !(options & ofSelectable)) return;
  // A click that selects the view is normally used up by that. With ofFirstClick it stays alive
  // for the derived handler, unless the focus was refused.
  if (!Focus() || !(options & ofFirstClick)) ClearEvent(event);
}

void TView::ClearEvent(TEvent& event) {
  event.what = evNothing;
  // Leaves the address of the view that took the event, which message() returns to its sender.
  event.message.infoPtr = this;
}

void TView::GetEvent(TEvent& event) {
  if (owner != nullptr) owner->GetEvent(event);
}

void TView::PutEvent(const TEvent& event) {
  if (owner != nullptr) owner->PutEvent(event);
}

bool TView::EventAvail() {
  TEvent event;
  GetEvent(event);
  if (event.what != evNothing) PutEvent(event);
  return event.what != evNothing;
}

void TView::KeyEvent(TEvent& event) {
  do {
    GetEvent(event);
  } while (event.what != evKeyDown);
}

// Events outside the mask are dropped while waiting, key presses included. The release is accepted
// whatever the mask, so a tracking loop can end.
bool TView::MouseEvent(TEvent& event, uint16_t mask) {
  do {
    GetEvent(event);
  } while (!(event.what & (mask | evMouseUp)));
  return event.what != evMouseUp;
}

bool TView::Valid(uint16_t) { return true; }

void TView::EndModal(uint16_t command) {
  TView* top = TopView();
  // Passes the request to the modal view. The test against this stops the base version from
  // calling itself without end when this view is the modal one.
  if (top != nullptr && top != this) top->EndModal(command);
}

uint16_t TView::Execute() { return cmCancel; }

uint16_t TView::GetHelpCtx() { return (state & sfDragging) ? hcDragging : helpCtx; }

size_t TView::DataSize() { return 0; }
void TView::GetData(void*) {}
void TView::SetData(const void*) {}

bool TView::CommandEnabled(uint16_t command) { return curCommandSet.Has(command); }

void TView::SetCommands(const TCommandSet& commands) {
  // Compared before the assignment, while the old set is still there; setting an equal set does
  // not raise the flag.
  if (!(curCommandSet == commands)) commandSetChanged = true;
  curCommandSet = commands;
}

void TView::EnableCommand(uint16_t command) {
  // Edits a copy and hands it to SetCommands, so enabling a command that is already enabled does
  // not count as a change.
  TCommandSet s = curCommandSet;
  s.EnableCmd(command);
  SetCommands(s);
}

void TView::DisableCommand(uint16_t command) {
  TCommandSet s = curCommandSet;
  s.DisableCmd(command);
  SetCommands(s);
}

void TView::EnableCommands(const TCommandSet& commands) {
  TCommandSet s = curCommandSet;
  s.EnableCmd(commands);
  SetCommands(s);
}

void TView::DisableCommands(const TCommandSet& commands) {
  TCommandSet s = curCommandSet;
  s.DisableCmd(commands);
  SetCommands(s);
}

void* message(TView* receiver, uint16_t what, uint16_t command, void* infoPtr) {
  if (receiver == nullptr) return nullptr;
  TEvent event = TEvent::Command(what, command, infoPtr);
  receiver->HandleEvent(event);
  // A handler that used ClearEvent has replaced infoPtr with its own view. If the event is still
  // live, nobody took it and the sender gets nullptr.
  return event.what == evNothing ? event.message.infoPtr : nullptr;
}

}  // namespace velmora
