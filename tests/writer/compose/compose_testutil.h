// A composing context without a screen: the run's setup with own addresses, a member
// group as the profile, an area, and the headers of a message being answered.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "setup/setup_collections.h"
#include "setup/setup_file.h"
#include "setup/setup_items.h"
#include "shell/area_context.h"
#include "shell/area_testutil.h"

namespace velmora::testing {

inline void SetAkas(const std::vector<std::string>& addresses, const std::vector<std::string>& masks = {}) {
  auto& akas = GlobalSetup().Lists.Akas;
  akas->FreeAll();
  for (size_t i = 0; i < addresses.size(); ++i)
    akas->Insert(new AkaRecord(addresses[i], 0, "", "", i < masks.size() ? masks[i] : ""));
}

struct ComposeFixture {
  ComposeFixture() {
    ResetRunSetup();
    SetAkas({"2:5020/1042", "2:5020/1042.1"});
    area = std::make_unique<AreaItem>();
    area->Tag = "TEST.ECHO";
    area->Kind = kKindEcho;
    ctx.Area = area.get();
    ctx.HomeArea = area.get();
    ctx.Profile = std::make_unique<MemberGroup>("Default", "Ivan Petrov", "", "", "", "", "", 0);
    ctx.TextLines = std::make_unique<TextLineCollection>(10, 10);
    ctx.Header.ToName = "John Smith";
    ctx.Header.Subject = "Hello";
    ctx.OrigHeader.FromName = "John Smith";
    ctx.OrigHeader.ToName = "Jane Doe";
    ctx.OrigHeader.Subject = "Hello";
    ctx.OrigHeader.OrigAddr = FidoAddr{2, 5020, 77, 0};
  }
  std::unique_ptr<AreaItem> area;
  AreaContext ctx;
};

}  // namespace velmora::testing
