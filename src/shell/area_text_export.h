// The text of a whole area as the area export packs it: every message of an open base,
// in order, as the export header block (reader/export_header.h), the message's text
// lines and one empty line. No screen is involved; the caller shows the progress.
//
//   AreaTextSource src{area.Description, ownAddr, area.Tag, hiddenKludges};
//   std::string text;
//   int32_t n = WriteAreaText(*base, src, area.Total, text, [&](int32_t i) { ... });
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "msgbase/msgbase.h"

namespace velmora {

struct AreaTextSource {
  std::string descr;
  std::string ownAddr;
  std::string tag;
  // Upper-case entries of the Kludges setting: kludge lines they name are left out
  // while the base does not show kludges.
  std::vector<std::string> hiddenKludges;
};

// The text lines of the current message (ReadText done): lines of at most 80
// characters; kludge lines feed orig and dest (INTL, FMPT, TOPT) and are kept unless
// hidden; a line of one NUL ends the text; an empty line goes between a run of quoted
// lines and an unquoted line and between an unquoted line and a quote; trailing empty
// lines are removed.
std::vector<std::string> AreaExportLines(MsgBase& base, const AreaTextSource& src,
                                         FidoAddr& orig, FidoAddr& dest);

// Appends every message of the base, from its first, to out; progress(n) is called
// before message n (from 1) is written. The number of messages written.
int32_t WriteAreaText(MsgBase& base, const AreaTextSource& src, int32_t total, std::string& out,
                      const std::function<void(int32_t)>& progress);

}  // namespace velmora
