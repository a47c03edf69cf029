// The in-memory message base for tests (see memory_base.h).
#include "msgbase/memory_base.h"

#include <algorithm>

#include "core/crc32.h"
#include "msgbase/sortkeys.h"
#include "tv/base/cp866.h"

namespace velmora {
namespace {

// Keeps messages in a map ordered by number and works on one of them at a time through a copy. A
// seek or step sets only cur_, found_ and miss_; ReadHeader then copies that message into header_,
// and ReadText copies its text into text_ for cursor_ to read. Setters change header_ and PutChar
// fills composed_, so those edits reach the map only through SaveNewMsg, RewriteMsg or
// WriteHeader. Deleted messages stay in the map under a mark: seeks pass over them, but the
// highest number still counts them.
constexpr size_t kFieldLimit = 255;

}  // namespace

void MemoryBase::Add(MemoryMsg msg) {
  // The last key is the highest number, deleted messages included: after a deleted 12 the new
  // message gets 13, and an empty base starts at 1. Zero and negative numbers are replaced here,
  // which leaves 0 free to mean no message in cur_.
  if (msg.num <= 0) msg.num = (msgs_.empty() ? 0 : msgs_.rbegin()->first) + 1;
  msgs_[msg.num] = std::move(msg);
}

void MemoryBase::Remove(int32_t num) { msgs_.erase(num); }

const MemoryMsg* MemoryBase::Find(int32_t num) const {
  auto it = msgs_.find(num);
  return it == msgs_.end() ? nullptr : &it->second;
}

std::vector<int32_t> MemoryBase::Numbers() const {
  std::vector<int32_t> out;
  for (const auto& [num, msg] : msgs_) {
    if (!msg.deleted) out.push_back(num);
  }
  return out;
}

MsgBaseCode MemoryBase::Open() {
  ++open_calls_;
  return open_code_;
}

MsgBaseCode MemoryBase::Create(int32_t, int32_t) {
  ++create_calls_;
  exists_ = true;
  return kMsgBaseOk;
}

void MemoryBase::SetFrom(const std::string& name) {
  header_.from = CutField(ToExport(name), kFieldLimit);
}
void MemoryBase::SetTo(const std::string& name) {
  header_.to = CutField(ToExport(name), kFieldLimit);
}
void MemoryBase::SetSubj(const std::string& subj) {
  header_.subj = CutField(ToExport(subj), kFieldLimit);
}

void MemoryBase::SetAttr(uint32_t bit, bool on) {
  if (on) header_.attrs |= bit; else header_.attrs &= ~bit;
}

// header_ may be a copy of a message read earlier, so its number, text and deleted mark are all
// replaced. cur_ does not move to the new message.
MsgBaseCode MemoryBase::SaveNewMsg() {
  MemoryMsg msg = header_;
  msg.num = GetHighMsgNum() + 1;
  msg.text = composed_;
  msg.deleted = false;
  msgs_[msg.num] = std::move(msg);
  return kMsgBaseOk;
}

// Unlike WriteHeader, this takes the text from composed_, so the whole new text must be put there
// first.
MsgBaseCode MemoryBase::RewriteMsg() {
  auto it = msgs_.find(cur_);
  if (it == msgs_.end()) return kMsgBaseNoMsgFile;
  MemoryMsg msg = header_;
  msg.num = cur_;
  msg.text = composed_;
  it->second = std::move(msg);
  return kMsgBaseOk;
}

char MemoryBase::GetChar() {
  // A NUL byte in the text also comes back as 0; EndOfText tells the two apart.
  if (cursor_.AtEnd()) return 0;
  return static_cast<char>(cursor_.Take());
}

bool MemoryBase::EndOfText() { return text_ended_ || cursor_.AtEnd(); }

std::string MemoryBase::GetLine(int32_t max_len) {
  std::string line;
  GetLineInto(line, max_len);
  return line;
}

void MemoryBase::GetLineInto(std::string& line, int32_t max_len) {
  // An end byte is left unread, so the cursor is not at its end; the flag keeps EndOfText true
  // until the next ReadText.
  if (WrapLineInto(cursor_, max_len, policy_, line).hit_end_byte) text_ended_ = true;
}

// Looks at the stored message, as a format looks at its index: no header need be read.
bool MemoryBase::IsToAnyOf(std::span<const uint32_t> hashes) {
  const MemoryMsg* msg = found_ ? Find(cur_) : nullptr;
  if (msg == nullptr || msg->read) return false;
  const uint32_t h = NameHash(msg->to);
  return std::find(hashes.begin(), hashes.end(), h) != hashes.end();
}

uint32_t MemoryBase::NameHash(const std::string& name) { return JamNameCrc(name); }

void MemoryBase::ReadHeader(bool) {
  MsgCharset.clear();
  auto it = msgs_.find(cur_);
  // When nothing is found, header_ keeps its earlier contents.
  if (found_ && it != msgs_.end()) header_ = it->second;
}

void MemoryBase::ReadText() {
  auto it = msgs_.find(cur_);
  text_ = (found_ && it != msgs_.end()) ? it->second.text : std::string();
  // The cursor holds a view into text_, not a copy, so it must be reset whenever text_ is
  // assigned.
  cursor_.Reset(text_);
  text_ended_ = false;
  LastLineWrapped = false;
}

void MemoryBase::NewMsg() {
  header_ = MemoryMsg();
  composed_.clear();
}

void MemoryBase::LandOn(std::map<int32_t, MemoryMsg>::const_iterator it, int32_t miss) {
  found_ = it != msgs_.end();
  cur_ = found_ ? it->first : 0;
  miss_ = miss;
}

void MemoryBase::SeekFirstFrom(int32_t n) {
  auto it = msgs_.lower_bound(n);
  while (it != msgs_.end() && it->second.deleted) ++it;
  LandOn(it, n);
}

void MemoryBase::SeekLastUpTo(int32_t n) {
  // This is the first number above n, so one step back gives n or the nearest below it. In the
  // sample base, 8 leads to the deleted 8 and then lands on 7.
  auto it = msgs_.upper_bound(n);
  while (it != msgs_.begin()) {
    --it;
    if (!it->second.deleted) return LandOn(it, 0);
  }
  LandOn(msgs_.end(), 0);
}

// After a seek that found nothing, moving on starts from where that seek looked: past
// the end a step back finds the last message, before the start a step on the first.
void MemoryBase::StepNext() { SeekFirstFrom(found_ ? cur_ + 1 : miss_); }
// If SeekFirstFrom(20) fails in the sample base, miss_ is 20 and this looks from 19 down, landing
// on 12.
void MemoryBase::StepPrev() { SeekLastUpTo((found_ ? cur_ : miss_) - 1); }

bool MemoryBase::IsFindMatch() {
  // Each message tried overwrites header_, so a match leaves its header loaded and unsaved edits
  // are lost.
  ReadHeader(true);
  const std::string to = UpStr(header_.to);
  return !HasAttr(kMemReceived) && (to == find_a_ || to == find_b_);
}

void MemoryBase::FindFirstTo(const std::string& name_a, const std::string& name_b) {
  find_a_ = UpStr(name_a);
  find_b_ = UpStr(name_b);
  cur_ = 0;
  FindNextTo();
}

void MemoryBase::FindNextTo() {
  // Running out of messages leaves cur_ at 0, so another call would begin again at number 1.
  for (SeekFirstFrom(cur_ + 1); found_; StepNext()) {
    if (IsFindMatch()) {
      found_to_ = true;
      return;
    }
  }
  found_to_ = false;
}

int32_t MemoryBase::GetHighMsgNum() { return msgs_.empty() ? 0 : msgs_.rbegin()->first; }

MsgBaseCode MemoryBase::WriteHeader() {
  auto it = msgs_.find(cur_);
  if (it == msgs_.end()) return kMsgBaseNoMsgFile;
  // The text in header_ may be out of date or empty, so the stored one is set aside before the
  // assignment overwrites it.
  std::string text = std::move(it->second.text);
  it->second = header_;
  it->second.num = cur_;
  it->second.text = std::move(text);
  return kMsgBaseOk;
}

MsgBaseCode MemoryBase::DeleteMsg() {
  auto it = msgs_.find(cur_);
  if (it == msgs_.end()) return kMsgBaseNoMsgFile;
  // Only the stored copy is marked; IsDeleted looks at header_ and sees it after the next
  // ReadHeader.
  it->second.deleted = true;
  return kMsgBaseOk;
}

int32_t MemoryBase::GetMsgCount(bool) {
  return stored_count_ >= 0 ? stored_count_ : static_cast<int32_t>(Numbers().size());
}

int32_t MemoryBase::ReadLastRead(int32_t key) {
  auto it = lastread_.find(key);
  return it == lastread_.end() ? 0 : it->second;
}

MsgBaseCode MemoryBase::MarkRead(bool save) {
  header_.read = true;
  return save ? WriteHeader() : kMsgBaseOk;
}

bool MemoryBase::SortMsgs(uint8_t mode) {
  const bool view = ViewOrderActive;
  // Keys are collected with the view order off; the earlier setting is put back at the end.
  ViewOrderActive = false;
  SortKeyCollection keys(mode);
  CollectSortKeys(*this, keys,
                  [](MsgBase& b) {
                    auto& self = static_cast<MemoryBase&>(b);
                    const MemoryMsg* m = self.Find(self.GetMsgNum());
                    return m ? m->date_key : 0;
                  });
  std::map<int32_t, int32_t> renumber;
  int32_t next = 1;
  for (const SortKeyItem& item : keys.Sorted()) renumber[item.MsgNum] = next++;
  auto mapped = [&](int32_t old) {
    auto it = renumber.find(old);
    return it == renumber.end() ? 0 : it->second;  // a link out of the base is cut
  };
  std::map<int32_t, MemoryMsg> sorted;
  // Links are mapped along with numbers: if 5 and 7 become 1 and 2, their replies to each other
  // become 2 and 1. A separate map keeps new numbers from overwriting messages not yet copied.
  for (const auto& [old, neu] : renumber) {
    MemoryMsg msg = msgs_[old];
    msg.num = neu;
    msg.reply_to = mapped(msg.reply_to);
    msg.reply_first = mapped(msg.reply_first);
    msg.reply_next = mapped(msg.reply_next);
    sorted[neu] = std::move(msg);
  }
  msgs_ = std::move(sorted);
  ViewOrderActive = view;
  // The old cur_ may now name another message, so the position is cleared; StepNext then finds the
  // first one.
  LandOn(msgs_.end(), 0);
  return true;
}

void AddSampleMessages(MemoryBase& base) {
  // The literal is split because C is a hex digit and would otherwise join the \x01 escape.
  const std::string kChrs = "\x01" "CHRS: CP866 2\r";
  base.Add({.num = 1, .from = "Ann Smith", .to = "All", .subj = "Hello",
            .attrs = kMemLocal, .read = true,
            .text = "\x01MSGID: 2:5020/1 00000001\rHello, all.\r"});
  base.Add({.num = 2, .from = "Bob", .to = "Ann Smith", .subj = "Re: Hello",
            .reply_to = 1, .attrs = kMemReceived, .read = true,
            .text = "\x01MSGID: 2:5020/2 00000002\r\x01REPLY: 2:5020/1 00000001\rHi Ann.\r"});
  base.Add({.num = 4, .from = "Carl", .to = "Sysop", .subj = "Re: Hello",
            .reply_to = 2, .attrs = kMemPrivate | kMemCrash,
            .text = "\x01" "FLAGS DIR IMM\r" + kChrs + "\x8f\xe0\xa8\xa2\xa5\xe2\r"});
  base.Add({.num = 5, .from = "Dora", .to = "Eve", .subj = "Loop", .reply_to = 7,
            .reply_first = 7, .text = "Cycle one.\r"});
  base.Add({.num = 7, .from = "Eve", .to = "Dora", .subj = "Re: Loop", .reply_to = 5,
            .reply_first = 5, .text = "Cycle two.\r"});
  base.Add({.num = 8, .from = "Gone", .to = "Sysop", .subj = "Deleted", .deleted = true,
            .text = "Removed.\r"});
  // The length of 15 is given because a plain C string would stop at the NUL.
  base.Add({.num = 9, .from = "Fred", .to = "sysop", .subj = "Lower-case name",
            .text = std::string("Before\r\0\rAfter\r", 15)});
  base.Add({.num = 10, .from = "Gina", .to = "All", .subj = "No final CR",
            .text = "Text without an end"});
  base.Add({.num = 11, .from = "Gone", .to = "All", .subj = "Deleted too", .deleted = true});
  base.Add({.num = 12, .from = "Hal", .to = "Sysop", .subj = "Latest",
            .text = "\x01" "CHRS: LATIN-1\rLast one.\r"});
}

}  // namespace velmora
