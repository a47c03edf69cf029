// TDialog: the dialog keys and commands, its palettes and its stored form.
#include "tv/dialog.h"

#include <typeinfo>

#include "tv/listbox.h"
#include "tv/program.h"
#include "tv/view_stream.h"

namespace velmora {

namespace {

// Each dialog palette maps its 32 entries to one block of the application palette.
TPalette DialogPalette(uint8_t first) {
  std::string bytes(32, '\0');
  for (int i = 0; i < 32; ++i) bytes[i] = static_cast<char>(first + i);
  return TPalette(bytes);
}

const TPalette kDialogPalettes[] = {DialogPalette(kAppBlueDialog), DialogPalette(kAppCyanDialog),
                                    DialogPalette(kAppGrayDialog)};

}  // namespace

TDialog::TDialog(const TRect& bounds, std::string aTitle, FrameFactory createFrame)
    : TWindow(bounds, std::move(aTitle), wnNoNumber, createFrame) {
  growMode = 0;
  flags = wfMove | wfClose;
  palette = dpGrayDialog;
}

const TPalette* TDialog::GetPalette() const {
  return &kDialogPalettes[palette >= dpBlueDialog && palette <= dpGrayDialog ? palette : dpGrayDialog];
}

void TDialog::HandleEvent(TEvent& event) {
  TWindow::HandleEvent(event);
  if (event.what == evKeyDown) {
    uint16_t key = event.keyDown.keyCode;
    if (key == kbEsc || key == kbEnter) {
      // Esc cancels; Enter asks the default button to press itself.
      TEvent e = key == kbEsc ? TEvent::Command(evCommand, cmCancel)
                              : TEvent::Command(evBroadcast, cmDefault);
      PutEvent(e);
      ClearEvent(event);
    }
  } else if (event.what == evCommand) {
    switch (event.message.command) {
      case cmOK:
      case cmCancel:
      case cmYes:
      case cmNo:
        if (state & sfModal) {
          EndModal(event.message.command);
          ClearEvent(event);
        }
        break;
      case cmListDelete:
      case cmListInsert:
      case cmListInsertAlt:
        ForwardToLists(event);
        break;
      case cmHelp:
        PassHelpToApplication(event);
        break;
      default:
        break;
    }
  }
}

void TDialog::ForwardToLists(TEvent& event) {
  // Only plain list boxes take them; list classes of their own get them from their own
  // dialogs.
  bool taken = false;
  ForEach([&](TView* p) {
    if (typeid(*p) != typeid(TListBox) || (p->options & ofListNoForward) ||
        !(p->options & (ofListEdit | ofListEditAlt)))
      return;
    if (message(p, evCommand, event.message.command, event.message.infoPtr) != nullptr) taken = true;
  });
  if (taken) ClearEvent(event);
}

void TDialog::PassHelpToApplication(TEvent& event) {
  // The application's handling routes the command down to this dialog again.
  // The guard is given back however the call ends, so that an exception thrown by the
  // help cannot leave help switched off for every later dialog.
  static bool passing = false;
  if (passing || TProgram::application == nullptr) return;
  struct Passing {
    Passing() { passing = true; }
    ~Passing() { passing = false; }
  } guard;
  TProgram::application->HandleEvent(event);
}

bool TDialog::Valid(uint16_t command) {
  return command == cmCancel || TWindow::Valid(command);
}

void TDialog::Store(TStream& s) const {
  StoreViewFields(s, *this);
  GroupPeers peers(*this);
  PeerScope scope(s, peers);
  StoreSubviews(s, *this);
  StoreWindowFields(s, *this);
  StoreOwnFields(s);
}

void TDialog::Load(TStream& s) {
  LoadViewFields(s, *this);
  clip = GetExtent();
  GroupPeers peers(*this);
  PeerScope scope(s, peers);
  TView* cur = nullptr;
  LoadSubviews(s, *this, cur);
  LoadWindowFields(s, *this);
  LoadOwnFields(s);
  scope.Resolve();
  if (!s.ok()) return;
  if (cur != nullptr) SetCurrent(cur, normalSelect);
  AfterLoad();
}

TObject* TDialog::Build(TStream& s) {
  auto* d = new TDialog(TRect(), std::string(), nullptr);
  d->Load(s);
  return d;
}

}  // namespace velmora
