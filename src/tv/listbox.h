// TListBox: a list viewer over a collection of strings. Its data record is a
// TListBoxRec: the collection and the focused index. A list given by SetData or NewList
// belongs to the caller unless NewList is told to take it; a list read from a stream
// belongs to the box.
//
//   TStringCollection names(10, 10);
//   TListBoxRec rec{&names, 0};
//   box->SetData(&rec);          // shows names, owned by the caller
#pragma once

#include "tv/collection.h"
#include "tv/listviewer.h"

namespace velmora {

struct TListBoxRec {
  TCollection* items;
  int32_t selection;
};

class TListBox : public TListViewer {
 public:
  TListBox(const TRect& bounds, int numCols, TScrollBar* vScrollBar);
  ~TListBox() override;

  std::string GetText(int item, int maxLen) override;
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
};

}  // namespace velmora
