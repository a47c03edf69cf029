// The sample dialog of the dialog tests.
#include "tv/dialog_testutil.h"

namespace velmora::testing {

// Builds a dialog of known controls and converts its 29-byte data record to and from a plain
// struct. The order of the Insert calls fixes both the Tab order and the field order that packing
// and unpacking assume, so all three must change together. The last inserted button would
// otherwise stay current; the closing SelectNext wraps round to the name line.
SampleDialog MakeSampleDialog() {
  SampleDialog s{};
  s.dialog = new TDialog(TRect(5, 2, 65, 20), "Sample");
  s.note = new TStaticText(TRect(2, 1, 40, 2), "Fill in the form.");
  s.dialog->Insert(s.note);
  s.name = new TInputLine(TRect(12, 3, 34, 4), static_cast<int>(kSampleNameSize) - 1);
  s.nameLabel = new TLabel(TRect(2, 3, 11, 4), "~N~ame", s.name);
  s.dialog->Insert(s.nameLabel);
  s.dialog->Insert(s.name);
  s.options = new TCheckBoxes(TRect(2, 6, 22, 9), {"~B~old", "~I~talic", "~U~nderline"});
  s.dialog->Insert(s.options);
  s.kind = new TRadioButtons(TRect(24, 6, 44, 9), {"~L~ocal", "~E~cho", "Ne~t~"});
  s.dialog->Insert(s.kind);
  s.ok = new TButton(TRect(2, 14, 12, 16), "O~K~", cmOK, bfDefault);
  s.dialog->Insert(s.ok);
  s.cancel = new TButton(TRect(14, 14, 24, 16), "Cancel", cmCancel, bfNormal);
  s.dialog->Insert(s.cancel);
  s.apply = new TButton(TRect(26, 14, 36, 16), "~A~pply", kCmApply, bfNormal);
  s.dialog->Insert(s.apply);
  s.dialog->SelectNext(false);
  return s;
}

void PackSample(const SampleRecord& r, unsigned char* rec) {
  std::memset(rec, 0, kSampleRecordSize);
  rec[0] = static_cast<unsigned char>(r.name.size());
  // The length byte and the text share 21 bytes, so a name longer than 20 characters would run
  // into the options. "Jane" is stored as 4, the letters, then zeros.
  std::memcpy(rec + 1, r.name.data(), r.name.size());
  std::memcpy(rec + kSampleNameSize, &r.options, 4);
  std::memcpy(rec + kSampleNameSize + 4, &r.kind, 4);
}

SampleRecord UnpackSample(const unsigned char* rec) {
  SampleRecord r;
  r.name.assign(reinterpret_cast<const char*>(rec + 1), rec[0]);
  std::memcpy(&r.options, rec + kSampleNameSize, 4);
  std::memcpy(&r.kind, rec + kSampleNameSize + 4, 4);
  return r;
}

}  // namespace velmora::testing
