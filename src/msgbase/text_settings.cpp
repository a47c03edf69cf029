// The process-wide text settings of the message bases (see text_settings.h).
#include "msgbase/text_settings.h"

namespace velmora {

MsgTextSettings& CurrentMsgTextSettings() {
  static MsgTextSettings settings;
  return settings;
}

}  // namespace velmora
