// The stored form of views, groups and windows shared by the dialogs and controls.
#include "tv/view_stream.h"

#include <cstdlib>

#include "tv/frame.h"
#include "tv/stream_types.h"

namespace velmora {

namespace {

// State bits that only describe a view while it runs on a screen.
constexpr uint16_t kRunningState =
    sfActive | sfSelected | sfFocused | sfDragging | sfModal | sfExposed;

void StorePoint(TStream& s, TPoint p) {
  s.WriteI32(p.x);
  s.WriteI32(p.y);
}

TPoint LoadPoint(TStream& s) {
  TPoint p;
  p.x = s.ReadI32();
  p.y = s.ReadI32();
  return p;
}

// Coordinates beyond this are corrupt data, never a real screen.
constexpr int kMaxCoordinate = 32767;

bool SanePoint(TPoint p) {
  return p.x >= -kMaxCoordinate && p.x <= kMaxCoordinate && p.y >= -kMaxCoordinate &&
         p.y <= kMaxCoordinate;
}

TObject* BuildFrame(TStream& s) {
  auto* f = new TFrame(TRect());
  LoadViewFields(s, *f);
  return f;
}

TObject* BuildScrollBar(TStream& s) {
  auto* b = new TScrollBar(TRect(0, 0, 1, 3));
  LoadViewFields(s, *b);
  b->value = s.ReadI32();
  b->minVal = s.ReadI32();
  b->maxVal = s.ReadI32();
  b->pgStep = s.ReadI32();
  b->arStep = s.ReadI32();
  if (b->maxVal < b->minVal || b->value < b->minVal || b->value > b->maxVal) s.Corrupt();
  return b;
}

}  // namespace

uint32_t GroupPeers::IndexOfPeer(const TObject* peer) const {
  const auto& views = group_.Subviews();
  for (size_t i = 0; i < views.size(); ++i)
    if (views[i] == peer) return static_cast<uint32_t>(i + 1);
  return 0;
}

TObject* GroupPeers::PeerAt(uint32_t index) const {
  const auto& views = group_.Subviews();
  return index >= 1 && index <= views.size() ? views[index - 1] : nullptr;
}

void StoreViewFields(TStream& s, const TView& v) {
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
  TPoint origin = LoadPoint(s);
  TPoint size = LoadPoint(s);
  TPoint cursor = LoadPoint(s);
  if (!SanePoint(origin) || !SanePoint(size) || size.x < 0 || size.y < 0) {
    s.Corrupt();
    origin = size = TPoint{};
  }
  v.origin = origin;
  v.size = size;
  v.cursor = cursor;
  v.growMode = s.Read8();
  v.dragMode = s.Read8();
  v.helpCtx = s.Read16();
  v.state = static_cast<uint16_t>(s.Read16() & ~kRunningState);
  v.options = s.Read16();
  v.eventMask = s.Read16();
}

void PutSubview(TStream& s, const TView* v) {
  if (v != nullptr && v->StreamType() == 0) {
    if (auto* b = dynamic_cast<const TScrollBar*>(v)) {
      s.Write32(kStreamTScrollBar);
      StoreViewFields(s, *b);
      s.WriteI32(b->value);
      s.WriteI32(b->minVal);
      s.WriteI32(b->maxVal);
      s.WriteI32(b->pgStep);
      s.WriteI32(b->arStep);
      return;
    }
    if (auto* f = dynamic_cast<const TFrame*>(v)) {
      s.Write32(kStreamTFrame);
      StoreViewFields(s, *f);
      return;
    }
  }
  s.Put(v);
}

void StoreSubviews(TStream& s, const TGroup& g) {
  const auto& views = g.Subviews();
  s.Write32(static_cast<uint32_t>(views.size()));
  for (const TView* v : views) PutSubview(s, v);
  s.PutPeerRef(g.current);
}

void LoadSubviews(TStream& s, TGroup& g, TView*& current) {
  uint32_t count = s.Read32();
  // Every stored subview takes at least its type number and the view fields.
  if (!s.CheckCount(count, 4 + 36)) return;
  for (uint32_t i = 0; i < count && s.ok(); ++i) {
    TView* v = s.Get<TView>();
    if (v == nullptr) {
      if (s.ok()) s.Corrupt();  // a group never stores a missing subview
      break;
    }
    g.Insert(v);
  }
  s.GetPeerRef(current);
}

void StoreWindowFields(TStream& s, const TWindow& w) {
  s.Write8(w.flags);
  StorePoint(s, w.zoomRect.a);
  StorePoint(s, w.zoomRect.b);
  s.WriteI16(w.number);
  s.WriteI16(static_cast<int16_t>(w.palette));
  s.PutPeerRef(w.frame);
  s.WriteStr(w.title);
}

void LoadWindowFields(TStream& s, TWindow& w) {
  w.flags = s.Read8();
  w.zoomRect.a = LoadPoint(s);
  w.zoomRect.b = LoadPoint(s);
  w.number = s.ReadI16();
  w.palette = s.ReadI16();
  s.GetPeerRef(w.frame);
  w.title = s.ReadStr();
}

void RegisterFrameAndScrollBarTypes() {
  if (FindStreamType(kStreamTFrame) == nullptr &&
      !RegisterType(kStreamTFrame, "TFrame", &BuildFrame))
    std::abort();
  if (FindStreamType(kStreamTScrollBar) == nullptr &&
      !RegisterType(kStreamTScrollBar, "TScrollBar", &BuildScrollBar))
    std::abort();
}

}  // namespace velmora
