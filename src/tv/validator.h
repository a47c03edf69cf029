// TValidator: the checking hook of an input line. While the user types, the line asks
// IsValidInput (which may also complete the text); when the dialog closes (or the line
// gives up the focus with the validate option), it asks Validate, which reports an
// invalid text through Error. Transfer lets a validator exchange the line's data in a
// form of its own (a number instead of a text); the base class keeps the text form.
//
//   class DigitsOnly : public TValidator {
//     bool IsValidInput(std::string& s, bool) override {
//       return s.find_first_not_of("0123456789") == std::string::npos;
//     }
//   };
//   line->SetValidator(new DigitsOnly);
#pragma once

#include <cstddef>
#include <string>

#include "tv/base/object.h"

namespace velmora {

// Status.
inline constexpr uint16_t vsOk = 0;
inline constexpr uint16_t vsSyntax = 1;

// Options.
inline constexpr uint16_t voFill = 0x0001;
inline constexpr uint16_t voTransfer = 0x0002;
inline constexpr uint16_t voOnAppend = 0x0004;

// What Transfer is asked to do.
enum class TVTransfer { kDataSize, kGetData, kSetData };

class TValidator : public TObject {
 public:
  TValidator() = default;

  // Reports an invalid text to the user; nothing by default.
  virtual void Error() {}
  // The text while it is being typed; may change it (completion unless suppressFill).
  virtual bool IsValidInput(std::string& s, bool suppressFill);
  // The complete text.
  virtual bool IsValid(const std::string& s);
  // With voTransfer: the size of the data record (kDataSize), or the bytes moved
  // between `s` and `rec`; 0 means "use the line's own counted-string form".
  virtual size_t Transfer(std::string& s, void* rec, TVTransfer flag);
  // IsValid, and Error when it fails.
  bool Validate(const std::string& s);

  uint16_t status = vsOk;
  uint16_t options = 0;
};

}  // namespace velmora
