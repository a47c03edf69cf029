// Real message bases and areas for the area tests: a JAM or *.MSG base in a scratch
// directory with n messages written through the factory, and the area item that names it.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "msgbase/factory.h"
#include "platform/temp_dir_testutil.h"
#include "setup/area_list.h"
#include "setup/setup_file.h"

namespace velmora::testing {

// Writes n echomail messages ("Msg 1".."Msg n") into the base, creating it when missing.
inline void FillBase(const std::string& spec, int n, const std::string& to = "All") {
  std::unique_ptr<MsgBase> base;
  if (!OpenOrCreateMsgBase(spec, base)) return;
  for (int i = 1; i <= n; ++i) {
    base->NewMsg();
    base->SetFrom("Sender " + std::to_string(i));
    base->SetTo(to);
    base->SetSubj("Msg " + std::to_string(i));
    base->SetDate("27 Dec 26");
    base->SetTime("10:00:00");
    base->SetAreaKind(AreaKind::kEcho);
    base->SetOrig(FidoAddr{2, 5020, 1, 7});
    base->SetDest(FidoAddr{2, 5020, 1, 0});
    base->PutLine("Text of message " + std::to_string(i));
    (void)base->SaveNewMsg();
  }
  CloseMsgBase(base);
}

inline std::string AreaBaseSpecForTest(const AreaItem& area) {
  return MakeBaseSpec(area.BaseType, area.Path);
}

inline void SetLastRead(const std::string& spec, int32_t num, int32_t key) {
  std::unique_ptr<MsgBase> base;
  if (!OpenMsgBase(spec, base)) return;
  base->WriteLastRead(num, key);
  CloseMsgBase(base);
}

// Moves the modification times of a JAM base's files an hour back, as if the tosser had
// written them then.
inline void AgeJamFiles(const std::string& path) {
  for (const char* ext : {".jhr", ".jdt", ".jdx", ".jlr"}) {
    const std::string f = path + ext;
    std::error_code ec;
    const auto t = std::filesystem::last_write_time(f, ec);
    if (!ec) std::filesystem::last_write_time(f, t - std::chrono::hours(1), ec);
  }
}

inline AreaItem& AddArea(AreaList& areas, const std::string& tag, uint8_t type,
                         const std::string& path) {
  auto item = std::make_unique<AreaItem>();
  item->Tag = tag;
  item->BaseType = type;
  item->Path = path;
  item->Total = kNotCounted;
  return areas.Append(std::move(item));
}

// The run's setup with one member group, as start-up leaves it.
inline void ResetRunSetup() {
  SetFirstRunSetup(GlobalSetup(), "/tmp/");
}

}  // namespace velmora::testing
