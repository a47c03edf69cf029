// MsgHeaderInfo: the header of one message as the reader and the composer show it (names,
// subject, addresses, position in the area, links, attributes, dates). The area context
// holds the current one and the one being answered; every header view holds its own copy.
#pragma once

#include <cstdint>
#include <string>

#include "core/datetime.h"
#include "core/fidoaddr.h"

namespace velmora {

// The longest text each string field keeps (CP866 characters).
inline constexpr size_t kHeaderNameMax = 80;
// The longest 4D address: 5:5-5/5.5 digits each, "65535:65535/65535.65535".
inline constexpr size_t kHeaderOwnAddrMax = 23;
inline constexpr size_t kHeaderAttrMax = 40;
inline constexpr size_t kHeaderDateMax = 20;
inline constexpr size_t kHeaderAreaKludgeMax = 40;

struct MsgHeaderInfo {
  std::string ToName;
  std::string FromName;
  std::string Subject;
  std::string AreaTag;
  std::string AreaDescr;
  std::string OwnAddrText;
  FidoAddr DestAddr{};
  FidoAddr OrigAddr{};
  int32_t ShownNum = 0;
  int32_t AreaTotal = 0;
  std::string LinksText;
  std::string AttrText;
  std::string DateText;
  std::string TimeText;
  uint8_t Kind = 0;
  uint32_t Attrs = 0;
  PackedDateTime PackedDate{};
  int32_t ReplyToNum = 0;
  uint8_t Marked = 0;
  std::string AreaKludge;
  uint8_t WasRead = 0;
  std::string ArrivalDate;
  std::string ArrivalTime;
};

// The first max characters of s.
inline std::string CutText(const std::string& s, size_t max) { return s.substr(0, max); }

}  // namespace velmora
