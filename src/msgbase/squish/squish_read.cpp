// SquishBase: reading frames and message headers, the text and its control information,
// reply links and the recipient scans.
#include <algorithm>
#include <utility>

#include "core/datetime.h"
#include "core/fidoaddr.h"
#include "core/strutil.h"
#include "msgbase/squish/squish_base.h"
#include "msgbase/squish/squish_errors.h"
#include "tv/base/cp866.h"

namespace velmora {

namespace {

constexpr uint8_t kKludgeMark = 0x01;
constexpr size_t kFieldLimit = 255;
constexpr size_t kFindNameWidth = 35;
constexpr size_t kWalkBlock = 65536;

// The control information as lines: each ^A starts one, the last one ends where the
// block ends (its CLen), whatever byte follows it; CR and LF are dropped; a NUL ends the
// block early.
std::vector<std::string> ControlLines(std::span<const uint8_t> block) {
  std::vector<std::string> lines;
  std::string line;
  for (uint8_t b : block) {
    if (b == 0) break;
    if (b == kKludgeMark && !line.empty()) lines.push_back(std::exchange(line, {}));
    if (b == '\r' || b == '\n') continue;
    line.push_back(static_cast<char>(b));
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

// The line is the kludge `name`: ^A, the name, then ':', a blank or nothing (so REPLY is
// not REPLYADDR). `value` gets what follows, without one ':' and blanks at both ends.
bool KludgeNamed(std::string_view line, std::string_view name, std::string* value) {
  if (line.size() < name.size() + 1 || line[0] != '\x01' || line.substr(1, name.size()) != name) {
    return false;
  }
  std::string_view rest = line.substr(1 + name.size());
  if (!rest.empty() && rest[0] != ':' && rest[0] != ' ') return false;
  if (!rest.empty() && rest[0] == ':') rest.remove_prefix(1);
  if (value) *value = Trim(rest);
  return true;
}

}  // namespace

// The frame header and message header at `ofs`, checked against the frame area: a frame
// that does not fit, is no message frame or has lengths that do not fit it is damaged.
int SquishBase::ReadMessageAt(uint32_t ofs, SquishFrameHeader* frame, SquishMsgHeader* xmsg,
                              std::vector<uint8_t>* raw, bool walk) {
  const size_t len = header_.sz_sqhdr + kSquishMsgHeaderSize;
  std::vector<uint8_t> own;
  std::span<const uint8_t> b;
  if (walk) {
    if (int rc = WalkBytes(ofs, len, &b)) return rc;
  } else {
    if (int rc = files_.ReadData(ofs, len, &own)) return rc;
    b = own;
  }
  SquishFrameHeader f;
  if (!ParseSquishFrameHeader(b, &f) || f.frame_type != kSqFrameMessage ||
      !SquishFrameFits(header_, data_size_, ofs, f) ||
      !ParseSquishMsgHeader(b.subspan(std::min<size_t>(b.size(), header_.sz_sqhdr)), xmsg)) {
    return kSquishCorrupt;
  }
  *frame = f;
  if (raw) raw->assign(b.begin() + header_.sz_sqhdr, b.end());
  return 0;
}

// `len` bytes at `ofs` from the read-ahead block, reading a new block when they are not
// in it: forward from `ofs`, or ending at them when the walk goes backwards. Fewer bytes
// at the end of the file.
int SquishBase::WalkBytes(uint32_t ofs, size_t len, std::span<const uint8_t>* out) {
  const uint64_t end = uint64_t{ofs} + len;
  const bool inside = !block_.empty() && ofs >= block_start_ && end <= block_start_ + block_.size();
  if (!inside) {
    const bool backward = !block_.empty() && ofs < block_start_;
    const uint64_t start = backward ? (end > kWalkBlock ? end - kWalkBlock : 0) : ofs;
    if (int rc = files_.ReadData(start, std::max<size_t>(kWalkBlock, len), &block_)) {
      block_.clear();
      return rc;
    }
    block_start_ = start;
  }
  const size_t from = static_cast<size_t>(std::min<uint64_t>(ofs - block_start_, block_.size()));
  *out = std::span<const uint8_t>(block_).subspan(from, std::min(len, block_.size() - from));
  return 0;
}

void SquishBase::ForgetHeld() {
  held_uid_ = 0;
  held_ofs_ = 0;
  xmsg_read_ = SquishMsgHeader{};
}

void SquishBase::ClearText() {
  body_.clear();
  clen_ = 0;
  text_cut_ = false;
  cursor_.Reset({});
}

void SquishBase::ReadHeader(bool) {
  last_error_ = 0;
  composing_ = false;
  LastLineWrapped = false;
  MsgCharset.clear();
  FlagsKludge.clear();
  ForgetHeld();
  ClearText();
  xmsg_ = SquishMsgHeader{};
  frame_ = SquishFrameHeader{};
  if (!MsgFound()) return;
  const SquishIndexRecord rec = index_[static_cast<size_t>(pos_)];
  if (int rc = ReadMessageAt(rec.ofs, &frame_, &xmsg_, nullptr, true)) {
    xmsg_ = SquishMsgHeader{};  // nothing of the message before shows through
    frame_ = SquishFrameHeader{};
    last_error_ = rc;
    if (rc == kSquishCorrupt) {
      // Passed over from now on, like a message that cannot be read at all.
      skip_[static_cast<size_t>(pos_)] = 2;
      --usable_;
    }
    return;
  }
  held_uid_ = rec.umsgid;
  held_ofs_ = rec.ofs;
  xmsg_read_ = xmsg_;
}

void SquishBase::ReadText() {
  LastLineWrapped = false;
  ClearText();
  if (held_uid_ == 0 || frame_.msg_length < kSquishMsgHeaderSize) return;
  const size_t body_len = frame_.msg_length - kSquishMsgHeaderSize;
  const uint64_t at = uint64_t{held_ofs_} + header_.sz_sqhdr + kSquishMsgHeaderSize;
  const size_t want = std::min(body_len, kSquishMaxTextBytes);
  int rc = 0;
  if (want <= kWalkBlock && at <= UINT32_MAX) {
    // Usually right after the header just read: in the read-ahead block already.
    std::span<const uint8_t> b;
    rc = WalkBytes(static_cast<uint32_t>(at), want, &b);
    if (!rc) body_.assign(b.begin(), b.end());
  } else {
    rc = files_.ReadData(at, want, &body_);
  }
  if (rc) {
    last_error_ = rc;
    body_.clear();
  }
  text_cut_ = body_len > kSquishMaxTextBytes;
  clen_ = std::min<size_t>(frame_.clen, body_.size());
  const auto* text = reinterpret_cast<const char*>(body_.data()) + clen_;
  const size_t avail = body_.size() - clen_;
  const auto* nul = std::find(text, text + avail, '\0');
  cursor_.Reset(std::string_view(text, static_cast<size_t>(nul - text)));
}

char SquishBase::GetChar() {
  if (cursor_.AtEnd()) return 0;
  return static_cast<char>(cursor_.Take());
}

std::string SquishBase::GetLine(int32_t max_len) {
  std::string line;
  GetLineInto(line, max_len);
  return line;
}

void SquishBase::GetLineInto(std::string& line, int32_t max_len) {
  (void)WrapLineInto(cursor_, max_len, kSquishWrapPolicy, line);
  if (text_cut_ && cursor_.AtEnd()) LastLineWrapped = true;  // more text than was read
}

int32_t SquishBase::GetTextPos() {
  return static_cast<int32_t>(composing_ ? compose_text_.size() : cursor_.Tell());
}

void SquishBase::SetTextPos(int32_t p) {
  if (p < 0) return;
  if (composing_) {
    if (static_cast<size_t>(p) < compose_text_.size()) compose_text_.resize(static_cast<size_t>(p));
  } else {
    cursor_.SeekTo(static_cast<uint64_t>(p));
  }
}

std::string SquishBase::GetDate() { return PackedDateStr(SquishSwapHalves(xmsg_.date_written)); }
std::string SquishBase::GetTime() { return PackedTimeStr(SquishSwapHalves(xmsg_.date_written)); }

bool SquishBase::GetArrival(std::string& date, std::string& time) {
  if (xmsg_.date_arrived == 0) return false;
  const PackedDateTime packed = SquishSwapHalves(xmsg_.date_arrived);
  date = PackedDateStr(packed);
  time = PackedTimeStr(packed).substr(0, 5);
  return true;
}

MsgControlInfo SquishBase::GetControlKludges() {
  MsgControlInfo info;
  for (std::string& line : ControlLines(std::span(body_.data(), clen_))) {
    if (ShowKludges) info.Lines.push_back(line);
    ParseAddrKludge(line, xmsg_.orig, xmsg_.dest);
    std::string value;
    if (KludgeNamed(line, "AREA", nullptr) && line.size() > 5 && line[5] == ':') {
      info.AreaText = line.substr(6);
    } else if (KludgeNamed(line, "FLAGS", &value)) {
      FlagsKludge = value.substr(0, kFieldLimit);
    } else if (KludgeNamed(line, "REPLY", nullptr)) {
      info.ReplyLine = line;
    }
    TranslateLine(line);  // a CHRS line sets MsgCharset
  }
  // The addresses are the message's as read: a write-back does not store them.
  if (!composing_) {
    xmsg_read_.orig = xmsg_.orig;
    xmsg_read_.dest = xmsg_.dest;
  }
  return info;
}

std::string SquishBase::GetControlMsgId() {
  for (std::string& line : ControlLines(std::span(body_.data(), clen_))) {
    if (line.compare(0, 7, "\x01MSGID:") == 0) return line;
  }
  return {};
}

// The next answer to the same parent: the entry after this message in the parent's
// list of answers. The base stays where it is.
int32_t SquishBase::GetReplyNext() {
  if (xmsg_.reply_to == 0) return 0;
  const uint32_t self = held_uid_ != 0 ? held_uid_ : static_cast<uint32_t>(GetMsgNum());
  const int64_t p = FindUid(xmsg_.reply_to);
  if (p < 0) return 0;
  SquishFrameHeader f;
  SquishMsgHeader parent;
  if (ReadMessageAt(index_[static_cast<size_t>(p)].ofs, &f, &parent, nullptr)) return 0;
  const auto last = std::find(parent.replies.rbegin(), parent.replies.rend(), self);
  if (last == parent.replies.rend() || last == parent.replies.rbegin()) return 0;
  return static_cast<int32_t>(*(last - 1));  // the entry after it
}

// The index holds the hash of the recipient as stored (in the export set): a user name
// given in the local set is hashed as it would be stored.
uint32_t SquishBase::NameHash(const std::string& name) { return SquishToHash(ToExport(name)); }

bool SquishBase::IsToAnyOf(std::span<const uint32_t> hashes) {
  if (!MsgFound()) return false;
  const uint32_t h = index_[static_cast<size_t>(pos_)].hash & kSquishHashMask;
  if (std::find(hashes.begin(), hashes.end(), h) == hashes.end()) return false;
  ReadHeader(true);
  return MsgFound() && !IsRead();
}

void SquishBase::FindFirstTo(const std::string& name_a, const std::string& name_b) {
  if (lock_count_ == 0) {
    if (int rc = RefreshIfChanged()) last_error_ = rc;
  }
  SetPos(-1);
  const std::string* names[2] = {&name_a, &name_b};
  for (int i = 0; i < 2; ++i) {
    find_names_[i] = UpStr(*names[i]).substr(0, kFindNameWidth);
    find_hashes_[i] = SquishToHash(ToExport(*names[i]));
  }
  FindNextTo();
}

// The stored hash is compared whole here (all 32 bits), then the name itself.
void SquishBase::FindNextTo() {
  for (int64_t p = pos_ < 0 ? 0 : pos_ + 1; p < Size(); ++p) {
    const uint32_t h = index_[static_cast<size_t>(p)].hash;
    if (!Usable(p) || (h != find_hashes_[0] && h != find_hashes_[1])) continue;
    SetPos(p);
    ReadHeader(true);
    if (!MsgFound() || IsReceived()) continue;
    const std::string to = UpStr(GetTo());
    if (to == find_names_[0] || to == find_names_[1]) return;
  }
  SetPos(Size());
}

}  // namespace velmora
