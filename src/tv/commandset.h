// TCommandSet: which of the commands 0-255 are enabled. Commands above 255 cannot be
// disabled and always count as enabled.
#pragma once

#include <bitset>
#include <cstdint>
#include <initializer_list>

namespace velmora {

// Keeps one bit per command from 0 to 255 and lets whole sets be merged or subtracted as bit
// masks. Higher codes have no bit: enabling or disabling them is silently ignored, so a set given
// only 301 is still empty although Has(301) is true.
class TCommandSet {
 public:
  TCommandSet() = default;
  TCommandSet(std::initializer_list<uint16_t> commands) {
    for (uint16_t c : commands) EnableCmd(c);
  }
  static TCommandSet All() { TCommandSet s; s.bits_.set(); return s; }

  bool Has(uint16_t cmd) const { return cmd > 255 || bits_.test(cmd); }
  // The range test also keeps bitset::set from throwing on a position past 255.
  void EnableCmd(uint16_t cmd) { if (cmd <= 255) bits_.set(cmd); }
  void DisableCmd(uint16_t cmd) { if (cmd <= 255) bits_.reset(cmd); }
  void EnableCmd(const TCommandSet& s) { bits_ |= s.bits_; }
  void DisableCmd(const TCommandSet& s) { bits_ &= ~s.bits_; }
  bool IsEmpty() const { return bits_.none(); }

  TCommandSet& operator+=(uint16_t cmd) { EnableCmd(cmd); return *this; }
  TCommandSet& operator-=(uint16_t cmd) { DisableCmd(cmd); return *this; }
  TCommandSet& operator+=(const TCommandSet& s) { EnableCmd(s); return *this; }
  TCommandSet& operator-=(const TCommandSet& s) { DisableCmd(s); return *this; }
  friend bool operator==(const TCommandSet&, const TCommandSet&) = default;

 private:
  std::bitset<256> bits_;
};

}  // namespace velmora
