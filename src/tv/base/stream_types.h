// The fixed stream type numbers of the UI library's own classes. They are written into
// the setup file, the resource files and the help file, so they never change. The numbers
// follow the classic numbering of this kind of library; the program's own classes use
// numbers of their own (150 and up, 711, 2000 and up, 23010) declared where they live.
#pragma once

#include <cstdint>

namespace velmora {

// Views (the views library).
inline constexpr uint32_t kStreamTView = 1;
inline constexpr uint32_t kStreamTFrame = 2;
inline constexpr uint32_t kStreamTScrollBar = 3;
inline constexpr uint32_t kStreamTScroller = 4;
inline constexpr uint32_t kStreamTListViewer = 5;
inline constexpr uint32_t kStreamTGroup = 6;
inline constexpr uint32_t kStreamTWindow = 7;

// Dialogs and controls.
inline constexpr uint32_t kStreamTDialog = 10;
inline constexpr uint32_t kStreamTInputLine = 11;
inline constexpr uint32_t kStreamTButton = 12;
inline constexpr uint32_t kStreamTCluster = 13;
inline constexpr uint32_t kStreamTRadioButtons = 14;
inline constexpr uint32_t kStreamTCheckBoxes = 15;
inline constexpr uint32_t kStreamTListBox = 16;
inline constexpr uint32_t kStreamTStaticText = 17;
inline constexpr uint32_t kStreamTLabel = 18;
inline constexpr uint32_t kStreamTHistory = 19;
inline constexpr uint32_t kStreamTParamText = 20;

// The colour dialog.
inline constexpr uint32_t kStreamTColorSelector = 21;
inline constexpr uint32_t kStreamTMonoSelector = 22;
inline constexpr uint32_t kStreamTColorDisplay = 23;
inline constexpr uint32_t kStreamTColorGroupList = 24;
inline constexpr uint32_t kStreamTColorItemList = 25;
inline constexpr uint32_t kStreamTColorDialog = 26;

// Application.
inline constexpr uint32_t kStreamTBackground = 30;
inline constexpr uint32_t kStreamTDesktop = 31;

// Menus and the status line.
inline constexpr uint32_t kStreamTMenuBar = 40;
inline constexpr uint32_t kStreamTMenuBox = 41;
inline constexpr uint32_t kStreamTStatusLine = 42;
inline constexpr uint32_t kStreamTMenuPopup = 43;

// Objects (this half of the library, tv_base).
inline constexpr uint32_t kStreamTCollection = 50;
inline constexpr uint32_t kStreamTStringCollection = 51;  // the setup file holds it
inline constexpr uint32_t kStreamTStringList = 52;        // TStrListMaker stores as 52 too

// Standard dialogs.
inline constexpr uint32_t kStreamTFileInputLine = 60;
inline constexpr uint32_t kStreamTFileCollection = 61;
inline constexpr uint32_t kStreamTFileList = 62;
inline constexpr uint32_t kStreamTFileInfoPane = 63;
inline constexpr uint32_t kStreamTFileDialog = 64;
inline constexpr uint32_t kStreamTDirCollection = 65;
inline constexpr uint32_t kStreamTDirListBox = 66;
inline constexpr uint32_t kStreamTChDirDialog = 67;
inline constexpr uint32_t kStreamTSortedListBox = 68;

// Registers this half of the library's own streamable classes (the collection 50, the
// string collection 51 and the string list 52). Safe to call more than once.
void RegisterTvBaseTypes();

}  // namespace velmora
