// TGroup: a view that owns subviews. It keeps them in Z-order, knows the current
// (selected) one, routes events in three phases (pre-process views, the focused view,
// post-process views), runs modal views (ExecView/Execute/EndModal) and can be locked
// so that a batch of changes is drawn once.
#pragma once

#include <functional>
#include <vector>

#include "tv/view.h"

namespace velmora {

class TGroup;
// Reads a group's stored subviews (see view_stream.h).
void LoadSubviews(TStream& s, TGroup& g, TView*& current);

enum TSelectMode { normalSelect, enterSelect, leaveSelect };
enum TPhase { phFocused, phPreProcess, phPostProcess };

class TGroup : public TView {
 public:
  explicit TGroup(const TRect& bounds);
  // Load constructor: the view, then the subviews back to front (a 32-bit count, then
  // each as a stored object), then the current view as a subview reference. The
  // subviews are re-inserted in the stored order without drawing, peer references
  // among them are filled in, and the stored current view is selected again.
  explicit TGroup(TStream& s);
  ~TGroup() override;

  // Subviews, Z-order. Insert puts `p` in front; InsertBefore puts it just in front of
  // `target` (nullptr: at the back). The group owns its subviews and deletes them.
  void Insert(TView* p);
  void InsertBefore(TView* p, TView* target);
  // Takes `p` out without deleting it.
  void Remove(TView* p);
  // The front view and the back view; nullptr when empty.
  TView* First() const { return views_.empty() ? nullptr : views_.back(); }
  TView* Last() const { return views_.empty() ? nullptr : views_.front(); }
  // Subviews from front to back.
  void ForEach(const std::function<void(TView*)>& action);
  TView* FirstThat(const std::function<bool(TView*)>& test);
  // The front-most view with all of `aState` and `aOptions`.
  TView* FirstMatch(uint16_t aState, uint16_t aOptions);
  int IndexOf(const TView* p) const;  // 0 = back, -1 = not a subview
  const std::vector<TView*>& Subviews() const { return views_; }

  // Focus chain.
  TView* current = nullptr;
  void SetCurrent(TView* p, TSelectMode mode);
  void ResetCurrent();
  // Selects the next selectable view: forwards=false goes in insertion order (Tab),
  // true the other way.
  void SelectNext(bool forwards);
  // Like SelectNext, but asks the current view's Valid(cmReleasedFocus) first.
  bool FocusNext(bool forwards);
  TView* FindNext(bool forwards);

  // Events and modal execution.
  void HandleEvent(TEvent& event) override;
  uint16_t ExecView(TView* p);
  uint16_t Execute() override;
  void EndModal(uint16_t command) override;
  virtual void EventError(TEvent& event);
  bool Valid(uint16_t command) override;
  uint16_t GetHelpCtx() override;
  TPhase phase = phFocused;
  uint16_t endState = 0;

  // Drawing.
  void Draw() override;
  void DrawSubViews();
  void Redraw() { DrawSubViews(); }
  // Redraws the subviews within `r` (group coordinates).
  void RedrawRect(const TRect& r);
  void Lock();
  void Unlock();
  int LockCount() const { return lockFlag_; }
  TRect clip;

  void ChangeBounds(const TRect& bounds) override;
  void SetState(uint16_t aState, bool enable) override;

  size_t DataSize() override;
  void GetData(void* rec) override;
  void SetData(const void* rec) override;

  // Streaming.
  uint32_t StreamType() const override { return kStreamTGroup; }
  void Store(TStream& s) const override;
  static TObject* Build(TStream& s);
  // A reference to one of this group's own subviews (32-bit index from 1 at the back, 0
  // for none or a view that is not a subview), for derived groups that keep one in a
  // field. Get reads it after the subviews are loaded; an index without a subview, or
  // a subview of another class, is corrupt.
  void PutSubViewPtr(TStream& s, const TView* p) const;
  template <class T>
  void GetSubViewPtr(TStream& s, T*& field);

 private:
  // Loading appends each stored subview at the front, without drawing or selecting.
  friend void LoadSubviews(TStream& s, TGroup& g, TView*& current);
  void InsertView(TView* p, TView* target);
  void RemoveView(TView* p);
  void DoHandleEvent(TView* p, TEvent& event);
  void FocusView(TView* p, bool enable);
  std::vector<TView*> views_;  // back (index 0) to front
  int lockFlag_ = 0;
  friend class TView;
};

// The subviews of a group as a stream's peer index: numbered from 1 at the back, so in
// insertion order.
class GroupPeers final : public PeerIndex {
 public:
  explicit GroupPeers(const TGroup& group) : group_(group) {}
  uint32_t IndexOfPeer(const TObject* peer) const override;
  TObject* PeerAt(uint32_t index) const override;

 private:
  const TGroup& group_;
};

template <class T>
void TGroup::GetSubViewPtr(TStream& s, T*& field) {
  GroupPeers peers(*this);  // the scope keeps a reference: it must outlive it
  PeerScope scope(s, peers);
  s.GetPeerRef(field);
  scope.Resolve();
}

}  // namespace velmora
