// The program's menu bars and boxes; see menus.h.
#include "core/ui/menus.h"

#include <cstdlib>

#include "tv/menu_stream.h"
#include "tv/program.h"

namespace velmora {

std::function<uint32_t()> OptionMenuBar::interfaceSource;

// ---- HideableMenuBar ---------------------------------------------------------------

HideableMenuBar::HideableMenuBar(const TRect& bounds, TMenu* aMenu) : TMenuBar(bounds, aMenu) {
  state &= ~sfVisible;
}

uint16_t HideableMenuBar::Execute() {
  Show();
  uint16_t result = TMenuBar::Execute();
  if (!HandedOver()) Hide();
  return result;
}

void HideableMenuBar::HandleEvent(TEvent& event) {
  if (event.what != evBroadcast || event.message.command != cmMainMenu) {
    TMenuBar::HandleEvent(event);
    return;
  }
  // Cut to sfActive, the bar's own run is the library's (with the hand-over states kept,
  // its cmMenu would hand over to itself again); they come back afterwards, so that a
  // lone Alt tap still opens the bar later.
  uint16_t menuStates = state & (sfMenuAltToggle | sfMenuHandOver);
  state = sfActive;
  ClearEvent(event);
  message(this, evCommand, cmMenu, nullptr);
  state |= menuStates;
  TEvent next;
  GetEvent(next);
  if (TProgram::application != nullptr) TProgram::application->HandleEvent(next);
}

TObject* HideableMenuBar::Build(TStream& s) {
  auto* bar = new HideableMenuBar(TRect(), nullptr);
  bar->LoadFields(s);
  bar->state &= ~sfVisible;
  return bar;
}

// ---- OptionMenuBar -----------------------------------------------------------------

OptionMenuBar::OptionMenuBar(const TRect& bounds, TMenu* aMenu, uint32_t aOptionMask)
    : TMenuBar(bounds, aMenu), optionMask(aOptionMask) {}

bool OptionMenuBar::HiddenByOption() const {
  uint32_t flags = interfaceSource ? interfaceSource() : 0;
  return (flags & optionMask) == optionMask;
}

void OptionMenuBar::Draw() {
  if (HiddenByOption() && !(state & sfSelected)) {
    Hide();
    return;
  }
  TMenuBar::Draw();
}

uint16_t OptionMenuBar::Execute() {
  // A hidden bar shows while its menu runs (the view is selected by now).
  bool hidden = HiddenByOption();
  if (hidden) Show();
  uint16_t result = TMenuBar::Execute();
  if (hidden) Hide();
  return result;
}

void OptionMenuBar::HandleEvent(TEvent& event) {
  if (event.what != evNothing && HiddenByOption()) {
    Show();
    DrawView();
  }
  TMenuBar::HandleEvent(event);
}

void OptionMenuBar::Store(TStream& s) const {
  TMenuBar::Store(s);
  s.Write32(optionMask);
}

TObject* OptionMenuBar::Build(TStream& s) {
  auto* bar = new OptionMenuBar(TRect(), nullptr);
  bar->LoadFields(s);
  bar->optionMask = s.Read32();
  return bar;
}

// ---- PopupMenuBox ------------------------------------------------------------------

uint16_t PopupMenuBox::Execute() {
  TMenuLoopRules rules;
  rules.programRules = false;
  rules.arrowsSelect = true;
  rules.commandsEnd = true;
  return RunMenuLoop(rules);
}

void RegisterMenuClasses() {
  RegisterMenuTypes();
  if (!RegisterType(kStreamHideableMenuBar, "HideableMenuBar", &HideableMenuBar::Build) ||
      !RegisterType(kStreamOptionMenuBar, "OptionMenuBar", &OptionMenuBar::Build))
    std::abort();
}

}  // namespace velmora
