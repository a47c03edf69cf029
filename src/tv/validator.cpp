// TValidator: the accepting defaults of the checking hook.
#include "tv/validator.h"

namespace velmora {

bool TValidator::IsValidInput(std::string&, bool) { return true; }

bool TValidator::IsValid(const std::string&) { return true; }

size_t TValidator::Transfer(std::string&, void*, TVTransfer) { return 0; }

bool TValidator::Validate(const std::string& s) {
  if (IsValid(s)) return true;
  Error();
  return false;
}

}  // namespace velmora
