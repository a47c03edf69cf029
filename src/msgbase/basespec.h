// BaseSpec: the text that names a message base: a type letter (H, J, F or S, either case),
// then the path; for Hudson the letter is followed by the three-digit board number.
//
//   "J/var/spool/fido/jam/netmail"  "H005/var/spool/fido/hudson/"  "F/var/spool/fido/msg/"
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

enum class BaseFormat : uint8_t {
  kUnknown,
  kHudson,  // H
  kJam,     // J
  kMsgDir,  // F, one *.MSG file per message
  kSquish,  // S
};

// The longest path part of a spec; the factory gives no base for a longer one.
inline constexpr size_t kBaseSpecPathMax = 128;

// The area list's base types.
inline constexpr uint8_t kBaseTypeMsgDir = 1;
inline constexpr uint8_t kBaseTypeSquish = 2;
inline constexpr uint8_t kBaseTypeJam = 3;
inline constexpr uint8_t kBaseTypeHudson = 30;  // plus the board number, 1 to 200

// The format named by the base spec's first character (compared without regard to case).
BaseFormat BaseSpecFormat(std::string_view spec);
// The base spec from its second character, at most kBaseSpecPathMax characters.
std::string BaseSpecPath(std::string_view spec);
// The base spec of an area from its base type and path; empty for an unknown type.
std::string MakeBaseSpec(uint8_t base_type, std::string_view path);

}  // namespace velmora
