// MsgTextSettings: the setup values every message base applies to text passing through it.
// The setup layer fills the one process-wide instance after loading the setup file.
#pragma once

#include <string>

namespace velmora {

// The three character-set names of the [Xlat] settings and the display tab width.
struct MsgTextSettings {
  std::string XlatImport;    // set of messages that carry no CHRS kludge
  std::string XlatExport;    // set new messages are written in
  std::string XlatLocalSet;  // set the program shows and edits in
  int TabSize = 8;           // blanks a TAB becomes inside a line (JAM, *.MSG, Squish)
};

// The settings in force; tests change them through a scoped copy and restore them.
MsgTextSettings& CurrentMsgTextSettings();

}  // namespace velmora
