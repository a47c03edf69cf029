// DialogRecord: the data record of a dialog loaded from velmora.dlg, built field by
// field in the order of the dialog's data controls (32-bit numbers of clusters,
// counted strings of input lines: length byte, then the field's width of characters),
// run modally, and read back field by field after cmOK.
//
//   DialogRecord rec;
//   rec.PutNumber(setup.Interface).PutNumber(setup.Confirmation);
//   if (rec.Run(dlgInterfaceSetup) == cmOK) { setup.Interface = rec.Number(); ... }
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace velmora {

class TDialog;

class DialogRecord {
 public:
  DialogRecord& PutNumber(uint32_t value);
  DialogRecord& PutString(const std::string& text, size_t width);

  // Loads stored dialog n, gives it the record, runs it on the desktop and reads the
  // record back when it ends with anything but cmCancel (the caller decides whether
  // that command stores). The command that ended it (cmCancel when the
  // dialog file holds nothing).
  uint16_t Run(int dialog);
  // The same, with prepare called on the loaded dialog before it runs (a title made
  // from the stored one, a help context).
  uint16_t Run(int dialog, const std::function<void(TDialog&)>& prepare);
  // The same on a dialog the caller built.
  uint16_t Run(TDialog& dialog);

  // Reading back, in the order the fields were put.
  uint32_t Number();
  std::string String();

 private:
  struct Field {
    size_t offset;
    size_t width;  // 0: a number
  };
  std::vector<uint8_t> bytes_;
  std::vector<Field> fields_;
  size_t next_ = 0;
};

}  // namespace velmora
