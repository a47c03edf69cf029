// The reader's tones.
#include "reader/reader_sound.h"

#include "core/fidoaddr.h"
#include "core/mask.h"
#include "setup/setup_file.h"
#include "tv/base/cp866.h"
#include "tv/program.h"

namespace velmora {

namespace {

// Picks at most one tone pair for a message from option bits and the message's state, and plays a
// pair on the terminal driver. The choice depends on its arguments alone, while the personal test
// and the playing read the global setup.
constexpr int kNameColorSlot = 6;

}  // namespace

int MessageTonePair(uint32_t soundOptions, bool wasUnread, bool personal) {
  if ((soundOptions & kSoundUnreadPersonalMsg) != 0 && wasUnread && personal) return 4;
  if ((soundOptions & kSoundPersonalMsg) != 0 && personal) return 3;
  if ((soundOptions & kSoundUnreadMsg) != 0 && wasUnread) return 2;
  if ((soundOptions & kSoundAnyMsg) != 0) return 1;
  return 0;
}

bool IsPersonalMsg(const MsgHeaderInfo& header) {
  const std::string& masks = GlobalSetup().ColorGroupSlots[kNameColorSlot];
  if (masks.empty()) return false;
  return MatchMaskList(masks, UpStr(header.ToName)) || MatchMaskList(masks, AddrToStr(header.DestAddr));
}

void PlayTonePair(int pair) {
  const SetupRecord& r = GlobalSetup().Record;
  // Pairs count from 1 but the array from 0, so pair 3 reads entry 2. Pair 0, a number past the
  // array or no application gives silence.
  if (pair < 1 || pair > static_cast<int>(r.SoundPairs.size()) || TProgram::application == nullptr) return;
  const TonePair& tone = r.SoundPairs[static_cast<size_t>(pair - 1)];
  TProgram::application->Driver().Tone(tone.Frequency, tone.Length);
}

}  // namespace velmora
