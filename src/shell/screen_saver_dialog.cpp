// The screen savers' setup dialog; see screen_saver_dialog.h.
#include "shell/screen_saver_dialog.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "core/run_dirs.h"
#include "setup/dialogs/two_list_dialog.h"
#include "setup/setup_collections.h"
#include "setup/setup_file.h"
#include "shell/screen_saver.h"
#include "tv/commands.h"
#include "tv/program.h"

namespace velmora {
namespace {

// The setup record keeps the idle time in milliseconds while the dialog edits whole minutes, and
// this factor converts both ways. RunScreenSaverDialog lends the dialog two temporary lists, the
// chosen savers and those found on disk, and writes to the setup only after OK.
constexpr double kMinuteMs = 60000.0;

// A sorted copy of the chosen savers, keeping only the names that may ever run.
std::unique_ptr<TCollection> PlainCopy(const TCollection* list) {
  std::unique_ptr<TCollection> copy = NewSortedStringList(4, 4);
  // A null list skips the loop, so the result is an empty list and not a null pointer.
  for (int32_t i = 0; list != nullptr && i < list->Count(); ++i)
    if (PlainSaverName(StringAt(*list, i))) AppendString(*copy, StringAt(*list, i));
  return copy;
}

}  // namespace

std::vector<std::string> AvailableSavers(const std::string& homeDir) {
  std::vector<std::string> names;
  std::string dir = homeDir;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  std::error_code ec;
  // With ec passed, a directory that cannot be opened gives an end iterator and so an empty
  // result.
  for (const auto& e : std::filesystem::directory_iterator(dir + kSaverDir, ec)) {
    const std::string n = e.path().filename().string();
    std::error_code fileEc;
    if (n.size() > 3 && n.ends_with(".ss") && PlainSaverName(n) && e.is_regular_file(fileEc)) names.push_back(n);
  }
  std::sort(names.begin(), names.end());
  return names;
}

void RunScreenSaverDialog() {
  if (TProgram::deskTop == nullptr) return;
  SetupData& setup = GlobalSetup();
  std::unique_ptr<TCollection> chosen = PlainCopy(setup.Lists.ScreenSavers.get());
  std::unique_ptr<TCollection> available = NewOrderedStringList(10, 10);
  for (const std::string& n : AvailableSavers(HomeDir)) AppendString(*available, n);
  TwoListRecord rec{{chosen.get(), 0},
                    {available.get(), 0},
                    static_cast<int32_t>(std::lround(setup.Record.SaverTimeout / kMinuteMs)),
                    setup.Record.SaverMode};
  auto d = std::make_unique<TwoListDialog>();
  d->SetData(&rec);
  if (TProgram::deskTop->ExecView(d.get()) != cmOK) return;
  d->GetData(&rec);
  d.reset();  // the lists stay ours
  setup.Lists.ScreenSavers = PlainCopy(chosen.get());
  setup.Record.SaverMode = static_cast<uint8_t>(rec.checks);
  setup.Record.SaverTimeout = rec.number * static_cast<int32_t>(kMinuteMs);
}

}  // namespace velmora
