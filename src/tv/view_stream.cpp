// Stored forms of the view classes: the Load constructors, Store and Build of TView,
// TGroup, TFrame, TWindow, TScrollBar, TScroller, TBackground and TDesktop, the shared
// field readers and writers of view_stream.h that dialogs and controls use, and the
// registration. Each loader checks what it reads; a bad value marks the stream corrupt.
#include "tv/view_stream.h"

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

// The range is symmetric because an origin may be negative; a negative size passes here and is
// refused in LoadViewFields.
bool InViewRange(int32_t v) { return v >= -kMaxViewCoord && v <= kMaxViewCoord; }

// The smallest stored subview: its type number and the view's fields.
constexpr int64_t kStoredViewBytes = 3 * 8 + 2 + 4 * 2;
// The view's fields take 34 bytes: three points of 8, two single bytes and four 16-bit words. With
// the 32-bit type number that makes 38, the least a stored subview can need. A field added to
// StoreViewFields has to be counted here too.
constexpr int64_t kMinStoredView = 4 + kStoredViewBytes;

}  // namespace

// ---- Points and rectangles ---------------------------------------------------------

void StorePoint(TStream& s, TPoint p) {
  s.WriteI32(p.x);
  s.WriteI32(p.y);
}

TPoint LoadPoint(TStream& s) {
  int32_t x = s.ReadI32();
  int32_t y = s.ReadI32();
  // Both numbers are read before either is checked, so a point takes its 8 bytes from the stream
  // even when it is refused.
  if (!InViewRange(x) || !InViewRange(y)) {
    s.Corrupt();
    return {};
  }
  return {x, y};
}

void StoreRect(TStream& s, const TRect& r) {
  StorePoint(s, r.a);
  StorePoint(s, r.b);
}

TRect LoadRect(TStream& s) {
  // The corners are read into named variables because C++ leaves the order of evaluating function
  // arguments open, and a must be read before b.
  TPoint a = LoadPoint(s);
  TPoint b = LoadPoint(s);
  return TRect(a, b);
}

// ---- TView -------------------------------------------------------------------------

void StoreViewFields(TStream& s, const TView& v) {
  // LoadViewFields reads these fields in exactly this order and width; a change to one needs the
  // same change in the other, and in kStoredViewBytes.
  StorePoint(s, v.origin);
  StorePoint(s, v.size);
  StorePoint(s, v.cursor);
  s.Write8(v.growMode);
  s.Write8(v.dragMode);
  s.Write16(v.helpCtx);
  s.Write16(v.state);
  s.Write16(v.options);
  s.Write16(v.eventMask);
}

void LoadViewFields(TStream& s, TView& v) {
  v.origin = LoadPoint(s);
  v.size = LoadPoint(s);
  v.cursor = LoadPoint(s);
  v.growMode = s.Read8();
  v.dragMode = s.Read8();
  v.helpCtx = s.Read16();
  // StoreViewFields writes the state whole, so the bits of a running view are masked out on the
  // way in.
  v.state = static_cast<uint16_t>(s.Read16() & ~kRunningState);
  v.options = s.Read16();
  v.eventMask = s.Read16();
  // Checked only after all fields are read. The size is set to zero, so later code such as
  // GetExtent in the TGroup constructor does not work with a negative one.
  if (v.size.x < 0 || v.size.y < 0) {
    s.Corrupt();
    v.size = {};
  }
}

TView::TView(TStream& s) { LoadViewFields(s, *this); }

void TView::Store(TStream& s) const { StoreViewFields(s, *this); }

TObject* TView::Build(TStream& s) { return new TView(s); }

// ---- TGroup ------------------------------------------------------------------------

uint32_t GroupPeers::IndexOfPeer(const TObject* peer) const {
  // References count from 1, which leaves 0 for "no such subview": the first subview is 1, the
  // third is 3. PeerAt is the inverse and gives nullptr for 0 and for numbers beyond the list.
  const std::vector<TView*>& views = group_.Subviews();
  for (size_t i = 0; i < views.size(); ++i)
    if (views[i] == peer) return static_cast<uint32_t>(i + 1);
  return 0;
}

TObject* GroupPeers::PeerAt(uint32_t index) const {
  const std::vector<TView*>& views = group_.Subviews();
  return index >= 1 && index <= views.size() ? views[index - 1] : nullptr;
}

void PutSubview(TStream& s, const TView* v) { s.Put(v); }

void StoreSubviews(TStream& s, const TGroup& g) {
  const std::vector<TView*>& views = g.Subviews();
  s.Write32(static_cast<uint32_t>(views.size()));
  for (const TView* p : views) s.Put(p);
  // Comes after the subviews as an index into the same list, so the order of that list must not
  // change between storing and loading.
  s.PutPeerRef(g.current);
}

void LoadSubviews(TStream& s, TGroup& g, TView*& current) {
  current = nullptr;
  uint32_t count = s.Read32();
  // The count comes from the stream, so it is checked against the smallest possible subview before
  // the loop trusts it.
  if (!s.CheckCount(count, kMinStoredView)) return;
  for (uint32_t i = 0; i < count; ++i) {
    TView* p = s.Get<TView>();
    if (p == nullptr) {
      if (s.ok()) s.Corrupt();  // a group never stores a missing subview
      return;
    }
    // Back to front, as stored; no drawing and no selection while loading.
    p->owner = &g;
    g.views_.push_back(p);
  }
  // This only notes the reference; `current` is filled in by Resolve, so the caller's variable
  // must still exist then.
  s.GetPeerRef(current);
}

TGroup::TGroup(TStream& s) : TView(s) {
  clip = GetExtent();
  // The scope stays open while the subviews load, because their own references, such as a
  // scroller's scroll bars, are indexes into this group. Resolve runs once all subviews are in the
  // list, and only then can the current one be selected.
  GroupPeers peers(*this);
  PeerScope scope(s, peers);
  TView* stored = nullptr;
  LoadSubviews(s, *this, stored);
  scope.Resolve();
  if (s.ok() && stored != nullptr) SetCurrent(stored, normalSelect);
}

void TGroup::Store(TStream& s) const {
  TView::Store(s);
  GroupPeers peers(*this);
  PeerScope scope(s, peers);
  StoreSubviews(s, *this);
}

TObject* TGroup::Build(TStream& s) { return new TGroup(s); }

void TGroup::PutSubViewPtr(TStream& s, const TView* p) const {
  // Opens a scope of its own, since the one in TGroup::Store is already closed when a derived
  // class such as TDesktop writes its reference.
  GroupPeers peers(*this);
  PeerScope scope(s, peers);
  s.PutPeerRef(p);
}

// ---- TFrame ------------------------------------------------------------------------

TObject* TFrame::Build(TStream& s) { return new TFrame(s); }

// ---- TWindow -----------------------------------------------------------------------

void StoreWindowFields(TStream& s, const TWindow& w) {
  s.Write8(w.flags);
  StoreRect(s, w.zoomRect);
  s.WriteI16(w.number);
  // palette is an int in memory but 16 bits in the stream. The loader takes it as it comes;
  // GetPalette falls back to entry 0 for values outside 0 to 2.
  s.WriteI16(static_cast<int16_t>(w.palette));
  s.PutPeerRef(w.frame);
  s.WriteStr(w.title);
}

void LoadWindowFields(TStream& s, TWindow& w) {
  w.flags = s.Read8();
  w.zoomRect = LoadRect(s);
  w.number = s.ReadI16();
  w.palette = s.ReadI16();
  s.GetPeerRef(w.frame);
  w.title = s.ReadStr();
}

TWindow::TWindow(TStream& s) : TGroup(s) {
  // The frame reference is an index among the window's own subviews.
  GroupPeers peers(*this);
  // The scope of the TGroup constructor has ended by now, so the window opens a second one over
  // the same subviews. Until Resolve, frame is not to be used.
  PeerScope scope(s, peers);
  LoadWindowFields(s, *this);
  scope.Resolve();
}

void TWindow::Store(TStream& s) const {
  TGroup::Store(s);
  GroupPeers peers(*this);
  PeerScope scope(s, peers);
  StoreWindowFields(s, *this);
}

TObject* TWindow::Build(TStream& s) { return new TWindow(s); }

// ---- TScrollBar --------------------------------------------------------------------

TScrollBar::TScrollBar(TStream& s) : TView(s) {
  value = s.ReadI32();
  minVal = s.ReadI32();
  maxVal = s.ReadI32();
  pgStep = s.ReadI32();
  arStep = s.ReadI32();
  // An empty range with value, minVal and maxVal all equal is accepted. On a bad one all three
  // become 0, which keeps value within its limits.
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
  // The scroll bars are siblings, resolved by the scope of the group that holds this scroller.
  // They may be stored after it, so both pointers have to wait for that group's Resolve.
  s.GetPeerRef(hScrollBar);
  s.GetPeerRef(vScrollBar);
  delta = LoadPoint(s);
  limit = LoadPoint(s);
}

void TScroller::Store(TStream& s) const {
  TView::Store(s);
  s.PutPeerRef(hScrollBar);
  s.PutPeerRef(vScrollBar);
  StorePoint(s, delta);
  StorePoint(s, limit);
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

void RegisterFrameAndScrollBarTypes() { RegisterViewTypes(); }

}  // namespace velmora
