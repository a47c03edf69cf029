// TListBox: a list viewer over a collection of strings. Its data record is a
// TListBoxRec: the collection and the focused index. A list given by SetData or NewList
// belongs to the caller unless NewList is told to take it; a list read from a stream
// belongs to the box.
//
//   TStringCollection names(10, 10);
//   TListBoxRec rec{&names, 0};
//   box->SetData(&rec);          // shows names, owned by the caller
#pragma once

#include "tv/base/collection.h"
#include "tv/listviewer.h"

namespace velmora {

// Editing a list of strings by commands (listbox_edit.cpp). A box whose options hold
// ofListEdit or ofListEditAlt obeys the four commands cmListDelete 301 to
// cmListInsertAlt 304 (tv/commands.h); its dialog passes 301, 302 and 304 on to it
// unless ofListNoForward is set too (a box with only ofListNoForward still obeys
// commands sent to it directly).
inline constexpr uint16_t ofListNoForward = 0x0800;
inline constexpr uint16_t ofListEdit = 0x1000;
inline constexpr uint16_t ofListEditAlt = 0x2000;
inline constexpr int kListEntryDialog = 31;
inline constexpr int kListEntryAltDialog = 33;

struct TListBoxRec {
  TCollection* items;
  int32_t selection;
};

class TListBox : public TListViewer {
 public:
  TListBox(const TRect& bounds, int numCols, TScrollBar* vScrollBar);
  ~TListBox() override;

  std::string GetText(int item, int maxLen) override;
  // The list viewer's handling, then the editing commands when the options ask for them.
  void HandleEvent(TEvent& event) override;
  // Shows a new list (nullptr: none); the box frees it later only when `owned`.
  virtual void NewList(TCollection* aList, bool owned = false);
  TCollection* List() const { return items; }
  bool OwnsList() const { return ownsList; }

  size_t DataSize() override { return sizeof(TListBoxRec); }
  void GetData(void* rec) override;
  void SetData(const void* rec) override;

  uint32_t StreamType() const override { return kStreamTListBox; }
  void Store(TStream& s) const override;
  void Load(TStream& s);
  static TObject* Build(TStream& s);

 protected:
  TCollection* items = nullptr;
  bool ownsList = false;

 private:
  void DeleteFocused();
  void InsertEntered(int dialogNumber);
  void EditFocused();
  void ListChanged(int focus);
};

}  // namespace velmora
