// The scene of the setup dialog tests: a headless application on the resource files of
// the build, the editable lists' entry dialogs, and a first-run setup holding the areas
// of the fidoconfig documentation example; saving it and reading it back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ui/edit_hooks_install.h"
#include "core_ui/widget_testutil.h"
#include "platform/temp_dir_testutil.h"
#include "setup/setup_file.h"
#include "setup/tosser_import.h"
#include "setup/tosser_testutil.h"
#include "tv/keys.h"

namespace velmora::testing {

// Alt with a letter, as the BIOS reports it.
inline uint16_t AltKey(char letter) { return static_cast<uint16_t>(ScanCodeOf(letter) << 8); }

class SetupDialogScene : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallEditHooks();
    testutil::FirstRunSetup(s);
    const std::string file =
        std::string(VELMORA_SHARED_DIR) + "/fixtures/fidoconfig/fidoconf_doc_config.2015-b44e398";
    TosserConfig cfg;
    std::string error;
    ASSERT_TRUE(ParseFidoConfig(GetFile(file), file, cfg, error)) << error;
    ApplyTosserConfig(s, cfg, true);
    ASSERT_EQ(s.Areas.Count(), 112);
  }
  // Saves the setup (the areas go into AreaDefs as at the end of a run) and returns the
  // file's bytes.
  std::string Save() {
    RefillAreaDefs(s.Areas, *s.Lists.AreaDefs);
    EXPECT_EQ(SaveSetup(s, Paths()), 0);
    return GetFile(dir / "velmora.cfg");
  }
  SetupPaths Paths() const { return {dir / "velmora.cfg", dir.path() + "/"}; }
  void Type(std::string_view text) { TypeText(*h.driver, text); }
  void Key(uint16_t code) { h.driver->PushKey(code); }

  BuiltResources resources;
  WidgetApp h;
  TempDir dir;
  SetupData s;
};

}  // namespace velmora::testing
