// HudsonBase: lastread.bbs, one record of 200 words per user key (the user number);
// word b - 1 of a record is the lastread number of board b. A file too short for a user
// reads as 0 for every board; writing a user's word first makes the file long enough.
#include "tv/base/byteorder.h"
#include "core/fileio.h"
#include "msgbase/hudson/hudson_base.h"
#include "msgbase/hudson/hudson_errors.h"

namespace velmora {

namespace {

// Byte offset of the board's word in the user's record, and the end of that record.
struct LastReadPlace {
  int64_t word = 0;
  int64_t record_end = 0;
};

bool PlaceOf(int32_t key, int board, LastReadPlace* place) {
  if (key < 0 || board < kHudsonMinBoard || board > kHudsonMaxBoard) return false;
  const int64_t record = int64_t{key} * static_cast<int64_t>(kHudsonLastReadSize);
  place->word = record + 2 * int64_t{board - 1};
  place->record_end = record + static_cast<int64_t>(kHudsonLastReadSize);
  return true;
}

}  // namespace

int32_t HudsonBase::ReadLastRead(int32_t key) {
  LastReadPlace place;
  const std::string name = files_.Name(kHudsonLastReadFile);
  if (!PlaceOf(key, board_, &place) || GetFileSize(name) < place.record_end) return 0;
  uint8_t word[2] = {0, 0};
  if (ReadFileBlockAt(name, word, sizeof word, place.word) != 0) return 0;
  return LoadLE16(word);
}

MsgBaseCode HudsonBase::WriteLastRead(int32_t msg_num, int32_t key) {
  LastReadPlace place;
  const std::string name = files_.Name(kHudsonLastReadFile);
  if (!PlaceOf(key, board_, &place)) {
    last_error_ = kHudsonBadBoard;
    return last_error_;
  }
  int rc = 0;
  if (GetFileSize(name) < place.record_end) rc = ExtendFile(name, place.record_end);
  uint8_t word[2];
  StoreLE16(word, static_cast<uint16_t>(msg_num));
  if (rc == 0) rc = WriteFileBlockAt(name, word, sizeof word, place.word);
  last_error_ = rc;
  return rc;
}

}  // namespace velmora
