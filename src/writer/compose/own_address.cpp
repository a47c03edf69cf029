// The own address of a message, its choice from a menu and the best fit for a netmail
// destination.
#include "writer/compose/own_address.h"

#include <algorithm>

#include "core/fidoaddr.h"
#include "core/strutil.h"
#include "setup/setup_collections.h"
#include "setup/setup_file.h"
#include "setup/setup_items.h"
#include "shell/area_context.h"
#include "tv/keys.h"
#include "tv/menu.h"
#include "tv/program.h"
#include "tv/window.h"
#include "core/ui/menus.h"

namespace velmora {

namespace {

// Lets the user pick one of the configured own addresses for a netmail. ChooseOwnAka sizes a popup
// from the address texts, runs it modally and stores the pick in the context. The menu's command
// numbers are the list index plus one, which leaves 0 free to mean that nothing was chosen.
constexpr int kMenuCol = 4, kMenuRow = 6;

const TCollection* Akas() { return GlobalSetup().Lists.Akas.get(); }

const std::string& AkaAddress(const TCollection& akas, int32_t i) { return ItemAt<AkaRecord>(akas, i).Address; }

}  // namespace

std::string OwnAddressText(std::string_view entry) {
  // Without an "@" the position is npos and the whole entry is taken; "2:5020/1.2@fidonet" gives
  // "2:5020/1.2".
  const size_t at = entry.find('@');
  return Trim(entry.substr(0, at));
}

TMenu* OwnAkaMenu(const TCollection& akas) {
  TMenuItem* items = nullptr;
  // Runs from the last entry back, because each new item is linked in front of those already made.
  for (int32_t i = akas.Count(); i >= 1; --i) {
    const std::string caption = std::string(" ~") + static_cast<char>('0' + i % 10) + "~";
    items = NewItem(caption, OwnAddressText(AkaAddress(akas, i - 1)), kbNoKey, static_cast<uint16_t>(i),
                    hcNoContext, items);
  }
  return NewMenu(items);
}

bool ChooseOwnAka(AreaContext& ctx) {
  const TCollection* akas = Akas();
  if (ctx.Header.Kind != kKindNetmail || akas == nullptr || akas->Count() < 2) return false;
  size_t widest = 0;
  for (int32_t i = 0; i < akas->Count(); ++i) widest = std::max(widest, OwnAddressText(AkaAddress(*akas, i)).size());
  TPoint at{kMenuCol, kMenuRow};
  if (ctx.ReaderWin != nullptr) at = ctx.ReaderWin->MakeGlobal(at);
  if (TProgram::application == nullptr) return false;
  // The box runs inside the application, so the point goes from reader to screen to application
  // coordinates.
  at = TProgram::application->MakeLocal(at);
  auto* box = new PopupMenuBox(TRect(at.x, at.y, at.x + static_cast<int>(widest) + 7, at.y + akas->Count() + 2),
                               OwnAkaMenu(*akas), nullptr);
  box->ownsMenu = true;
  const uint16_t choice = TProgram::application->ExecView(box);
  delete box;
  if (choice == 0 || choice > akas->Count()) return false;
  ctx.Header.OwnAddrText = OwnAddressText(AkaAddress(*akas, choice - 1));
  ctx.OwnAkaIndex = static_cast<uint16_t>(choice - 1);
  return true;
}

}  // namespace velmora
