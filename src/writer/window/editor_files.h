// The files of the editor window without a screen: reading a text file into lines,
// writing lines back whole or not at all, the autosave file of a slot and the one left
// over from a run that ended with its editor open, and the notepad's stamp line.
//
//   std::vector<std::string> lines;
//   if (ReadEditorFile(name, lines) == 0) ...
//   if (int code = WriteEditorFile(name, lines, EditorFileKind::kMessage)) ... // not written
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

// How the lines are written: a message turns the soft line break 8Dh into "H" (the
// tosser would take 8Dh for a character); the notepad, the autosave file and a file
// saved under another name keep every byte.
enum class EditorFileKind : uint8_t { kMessage, kPlain };

// The largest file the editor reads in or inserts (cmReadFile, cmInsertUuFile).
inline constexpr int64_t kInsertFileMaxBytes = 1 << 20;

// The lines of a text file (LF, CR LF or CR ends); a line longer than the editor holds
// goes on in the lines after it (EditorText::SetLines). 0, kFileMissing or the DOS code
// of the failed read; `lines` is empty unless 0.
int ReadEditorFile(const std::string& name, std::vector<std::string>& lines);
// The bytes of the lines as the file holds them: each line with LF.
std::string EditorFileBytes(const std::vector<std::string>& lines, EditorFileKind kind);
// Writes the lines so that the file is the old one or the whole new text, even after a
// crash or a full disk; 0 or the DOS code.
[[nodiscard]] int WriteEditorFile(const std::string& name, const std::vector<std::string>& lines,
                                  EditorFileKind kind);

// tempDir + "autosave." + slot.
std::string AutosaveFileName(const std::string& tempDir, int slot);
// The autosave file an editor of `slot` offers: that slot's own file, else the newest
// of a slot whose flag in `freeSlots` is set (its editor ended with the run); empty
// when there is none.
std::string FindAutosaveFile(const std::string& tempDir, int slot, const std::vector<bool>& freeSlots);

// The notepad's stamp: six C4h, "< date time >", thirty-six C4h.
std::string NotepadStampLine(const std::string& date, const std::string& time);

}  // namespace velmora
