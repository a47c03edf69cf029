// The reader's tones: which SoundOptions pair a loaded message sounds, and playing a
// pair (or the end-of-area pair) through the terminal driver.
//
//   PlayTonePair(kTonePairEndOfArea);
//   if (int pair = MessageTonePair(opts, wasUnread, personal)) PlayTonePair(pair);
#pragma once

#include <cstdint>

#include "reader/msg_header_info.h"

namespace velmora {

// SoundOptions flags: any message, an unread one, a personal one, an unread personal one.
inline constexpr uint32_t kSoundAnyMsg = 0x01;
inline constexpr uint32_t kSoundUnreadMsg = 0x02;
inline constexpr uint32_t kSoundPersonalMsg = 0x04;
inline constexpr uint32_t kSoundUnreadPersonalMsg = 0x08;
// Tone pairs, counted from 1: pair 5 is the end of the area.
inline constexpr int kTonePairEndOfArea = 5;

// The pair (1 to 4) a message sounds with, tested in the order unread personal,
// personal, unread, any; 0 for none. At most one tone per message.
int MessageTonePair(uint32_t soundOptions, bool wasUnread, bool personal);
// The message is the user's: its upper-cased ToName, or the text of DestAddr, matches the
// first MsgColorGroup mask list.
bool IsPersonalMsg(const MsgHeaderInfo& header);
// Plays tone pair 1 to 5 of SoundOptions through the application's driver.
void PlayTonePair(int pair);

}  // namespace velmora
