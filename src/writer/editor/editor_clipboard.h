// The editor's way to the clipboard layer (core/ui/clipboard.h): a block goes to the
// system clipboard when there is one, else to Block.tmp, and a paste takes its text from
// there. Nothing else in the editor touches either: undo, formatting and moves work in
// memory.
//
//   if (!PutBlockOnClipboard(text.BlockText(), false)) ...  // the cut must not delete
//   text.PasteText(BlockFromClipboard(false));
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora {

// The block buffer of the editor and what a paste reads of each source.
inline constexpr size_t kBlockBufferSize = 120011;
inline constexpr size_t kClipboardPasteMax = 120000;
inline constexpr size_t kBlockFilePasteMax = 119990;

// CopyBlock: the block text to the system clipboard (with a line end added) when there
// is one, and to Block.tmp when there is none or force_file is set. False when it did
// not arrive whole: a text longer than a paste can give back, a clipboard that refuses
// it, a Block.tmp that cannot be written.
[[nodiscard]] bool PutBlockOnClipboard(std::string_view block, bool force_file);

// The text a paste inserts (PasteBlock's source): the system clipboard's text up to its
// first 00h (unless from_file), with CR LF added when it does not end with LF; else the
// first 119990 bytes of Block.tmp and CR LF. Empty when neither holds anything.
std::string BlockFromClipboard(bool from_file);

}  // namespace velmora
