// The files that make up one message base, named by its base spec: what deleting an
// area removes. Each format names its own files, and nothing else is ever listed (a
// *.MSG directory keeps the files that are not messages or the lastread file).
//
//   for (const std::string& f : MsgBaseOwnFiles("J/fido/jam/test")) EraseFile(f);
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The existing files of the base: JAM .jdt .jdx .jhr .jlr, Squish .sqd .sqi .sql, *.MSG
// the N.msg messages (N decimal, no leading zero) and lastread of its directory. None for
// Hudson (its files hold every board), an unknown type or an empty path.
std::vector<std::string> MsgBaseOwnFiles(std::string_view spec);

}  // namespace velmora
