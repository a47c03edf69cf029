// TPoint and TRect: screen positions and rectangles of the UI library. A rectangle holds
// its top-left corner `a` and the corner just past its bottom-right cell `b`.
#pragma once

#include <algorithm>

namespace velmora {

struct TPoint {
  int x = 0;
  int y = 0;

  TPoint& operator+=(const TPoint& o) { x += o.x; y += o.y; return *this; }
  TPoint& operator-=(const TPoint& o) { x -= o.x; y -= o.y; return *this; }
  friend TPoint operator+(TPoint l, const TPoint& r) { return l += r; }
  friend TPoint operator-(TPoint l, const TPoint& r) { return l -= r; }
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// A size kept within [min, max]; when the two cross (an owner smaller than a view's
// minimum size) the minimum wins.
inline TPoint LimitSize(TPoint s, TPoint min, TPoint max) {
  return {std::clamp(s.x, min.x, std::max(min.x, max.x)), std::clamp(s.y, min.y, std::max(min.y, max.y))};
}

struct TRect {
  TPoint a;
  TPoint b;

  TRect() = default;
  TRect(int ax, int ay, int bx, int by) : a{ax, ay}, b{bx, by} {}
  TRect(TPoint p1, TPoint p2) : a(p1), b(p2) {}

  TRect& Move(int dx, int dy) { a.x += dx; a.y += dy; b.x += dx; b.y += dy; return *this; }
  TRect& Grow(int dx, int dy) { a.x -= dx; a.y -= dy; b.x += dx; b.y += dy; return *this; }
  TRect& Intersect(const TRect& r) {
    a.x = std::max(a.x, r.a.x); a.y = std::max(a.y, r.a.y);
    b.x = std::min(b.x, r.b.x); b.y = std::min(b.y, r.b.y);
    return *this;
  }
  TRect& Union(const TRect& r) {
    a.x = std::min(a.x, r.a.x); a.y = std::min(a.y, r.a.y);
    b.x = std::max(b.x, r.b.x); b.y = std::max(b.y, r.b.y);
    return *this;
  }
  bool Contains(const TPoint& p) const { return p.x >= a.x && p.x < b.x && p.y >= a.y && p.y < b.y; }
  bool Empty() const { return a.x >= b.x || a.y >= b.y; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

}  // namespace velmora
