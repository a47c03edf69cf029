// TProgram: the event loop, idle waiting, resizing and the screen hand-over.
#include "tv/program.h"

#include <cstdint>

namespace velmora {

// Feeds events to the view tree and hands the finished screen to the driver. TakeEvent looks first
// at the event put back, then at the one read while waiting, then at the driver; when all are
// empty, Idle waits and stores what arrives for the next call. The constructor publishes the
// application and its screen through shared pointers before it builds the subviews, and the
// destructor clears them before the base class runs.
TProgram* TProgram::application = nullptr;
TDesktop* TProgram::deskTop = nullptr;
TView* TProgram::statusLine = nullptr;
TView* TProgram::menuBar = nullptr;
TAppPaletteKind TProgram::appPalette = apColor;

namespace {
void FlushApplicationScreen() {
  if (TProgram::application != nullptr) TProgram::application->FlushScreen();
}
}  // namespace

// The base class reads the size through the parameter, before driver_ takes ownership. appPalette
// has to be set earlier to affect this palette.
TProgram::TProgram(std::unique_ptr<TDriver> driver, const TProgInit& init)
    : TGroup(TRect(TPoint{0, 0}, driver->ScreenSize())), driver_(std::move(driver)),
      palette_(MakeAppPalette(appPalette)) {
  application = this;
  screenBuffer_.Resize(size.x, size.y);
  screen = &screenBuffer_;
  screenFlusher = &FlushApplicationScreen;
  state = sfVisible | sfSelected | sfFocused | sfModal | sfExposed;
  options = 0;
  TRect r = GetExtent();
  deskTop = init.createDeskTop != nullptr ? init.createDeskTop(r) : InitDeskTop(r);
  if (deskTop != nullptr) Insert(deskTop);
  if (init.createStatusLine != nullptr && (statusLine = init.createStatusLine(r)) != nullptr)
    Insert(statusLine);
  if (init.createMenuBar != nullptr && (menuBar = init.createMenuBar(r)) != nullptr) Insert(menuBar);
}

// driver_ and screenBuffer_ are destroyed before TGroup's destructor runs, so the shared pointers
// that lead to them are cleared here.
TProgram::~TProgram() {
  screenFlusher = nullptr;
  application = nullptr;
  deskTop = nullptr;
  statusLine = nullptr;
  menuBar = nullptr;
  // Subviews go first (TGroup's destructor), while the screen pointer is still null
  // so that nothing draws on the way out.
  screen = nullptr;
}

TDesktop* TProgram::InitDeskTop(TRect r) {
  r.a.y++;
  r.b.y--;
  return new TDesktop(r);
}

void TProgram::SetAppPalette(TAppPaletteKind kind) {
  appPalette = kind;
  // This replaces the whole palette, so entries changed through AppPalette() are lost.
  palette_ = MakeAppPalette(kind);
  DrawView();
}

void TProgram::UpdateCursor() {
  // Starting hidden lets both early returns below leave the cursor off.
  screenBuffer_.cursorShape = TCursorShape::kHidden;
  TView* v = this;
  // Follows the focused views down to the innermost one; a view that is not a group ends the walk.
  while (auto* g = dynamic_cast<TGroup*>(v)) {
    if (g->current == nullptr || !(g->current->state & sfFocused)) break;
    v = g->current;
  }
  if (!(v->state & sfCursorVis)) return;
  TPoint global;
  bool shadowed = false;
  if (!v->LocateCell(v->cursor, global, shadowed)) return;
  screenBuffer_.cursorPos = global;
  screenBuffer_.cursorShape = (v->state & sfCursorIns) ? TCursorShape::kBlock : TCursorShape::kNormal;
}

void TProgram::FlushScreen() {
  UpdateCursor();
  driver_->Flush(screenBuffer_);
}

void TProgram::SetScreenSize(TPoint newSize) {
  screenBuffer_.Resize(newSize.x, newSize.y);
  // Resize keeps the old picture, so it is blanked before the views take their new bounds.
  screenBuffer_.Fill(TScreenCell{});
  ChangeBounds(TRect(TPoint{0, 0}, newSize));
  DrawView();
}

void TProgram::WaitForInput(int timeoutMs) {
  // inputAhead_ holds a single event; reading another now would overwrite it.
  if (inputAhead_ || pending_) return;
  FlushScreen();
  TEvent event;
  if (driver_->GetEvent(event, timeoutMs)) inputAhead_ = event;
}

// There is one slot: a second call before the next TakeEvent replaces the first event.
void TProgram::PutEvent(const TEvent& event) { pending_ = event; }

void TProgram::GetEvent(TEvent& event) {
  TakeEvent(event);
  OfferToStatusLine(event);
}

void TProgram::TakeEvent(TEvent& event) {
  if (driver_->TakeResize()) SetScreenSize(driver_->ScreenSize());
  event = TEvent{};
  if (pending_) {
    event = *pending_;
    pending_.reset();
  } else if (inputAhead_) {
    event = *inputAhead_;
    inputAhead_.reset();
  } else {
    FlushScreen();
    // A poll without waiting. The waiting happens in Idle, and this call then returns an empty
    // event.
    if (!driver_->GetEvent(event, 0)) {
      event = TEvent{};
      Idle();
    }
  }
}

void TProgram::OfferToStatusLine(TEvent& event) {
  if (statusLine == nullptr) return;
  if ((event.what & evKeyDown) ||
      ((event.what & evMouseDown) && FirstThat([&](TView* p) { return p->ContainsMouse(event); }) == statusLine))
    statusLine->HandleEvent(event);
}

void TProgram::Idle() {
  if (statusLine != nullptr) statusLine->Update();
  if (commandSetChanged) {
    message(this, evBroadcast, cmCommandSetChanged, nullptr);
    commandSetChanged = false;
  }
  WaitForInput(kIdleWaitMs);
}

void TProgram::HandleEvent(TEvent& event) {
  if (event.what == evKeyDown) {
    char c = GetAltChar(event.keyDown.keyCode);
    // Alt+3 broadcasts the number 3 in the info pointer. If no view answers, the key goes on to
    // the group.
    if (c >= '1' && c <= '9' &&
        message(deskTop, evBroadcast, cmSelectWindowNum,
                reinterpret_cast<void*>(static_cast<intptr_t>(c - '0'))) != nullptr)
      ClearEvent(event);
  }
  // Subviews come first, so one of them can consume cmQuit before it ends the modal state.
  TGroup::HandleEvent(event);
  if (event.what == evCommand && event.message.command == cmQuit) {
    EndModal(cmQuit);
    ClearEvent(event);
  }
}

void TProgram::Suspend() { driver_->Suspend(); }

void TProgram::Resume() {
  driver_->Resume();
  if (driver_->TakeResize() || driver_->ScreenSize() != size) {
    SetScreenSize(driver_->ScreenSize());
  } else {
    DrawView();
  }
}

uint8_t TView::AppColor(uint8_t index) {
  if (TProgram::application == nullptr) return kErrorAttr;
  uint8_t attr = TProgram::application->AppPalette()[index];
  // The palette gives 0 for an index out of range, so 0 counts as unmapped.
  return attr != 0 ? attr : kErrorAttr;
}

}  // namespace velmora
