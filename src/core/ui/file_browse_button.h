// FileBrowseButton: the small icon right of an input line that holds a file or directory
// name. A click on it, or Down in the line, opens the file dialog (or, in directory
// mode, the change-directory dialog) and writes the chosen absolute name into the line.
// The process's current directory is the same afterwards; a name longer than the line
// can hold is not written (an error box says so).
//
//   auto* file = AddInput(d, 3, 4, 39, 80, "~F~ile");
//   d->Insert(new FileBrowseButton(TRect(42, 4, 45, 5), file, kBrowseFile));
#pragma once

#include <cstdint>
#include <string>

#include "tv/inputline.h"
#include "tv/view.h"

namespace velmora {

inline constexpr uint32_t kStreamFileBrowseButton = 23010;

// Modes: a directory is chosen in mode 2, a file in every other mode.
inline constexpr int32_t kBrowseFile = 1;
inline constexpr int32_t kBrowseDirectory = 2;
// The change-directory dialog's history list.
inline constexpr uint8_t kBrowseDirHistoryId = 20;

class FileBrowseButton : public TView {
 public:
  FileBrowseButton(const TRect& bounds, TInputLine* link, int32_t mode);

  void Draw() override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;

  uint32_t StreamType() const override { return kStreamFileBrowseButton; }
  // The view, the Link as a peer reference, then Mode (32-bit little-endian).
  void Store(TStream& s) const override;
  void Load(TStream& s);
  static TObject* Build(TStream& s);

  TInputLine* link;
  int32_t mode;

 private:
  void Browse();
  // The chosen directory or file name, absolute; empty when the dialog was cancelled.
  std::string ChooseDirectory();
  std::string ChooseFile();
  // Writes the name into the line, selected; false (nothing written) when it is too long.
  bool PutIntoLine(const std::string& name);
};

}  // namespace velmora
