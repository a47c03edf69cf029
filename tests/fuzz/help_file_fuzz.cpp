// Fuzz target: the help file velmora.hlp. The input is the file; every context its index
// holds (and one it does not) is read as the help viewer reads it, and each topic is
// laid out for a narrow and a wide window.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/help_format.h"
#include "shell/help_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmora;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  HelpFileData index;
  if (!DecodeHelpFile(bytes, index)) index.index.clear();
  const HelpFile file = HelpFile::FromBytes(std::move(bytes));
  index.index.push_back({0xFFFFFFFFu, 0});
  size_t shown = 0;
  for (const HelpIndexEntry& e : index.index) {
    const HelpTopicData topic = file.GetTopic(e.context);
    (void)LayoutHelpTopic(topic, 1);
    (void)LayoutHelpTopic(topic, 78);
    if (++shown == 256) break;
  }
  return 0;
}
