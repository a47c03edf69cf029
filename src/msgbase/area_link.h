// AreaLink: the one door through which an open message base reaches the area it belongs to.
// The code that opens an area's base passes one in; the base never includes shell headers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

class LongCollection;

// What a base may ask of its area: the view order (subject reading order) and the
// personal-message count need the area's counters, its lastread key and the user names.
// The shell implements it over its area item; tests implement it with plain fields.
class AreaLink {
 public:
  virtual ~AreaLink() = default;

  // The area's base type: 1 *.MSG, 2 Squish, 3 JAM, 30 + board for Hudson.
  virtual uint8_t BaseType() const = 0;
  // The key of the user's lastread records for this area (user number, or the JAM name
  // CRC for JAM areas).
  virtual int32_t LastReadKey() const = 0;
  // The area's message total as last counted.
  virtual int32_t Total() const = 0;
  // The area's unread counter cell: messages after the user's position.
  virtual int32_t UnreadCount() const = 0;
  virtual void SetUnreadCount(int32_t count) = 0;
  // The area's list of unread messages addressed to the user; nullptr while the area
  // has not been counted (then no personal list is built).
  virtual LongCollection* PersonalMsgs() = 0;
  // The user name of every member group, in group order; a group without a user name
  // gives an empty text (which the personal scan ignores).
  virtual std::vector<std::string> UserNames() const = 0;
};

}  // namespace velmora
