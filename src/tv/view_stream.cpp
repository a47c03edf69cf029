// Stored forms of the view classes: the Load constructors, Store and Build of TView,
// TGroup, TFrame, TWindow, TScrollBar, TScroller, TBackground and TDesktop, and their
// registration. Each loader checks what it reads; a bad value marks the stream corrupt.
#include <cstdlib>

#include "tv/background.h"
#include "tv/desktop.h"
#include "tv/frame.h"
#include "tv/group.h"
#include "tv/scrollbar.h"
#include "tv/scroller.h"
#include "tv/view.h"
#include "tv/window.h"

namespace velmora {

namespace {

bool InViewRange(int32_t v) { return v >= -kMaxViewCoord && v <= kMaxViewCoord; }

// The smallest stored object: its type number alone.
constexpr int64_t kMinStoredObject = 4;

}  // namespace

// ---- Points and rectangles ---------------------------------------------------------

void WritePoint(TStream& s, TPoint p) {
  s.WriteI32(p.x);
  s.WriteI32(p.y);
}

TPoint ReadPoint(TStream& s) {
  int32_t x = s.ReadI32();
  int32_t y = s.ReadI32();
  if (!InViewRange(x) || !InViewRange(y)) {
    s.Corrupt();
    return {};
  }
  return {x, y};
}

void WriteRect(TStream& s, const TRect& r) {
  WritePoint(s, r.a);
  WritePoint(s, r.b);
}

TRect ReadRect(TStream& s) {
  TPoint a = ReadPoint(s);
  TPoint b = ReadPoint(s);
  return TRect(a, b);
}

// ---- TView -------------------------------------------------------------------------

TView::TView(TStream& s) {
  origin = ReadPoint(s);
  size = ReadPoint(s);
  cursor = ReadPoint(s);
  growMode = s.Read8();
  dragMode = s.Read8();
  helpCtx = s.Read16();
  state = static_cast<uint16_t>(s.Read16() & ~kTransientState);
  options = s.Read16();
  eventMask = s.Read16();
  if (size.x < 0 || size.y < 0) {
    s.Corrupt();
    size = {};
  }
}

void TView::Store(TStream& s) const {
  WritePoint(s, origin);
  WritePoint(s, size);
  WritePoint(s, cursor);
  s.Write8(growMode);
  s.Write8(dragMode);
  s.Write16(helpCtx);
  s.Write16(state);
  s.Write16(options);
  s.Write16(eventMask);
}

TObject* TView::Build(TStream& s) { return new TView(s); }

// ---- TGroup ------------------------------------------------------------------------

uint32_t TGroup::SubviewIndex::IndexOfPeer(const TObject* peer) const {
  int i = group_.IndexOf(dynamic_cast<const TView*>(peer));
  return i < 0 ? 0 : static_cast<uint32_t>(i) + 1;
}

TObject* TGroup::SubviewIndex::PeerAt(uint32_t index) const {
  const std::vector<TView*>& views = group_.views_;
  return index >= 1 && index <= views.size() ? views[index - 1] : nullptr;
}

TGroup::TGroup(TStream& s) : TView(s) {
  clip = GetExtent();
  SubviewIndex index(*this);
  PeerScope scope(s, index);
  uint32_t count = s.Read32();
  if (!s.CheckCount(count, kMinStoredObject)) return;
  for (uint32_t i = 0; i < count; ++i) {
    TView* p = s.Get<TView>();
    if (p == nullptr) {
      // A group never stores a missing subview.
      if (s.ok()) s.Corrupt();
      return;
    }
    // Back to front, as stored; no drawing and no selection while loading.
    p->owner = this;
    views_.push_back(p);
  }
  TView* stored = nullptr;
  s.GetPeerRef(stored);
  scope.Resolve();
  if (s.ok() && stored != nullptr) SetCurrent(stored, normalSelect);
}

void TGroup::Store(TStream& s) const {
  TView::Store(s);
  SubviewIndex index(*this);
  PeerScope scope(s, index);
  s.Write32(static_cast<uint32_t>(views_.size()));
  for (const TView* p : views_) s.Put(p);
  s.PutPeerRef(current);
}

TObject* TGroup::Build(TStream& s) { return new TGroup(s); }

void TGroup::PutSubViewPtr(TStream& s, const TView* p) const {
  SubviewIndex index(*this);
  PeerScope scope(s, index);
  s.PutPeerRef(p);
}

// ---- TFrame ------------------------------------------------------------------------

TObject* TFrame::Build(TStream& s) { return new TFrame(s); }

// ---- TWindow -----------------------------------------------------------------------

TWindow::TWindow(TStream& s) : TGroup(s) {
  flags = s.Read8();
  zoomRect = ReadRect(s);
  number = s.ReadI16();
  palette = s.ReadI16();
  GetSubViewPtr(s, frame);
  title = s.ReadStr();
}

void TWindow::Store(TStream& s) const {
  TGroup::Store(s);
  s.Write8(flags);
  WriteRect(s, zoomRect);
  s.WriteI16(number);
  s.WriteI16(static_cast<int16_t>(palette));
  PutSubViewPtr(s, frame);
  s.WriteStr(title);
}

TObject* TWindow::Build(TStream& s) { return new TWindow(s); }

// ---- TScrollBar --------------------------------------------------------------------

TScrollBar::TScrollBar(TStream& s) : TView(s) {
  value = s.ReadI32();
  minVal = s.ReadI32();
  maxVal = s.ReadI32();
  pgStep = s.ReadI32();
  arStep = s.ReadI32();
  if (maxVal < minVal || value < minVal || value > maxVal) {
    s.Corrupt();
    value = minVal = maxVal = 0;
  }
}

void TScrollBar::Store(TStream& s) const {
  TView::Store(s);
  s.WriteI32(value);
  s.WriteI32(minVal);
  s.WriteI32(maxVal);
  s.WriteI32(pgStep);
  s.WriteI32(arStep);
}

TObject* TScrollBar::Build(TStream& s) { return new TScrollBar(s); }

// ---- TScroller ---------------------------------------------------------------------

TScroller::TScroller(TStream& s) : TView(s) {
  s.GetPeerRef(hScrollBar);
  s.GetPeerRef(vScrollBar);
  delta = ReadPoint(s);
  limit = ReadPoint(s);
}

void TScroller::Store(TStream& s) const {
  TView::Store(s);
  s.PutPeerRef(hScrollBar);
  s.PutPeerRef(vScrollBar);
  WritePoint(s, delta);
  WritePoint(s, limit);
}

TObject* TScroller::Build(TStream& s) { return new TScroller(s); }

// ---- TBackground -------------------------------------------------------------------

TBackground::TBackground(TStream& s) : TView(s) { pattern = static_cast<char>(s.Read8()); }

void TBackground::Store(TStream& s) const {
  TView::Store(s);
  s.Write8(static_cast<uint8_t>(pattern));
}

TObject* TBackground::Build(TStream& s) { return new TBackground(s); }

// ---- TDesktop ----------------------------------------------------------------------

TDesktop::TDesktop(TStream& s) : TGroup(s) { GetSubViewPtr(s, background); }

void TDesktop::Store(TStream& s) const {
  TGroup::Store(s);
  PutSubViewPtr(s, background);
}

TObject* TDesktop::Build(TStream& s) { return new TDesktop(s); }

// ---- Registration ------------------------------------------------------------------

void RegisterViewTypes() {
  struct Entry {
    uint32_t type;
    const char* name;
    StreamLoadFn load;
  };
  static const Entry kTypes[] = {
      {kStreamTView, "TView", &TView::Build},
      {kStreamTFrame, "TFrame", &TFrame::Build},
      {kStreamTScrollBar, "TScrollBar", &TScrollBar::Build},
      {kStreamTScroller, "TScroller", &TScroller::Build},
      {kStreamTGroup, "TGroup", &TGroup::Build},
      {kStreamTWindow, "TWindow", &TWindow::Build},
      {kStreamTBackground, "TBackground", &TBackground::Build},
      {kStreamTDesktop, "TDesktop", &TDesktop::Build},
  };
  // The numbers are fixed and free at start, so a refusal is a programming error.
  for (const Entry& e : kTypes)
    if (!RegisterType(e.type, e.name, e.load)) std::abort();
}

}  // namespace velmora
