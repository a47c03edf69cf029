// The program's resource files, in the home directory or else the installed share
// directory (core/ui/ui_paths.h ResourceFile): velmora.lng (the language strings,
// fetched by a one-byte id through a cache of the 64 most recently used ones) and
// velmora.dlg (the stored dialogs, menu bars and the status line, loaded by number).
// Both are opened on first use and stay open until DoneResources.
//
//   InitStartup(argc, argv);                   // fixes HomeDir (core/run_dirs.h)
//   std::string yes = GetLangStr(lngYes);      // opens velmora.lng on the first fetch
//   std::unique_ptr<TObject> d(LoadDialog(dlgGotoLine));
//
// A missing or unreadable file ends the run with "FATAL: Could not open resource file",
// its name and the places tried, on standard output and exit code 0; a damaged dialog file ends it with exit code 219.
// In both cases the terminal is given back first when the program had taken it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/resid.h"
#include "core/run_dirs.h"
#include "tv/base/collection.h"

namespace velmora {

class TStream;

inline constexpr std::string_view kResourceFatalText = "FATAL: Could not open resource file";
// The exit code of a damaged or foreign dialog file (a run-time error of the stream).
inline constexpr int kDialogFileCorruptExit = 219;
// How many strings the cache keeps.
inline constexpr int kLangCacheSize = 64;

// The most recently used language strings, newest first. Each item is one block: the id
// byte, the length byte and the characters. On a stream a block is written the same way.
class LangStringCollection : public TCollection {
 public:
  LangStringCollection() : TCollection(kLangCacheSize, 0, ItemKind::kCustom) {}
  ~LangStringCollection() override { FreeAll(); }

  // A new block for id and text (cut to 255 characters); freed by the collection.
  static std::string* MakeBlock(uint8_t id, std::string_view text);
  static uint8_t BlockId(const void* item);
  static std::string BlockText(const void* item);

  void FreeItem(Item item) override;
  Item GetItem(TStream& s) override;
  void PutItem(TStream& s, Item item) const override;
};

// The language string of an id; the empty text when the file has none for it.
std::string GetLangStr(uint8_t id);
// The same string, the entry point of other callers.
std::string LangStr(uint8_t id);

// Registers every stream type the dialog file may hold: the library's dialogs,
// controls, menus and status line, the program's menu bars (2000, 2054) and controls
// (NumericInput 711, KeyCodeInput 2156, FileBrowseButton 23010). Call before the first
// LoadDialog; safe to call again.
void RegisterResourceTypes();

// A new object read from stored object n of velmora.dlg, owned by the caller; nullptr
// when the dialog file has no index (it holds no objects). n outside the file's table or
// a damaged object ends the run with exit code 219.
TObject* LoadDialog(int n);
// The number of stored objects in velmora.dlg (opening it when needed).
int DialogCount();

// The fatal line for the resource file `name`: kResourceFatalText, the name and the
// places tried ("... velmora.lng (tried /h/velmora.lng, /usr/share/velmora/velmora.lng)");
// only the file found when one was there but could not be read.
std::string ResourceFatalLine(std::string_view name);
// Prints the fatal line on standard output and ends the run with exit code 0, nothing
// saved; the terminal is given back first when the program holds it.
[[noreturn]] void ResourceFatal(std::string_view name);
// Ends the run with exit code 219 (a damaged dialog file), the terminal given back.
[[noreturn]] void DialogFileCorrupt();

// LoadDialog with the class checked: an object of another class is a damaged file.
template <class T>
T* LoadDialogAs(int n) {
  TObject* obj = LoadDialog(n);
  if (obj == nullptr) return nullptr;
  if (T* t = dynamic_cast<T*>(obj)) return t;
  delete obj;
  DialogFileCorrupt();
}

// Once at shut-down: frees the cache, the dialog index and its file, the string list and
// the language file, in that order. A later fetch opens the files again.
void DoneResources();

// Opens velmora.lng when it is not open yet. Opening it fills the message boxes'
// button captions (MsgBoxButtonCaptions, tv/msgbox.h: ids 13, 18, 16, 22, cut to 8) and
// titles (MsgBoxTitles: ids 132, 135, 133, 134, cut to 14).
void OpenLanguageFile();

// For tests: runs once for every string taken from the language file (a cache miss),
// with its id. An empty function removes the hook.
void SetLangFileReadHook(std::function<void(uint8_t id)> hook);

}  // namespace velmora
