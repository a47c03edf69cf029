// resource_probe DIR lang ID | dialog N [held]: fetches one language string or loads one
// stored object from the resource files in DIR and prints what it got, so the tests see
// how a missing or damaged file ends the run. With "held" a program with a stand-in
// terminal is running, whose release is reported on standard error.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/ui/resource.h"
#include "core/ui/ui_paths.h"
#include "tv/base/stream_types.h"
#include "tv/program.h"

namespace {

class ReportingDriver : public velmora::TDriver {
 public:
  velmora::TPoint ScreenSize() const override { return {80, 25}; }
  void Flush(const velmora::TScreenBuffer&) override {}
  bool GetEvent(velmora::TEvent&, int) override { return false; }
  bool TakeResize() override { return false; }
  void Suspend() override { std::fputs("terminal released\n", stderr); }
  void Resume() override {}
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  velmora::RegisterTvBaseTypes();
  velmora::SetUiPaths(argv[1], "");
  std::unique_ptr<velmora::TProgram> program;
  if (argc > 4 && std::strcmp(argv[4], "held") == 0)
    program = std::make_unique<velmora::TProgram>(std::make_unique<ReportingDriver>());
  int n = std::atoi(argv[3]);
  if (std::strcmp(argv[2], "lang") == 0) {
    std::printf("text [%s]\n", velmora::GetLangStr(static_cast<uint8_t>(n)).c_str());
  } else {
    std::unique_ptr<velmora::TObject> obj(velmora::LoadDialog(n));
    std::printf("object %u\n", obj ? obj->StreamType() : 0u);
  }
  velmora::DoneResources();
  return 0;
}
