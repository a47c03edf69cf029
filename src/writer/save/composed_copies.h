// The copies a saved message asks for, made by CopyMoveMsgs without questions: back into
// the area its AREA kludge names (an answer written in the CarbonCopy area), crossposts
// into the areas its XC: lines named, carbon copies to the recipients of its CC: lines
// (through the first netmail area), and the copy into the CarbonCopy area the setup
// asks for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

struct AreaContext;
struct CopyRequests;

// CarbonCopyFlags bits.
inline constexpr uint32_t kCarbonCopyEchomail = 0x01;
inline constexpr uint32_t kCarbonCopyNetmail = 0x02;
inline constexpr uint32_t kCarbonCopyPostedFiles = 0x04;
inline constexpr uint32_t kCarbonCopyAnswerBack = 0x08;

// One copy of stored message `msgNum` of the context's base, without questions: into the
// area `tag` with the AREA text `areaText`, or to `recipient` through the first netmail
// area. The failure's text; empty when the copy was made.
std::string CopySavedMsg(AreaContext& ctx, int32_t msgNum, const std::string& tag, const std::string& areaText,
                         const std::string& recipient);

// Copies message `msgNum` of the context's base, which was just stored; the texts of
// the copies that failed (empty when every copy was made).
std::vector<std::string> MakeComposedCopies(AreaContext& ctx, const CopyRequests& copies, int32_t msgNum);

}  // namespace velmora
