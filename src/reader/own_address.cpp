// The own address of a message of an open area.
#include "reader/own_address.h"

#include "setup/setup_file.h"
#include "setup/setup_items.h"
#include "shell/area_context.h"
#include "writer/compose/own_address.h"

namespace velmora {

std::string GetOwnAddress(const AreaContext& context) {
  const TCollection* akas = GlobalSetup().Lists.Akas.get();
  if (akas == nullptr || akas->Count() == 0) return {};
  std::string text = ItemAt<AkaRecord>(*akas, 0).Address;
  const AreaItem* area = context.Area;
  if (area == nullptr) return OwnAddressText(text);
  if (area->AkaIndex < akas->Count()) text = ItemAt<AkaRecord>(*akas, area->AkaIndex).Address;
  if (area->Kind == kKindNetmail && context.OwnAkaIndex < akas->Count())
    text = ItemAt<AkaRecord>(*akas, context.OwnAkaIndex).Address;
  // The 4D part: an entry with a domain ("2:5020/1042.5@fidonet") is not an address.
  return OwnAddressText(text);
}

}  // namespace velmora
