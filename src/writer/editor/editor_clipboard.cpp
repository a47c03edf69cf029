// The editor's block on the clipboard layer; see editor_clipboard.h.
#include "writer/editor/editor_clipboard.h"

#include <algorithm>
#include <vector>

#include "core/fileio.h"
#include "core/ui/clipboard.h"
#include "core/ui/ui_paths.h"

namespace velmora {

bool PutBlockOnClipboard(std::string_view block, bool force_file) {
  // What a paste cannot read back whole is refused, so that a cut never loses text.
  if (block.size() > kBlockFilePasteMax) return false;
  bool ok = true;
  if (ClipboardPresent()) {
    std::string text(block);
    text += "\r\n";
    ok = ClipboardSetData(kCfOemText, text.data(), text.size());
  }
  if (!ClipboardPresent() || force_file) ok = WriteClipboardFile(block) && ok;
  return ok;
}

std::string BlockFromClipboard(bool from_file) {
  std::string text;
  if (ClipboardPresent() && !from_file) {
    std::vector<char> buffer(kClipboardPasteMax + 1);
    const size_t n = ClipboardGetData(kCfOemText, buffer.data(), kClipboardPasteMax);
    text.assign(buffer.data(), std::min(n, kClipboardPasteMax));
    text = text.substr(0, text.find('\0'));
    if (text.empty()) return text;
    if (text.back() != '\n') text += "\r\n";
    return text;
  }
  if (!FileExists(HomeFile(kClipboardFileName))) return text;
  text = ReadClipboardFile(kBlockFilePasteMax);
  return text + "\r\n";
}

}  // namespace velmora
