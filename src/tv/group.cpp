// TGroup: subviews in Z-order, the focus chain, three-phase event routing, modal
// execution, locking and the data records of data views.
#include "tv/group.h"

#include <algorithm>
#include <cstring>

namespace velmora {

// Keeps subviews in one vector from back to front, so walks from the front run over it in reverse.
// Events enter through HandleEvent, which sets phase and hands them to the subviews by way of
// DoHandleEvent, which reads phase to decide who may see them. ExecView makes a view modal and
// current, runs its Execute loop until EndModal stores a nonzero endState, then puts back what it
// changed. Changes that touch several subviews are bracketed by Lock and Unlock, so that drawing
// waits for the outermost Unlock.
TGroup::TGroup(const TRect& bounds) : TView(bounds) {
  options |= ofSelectable | ofBuffered;
  clip = GetExtent();
  eventMask = 0xFFFF;
}

TGroup::~TGroup() {
  // Detach first, so that deleting one subview does not redraw the others.
  std::vector<TView*> views;
  // After the swap views_ is empty, so code run by a subview's destructor finds no siblings here.
  // Deletion then goes from front to back.
  views.swap(views_);
  current = nullptr;
  for (TView* v : views) v->owner = nullptr;
  for (auto it = views.rbegin(); it != views.rend(); ++it) delete *it;
}

int TGroup::IndexOf(const TView* p) const {
  auto it = std::find(views_.begin(), views_.end(), p);
  return it == views_.end() ? -1 : static_cast<int>(it - views_.begin());
}

void TGroup::InsertView(TView* p, TView* target) {
  p->owner = this;
  // A null target gives -1 and so position 0, the back. With three views and the front one (index
  // 2) as target, the new view lands at index 3 and becomes the front.
  int i = target != nullptr ? IndexOf(target) : -1;
  views_.insert(views_.begin() + (i + 1), p);
}

void TGroup::RemoveView(TView* p) {
  int i = IndexOf(p);
  if (i >= 0) views_.erase(views_.begin() + i);
}

void TGroup::Insert(TView* p) { InsertBefore(p, First()); }

void TGroup::InsertBefore(TView* p, TView* target) {
  // A view that already has an owner is refused without notice; it must be removed from its old
  // group first.
  if (p == nullptr || p->owner != nullptr || (target != nullptr && target->owner != this)) return;
  if (p->options & ofCenterX) p->origin.x = (size.x - p->size.x) / 2;
  if (p->options & ofCenterY) p->origin.y = (size.y - p->size.y) / 2;
  // The state is saved before Hide, so that the view is linked in while hidden and shown only if
  // it was visible before.
  uint16_t saveState = p->state;
  p->Hide();
  InsertView(p, target);
  if (saveState & sfVisible) p->Show();
  if (state & sfActive) p->SetState(sfActive, true);
}

void TGroup::Remove(TView* p) {
  if (p == nullptr || p->owner != this) return;
  // Hide runs while the view is still linked and owned. Afterwards sfVisible is put back as a bare
  // flag, without drawing, so a later InsertBefore shows the view again.
  uint16_t saveState = p->state;
  p->Hide();
  RemoveView(p);
  if (current == p) current = nullptr;
  p->owner = nullptr;
  if (saveState & sfVisible) p->state |= sfVisible;
  p->state &= ~(sfExposed | sfSelected | sfFocused | sfActive);
}

void TGroup::ForEach(const std::function<void(TView*)>& action) {
  // A handler may remove views on the way: walk a copy, skip those gone meanwhile.
  std::vector<TView*> snapshot(views_.rbegin(), views_.rend());
  for (TView* v : snapshot)
    if (IndexOf(v) >= 0) action(v);
}

TView* TGroup::FirstThat(const std::function<bool(TView*)>& test) {
  std::vector<TView*> snapshot(views_.rbegin(), views_.rend());
  for (TView* v : snapshot)
    if (IndexOf(v) >= 0 && test(v)) return v;
  return nullptr;
}

TView* TGroup::FirstMatch(uint16_t aState, uint16_t aOptions) {
  for (auto it = views_.rbegin(); it != views_.rend(); ++it)
    if (((*it)->state & aState) == aState && ((*it)->options & aOptions) == aOptions) return *it;
  return nullptr;
}

void TGroup::FocusView(TView* p, bool enable) {
  // Focus reaches a subview only while the group itself is focused. Otherwise only the selection
  // changes, and SetState passes the focus to current later.
  if ((state & sfFocused) && p != nullptr) p->SetState(sfFocused, enable);
}

void TGroup::SetCurrent(TView* p, TSelectMode mode) {
  if (current == p) return;
  Lock();
  FocusView(current, false);
  // enterSelect leaves the old view marked selected, and leaveSelect does not mark the new one
  // again. ExecView uses them as a pair, so the view beneath a modal one stays selected
  // throughout.
  if (mode != enterSelect && current != nullptr) current->SetState(sfSelected, false);
  if (mode != leaveSelect && p != nullptr) p->SetState(sfSelected, true);
  FocusView(p, true);
  current = p;
  Unlock();
}

void TGroup::ResetCurrent() { SetCurrent(FirstMatch(sfVisible, ofSelectable), normalSelect); }

TView* TGroup::FindNext(bool forwards) {
  if (current == nullptr || views_.empty()) return nullptr;
  int n = static_cast<int>(views_.size());
  int start = IndexOf(current);
  int i = start;
  do {
    // Adding n keeps the remainder from going negative. With n = 4, forwards from index 0 gives (0
    // - 1 + 4) % 4 = 3, and backwards from 3 gives 0.
    i = forwards ? (i - 1 + n) % n : (i + 1) % n;
    TView* p = views_[i];
    if ((p->state & (sfVisible | sfDisabled)) == sfVisible && (p->options & ofSelectable))
      return p == current ? nullptr : p;
  } while (i != start);
  return nullptr;
}

void TGroup::SelectNext(bool forwards) {
  if (TView* p = FindNext(forwards)) p->Select();
}

bool TGroup::FocusNext(bool forwards) {
  TView* p = FindNext(forwards);
  // Having no other view to go to counts as success; false means that Focus was refused.
  return p == nullptr || p->Focus();
}

void TGroup::DoHandleEvent(TView* p, TEvent& event) {
  if (p == nullptr) return;
  // A disabled view is cut off from mouse and focused events only; other kinds, such as
  // broadcasts, still reach it.
  if ((p->state & sfDisabled) && (event.what & (positionalEvents | focusedEvents))) return;
  if (phase == phPreProcess && !(p->options & ofPreProcess)) return;
  if (phase == phPostProcess && !(p->options & ofPostProcess)) return;
  // The mask is tested for each view in turn, so once a handler has cleared the event type the
  // remaining views are passed over.
  if (event.what & p->eventMask) p->HandleEvent(event);
}

void TGroup::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.what & focusedEvents) {
    // The pre-process and post-process walks also visit the current view if it carries the
    // matching option, so such a view can see one event more than once.
    phase = phPreProcess;
    ForEach([&](TView* p) { DoHandleEvent(p, event); });
    phase = phFocused;
    DoHandleEvent(current, event);
    phase = phPostProcess;
    ForEach([&](TView* p) { DoHandleEvent(p, event); });
  } else {
    phase = phFocused;
    if (event.what & positionalEvents)
      DoHandleEvent(FirstThat([&](TView* p) { return p->ContainsMouse(event); }), event);
    else
      ForEach([&](TView* p) { DoHandleEvent(p, event); });
  }
  phase = phFocused;
}

uint16_t TGroup::ExecView(TView* p) {
  if (p == nullptr) return cmCancel;
  uint16_t saveOptions = p->options;
  TGroup* saveOwner = p->owner;
  TView* saveTopView = theTopView;
  TView* saveCurrent = current;
  TCommandSet saveCommands;
  GetCommands(saveCommands);
  theTopView = p;
  // Without ofSelectable the view is no candidate for ResetCurrent or FindNext while it runs
  // modally. The saved options come back at the end.
  p->options &= ~ofSelectable;
  p->SetState(sfModal, true);
  SetCurrent(p, enterSelect);
  // Only a view without an owner is inserted and later removed here. It is not deleted, so the
  // caller still owns it and can read results from it.
  if (saveOwner == nullptr) Insert(p);
  uint16_t result = p->Execute();
  if (saveOwner == nullptr) Remove(p);
  SetCurrent(saveCurrent, leaveSelect);
  p->SetState(sfModal, false);
  p->options = saveOptions;
  theTopView = saveTopView;
  // Commands enabled or disabled during the modal run are undone here.
  SetCommands(saveCommands);
  return result;
}

uint16_t TGroup::Execute() {
  do {
    // endState must be cleared on each round: if Valid refuses the ending command, the loop goes
    // back to handling events instead of ending at once.
    endState = 0;
    do {
      TEvent event;
      GetEvent(event);
      HandleEvent(event);
      if (event.what != evNothing) EventError(event);
    } while (endState == 0);
  } while (!Valid(endState));
  return endState;
}

void TGroup::EndModal(uint16_t command) {
  // Only the group that ExecView marked modal stores the command; other groups hand it to the base
  // class.
  if (state & sfModal)
    endState = command;
  else
    TView::EndModal(command);
}

void TGroup::EventError(TEvent& event) {
  if (owner != nullptr) owner->EventError(event);
}

bool TGroup::Valid(uint16_t command) {
  // When the focus moves away, only the current view is asked, and only if it has ofValidate. For
  // other commands the front-most view that refuses ends the search.
  if (command == cmReleasedFocus)
    return current == nullptr || !(current->options & ofValidate) || current->Valid(command);
  return FirstThat([&](TView* p) { return !p->Valid(command); }) == nullptr;
}

uint16_t TGroup::GetHelpCtx() {
  uint16_t h = current != nullptr ? current->GetHelpCtx() : hcNoContext;
  return h == hcNoContext ? TView::GetHelpCtx() : h;
}

void TGroup::Draw() { DrawSubViews(); }

void TGroup::DrawSubViews() {
  std::vector<TView*> snapshot = views_;
  for (TView* v : snapshot) v->DrawView();
}

void TGroup::RedrawRect(const TRect& r) {
  TRect saved = clip;
  // The clip can only shrink here, so nested calls narrow it further, and the saved one is
  // restored even if nothing was drawn.
  clip.Intersect(r);
  if (!clip.Empty()) DrawSubViews();
  clip = saved;
}

void TGroup::Lock() { ++lockFlag_; }

void TGroup::Unlock() {
  // Calls nest: after two Lock calls the first Unlock only counts down and the second draws. An
  // Unlock without a Lock does nothing.
  if (lockFlag_ > 0 && --lockFlag_ == 0) DrawView();
}

void TGroup::ChangeBounds(const TRect& bounds) {
  // The difference must be taken before SetBounds changes size. Growing from 40x10 to 50x12 gives
  // (10, 2), which each subview turns into its own new bounds. A plain move gives (0, 0) and needs
  // only a redraw.
  TPoint d = (bounds.b - bounds.a) - size;
  SetBounds(bounds);
  clip = GetExtent();
  if (d.x == 0 && d.y == 0) {
    DrawView();
    return;
  }
  Lock();
  ForEach([&](TView* p) {
    TRect r;
    p->CalcBounds(r, d);
    p->ChangeBounds(r);
  });
  Unlock();
}

void TGroup::SetState(uint16_t aState, bool enable) {
  TView::SetState(aState, enable);
  if (aState & (sfActive | sfDragging)) {
    Lock();
    ForEach([&](TView* p) { p->SetState(aState, enable); });
    Unlock();
  }
  // Unlike sfActive and sfDragging, focus goes to the current view alone, and sfExposed below goes
  // to visible subviews only.
  if ((aState & sfFocused) && current != nullptr) current->SetState(sfFocused, enable);
  if (aState & sfExposed) {
    ForEach([&](TView* p) {
      if (p->state & sfVisible) p->SetState(sfExposed, enable);
    });
  }
}

size_t TGroup::DataSize() {
  size_t n = 0;
  // The record is laid out from back to front, which is insertion order when views are added with
  // Insert. GetData and SetData walk the same way, so changing the Z-order changes the layout.
  for (TView* v : views_) n += v->DataSize();
  return n;
}

void TGroup::GetData(void* rec) {
  auto* out = static_cast<unsigned char*>(rec);
  for (TView* v : std::vector<TView*>(views_)) {
    v->GetData(out);
    // The step must equal what the subview wrote, so a view's DataSize and GetData have to agree,
    // or the later fields shift.
    out += v->DataSize();
  }
}

void TGroup::SetData(const void* rec) {
  const auto* in = static_cast<const unsigned char*>(rec);
  for (TView* v : std::vector<TView*>(views_)) {
    v->SetData(in);
    in += v->DataSize();
  }
}

}  // namespace velmora
