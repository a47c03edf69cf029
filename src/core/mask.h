// Name masks for group members, marked areas and the twit filter: '*' stands for any run
// of characters (also none), every other character for itself, and the mask must cover
// the whole name. Characters compare exactly; callers upper-case both sides when case
// must not matter.
//
//   MatchMask("*.PKT", "A.PKT.PKT")               -> true
//   MatchMask("RU.SYSOP", "RU.SYSOPS")            -> false
//   MatchMaskList("RU.*; SU.*", "SU.GENERAL")     -> true
#pragma once

#include <string_view>

namespace velmora {

bool MatchMask(std::string_view mask, std::string_view name);

// Masks separated by ',' or ';', each trimmed of blanks; true when any of them matches.
bool MatchMaskList(std::string_view list, std::string_view name);

}  // namespace velmora
