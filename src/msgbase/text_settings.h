// MsgTextSettings: the setup values every message base applies to text passing through it.
// The setup layer fills the one process-wide instance after loading the setup file.
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

// The three character-set names of the [Xlat] settings, the display tab width and the
// default zone.
struct MsgTextSettings {
  std::string XlatImport;    // set of messages that carry no CHRS kludge
  std::string XlatExport;    // set new messages are written in
  std::string XlatLocalSet;  // set the program shows and edits in
  int TabSize = 8;           // blanks a TAB becomes inside a line (JAM, *.MSG, Squish)
  // The zone of the main own address: *.MSG headers carry no zone, so every address a
  // *.MSG base reads gets this one.
  uint16_t DefaultZone = 2;
};

// The settings in force; tests change them through a scoped copy and restore them.
MsgTextSettings& CurrentMsgTextSettings();

}  // namespace velmora
