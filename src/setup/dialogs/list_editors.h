// The five small editors of setup lists: address macros, templates and robot names
// (record lists with a stored entry dialog each), origins and taglines, and kludges
// (string lists edited by the library's list box). Every change goes into the list at
// once; there is no Cancel.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "setup/dialogs/list_rows.h"
#include "setup/setup_file.h"
#include "tv/dialog.h"

namespace velmora {

// How one record list is edited: its entry dialog, the field lengths, and how items
// and fields turn into each other.
struct RecordListKind {
  std::string title, label;
  uint16_t helpCtx = 0;
  int width = 0, listRight = 0, buttonX = 0;  // dialog width, list's right edge, buttons
  std::vector<uint16_t> buttonOrder;         // commands of the buttons below OK
  int entryDialog = 0;
  std::vector<size_t> fieldLengths;
  std::function<std::string(const TObject&)> rowText;
  std::function<std::vector<std::string>(const TObject&)> fields;
  std::function<TObject*(const std::vector<std::string>&)> make;
  enum class EditPlace { kInPlace, kToEnd, kSameIndex } editPlace = EditPlace::kInPlace;
};

// A record list dialog over `list`.
class RecordListDialog : public TDialog {
 public:
  RecordListDialog(const RecordListKind& kind, TCollection& list);
  void HandleEvent(TEvent& event) override;
  ObjectListBox* listBox = nullptr;

 private:
  bool AskFields(std::vector<std::string>& values);
  void InsertEntry();
  void EditEntry();
  void DeleteEntry();
  RecordListKind kind_;
  TCollection& list_;
};

// Two string lists; the buttons act on the one that last held the focus.
class OriginTaglineDialog : public TDialog {
 public:
  OriginTaglineDialog(TCollection& origins, TCollection& taglines);
  void HandleEvent(TEvent& event) override;
  TListBox* origins = nullptr;
  TListBox* taglines = nullptr;

 private:
  TListBox* lastFocused_ = nullptr;
};

RecordListKind AddressMacroKind();
RecordListKind TemplateKind();
RecordListKind RobotNameKind();

void RunAddressMacroDialog(SetupData& setup);
void RunTemplateDialog(SetupData& setup);
void RunRobotNameDialog(SetupData& setup);
void RunOriginTaglineDialog(SetupData& setup);
void RunKludgeDialog(SetupData& setup);

}  // namespace velmora
