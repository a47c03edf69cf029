// The stored form of the view fields that every control and dialog shares: the plain
// view, a group with its subviews, and a window (a dialog is one). Controls write these
// first in their Store and read them first in their Load, then add their own fields.
//
// Stored layout (little-endian):
//   view    origin x, y, size x, y, cursor x, y (32-bit each), growMode, dragMode (8-bit),
//           helpCtx, state, options, eventMask (16-bit)
//   group   the view, then a 32-bit count and each subview as a stored object from the
//           back to the front (so in insertion order), then a peer reference to the
//           current subview
//   window  the group, then flags (8-bit), zoomRect (4 x 32-bit), number (16-bit),
//           palette (16-bit), a peer reference to the frame, the title (counted string)
// Peer references inside a group (a label's link, a list's scroll bars, the window's
// frame) are indexes of its subviews, so the group keeps its PeerScope open while its
// members and its own referring fields are read and written.
#pragma once

#include "tv/base/stream.h"
#include "tv/group.h"
#include "tv/scrollbar.h"
#include "tv/window.h"

namespace velmora {

// The subviews of a group as peer references: GroupPeers (group.h). The view classes'
// own Load constructors and Store (view.h, group.h, window.h) are built on the
// functions below, so a control may use either.

void StoreViewFields(TStream& s, const TView& v);
// State bits that describe a running view (focus, selection, modality, exposure) are
// not taken from the stream: a loaded view starts unfocused and unexposed.
void LoadViewFields(TStream& s, TView& v);

// Subviews and the current one; call inside a PeerScope of `g` (GroupPeers).
void StoreSubviews(TStream& s, const TGroup& g);
// Puts the stored subviews into `g` (which must have none) in the stored order, without
// drawing or selecting. The current view is recorded as a peer reference into
// `current`; the caller selects it after Resolve.
void LoadSubviews(TStream& s, TGroup& g, TView*& current);

// The window's own fields after the group part; call inside the window's PeerScope.
void StoreWindowFields(TStream& s, const TWindow& w);
void LoadWindowFields(TStream& s, TWindow& w);

// A subview as a stored object: the same as TStream::Put (every view class of the
// library stores itself).
void PutSubview(TStream& s, const TView* v);
// The same as RegisterViewTypes (view.h): the frame, the scroll bar and the other view
// classes.
void RegisterFrameAndScrollBarTypes();

}  // namespace velmora
