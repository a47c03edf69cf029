// The shared bodies of MsgBase: the defaults most formats keep, the FLAGS tokens, the
// view-order-aware seeks, GetTextLine, GetLastMsgNum and CountUnread.
#include "msgbase/msgbase.h"

#include <algorithm>

#include "core/textlines.h"
#include "msgbase/text_settings.h"
#include "msgbase/vieworder.h"

namespace velmora {

MsgBase::MsgBase() : text_settings_(CurrentMsgTextSettings()) {}

namespace {

constexpr char kCr = '\r';
constexpr char kKludgeMark = '\x01';
constexpr size_t kFieldLimit = 255;

}  // namespace

bool MsgBase::Lock() { return true; }
bool MsgBase::Unlock() { return true; }
void MsgBase::SetCost(int32_t) {}

void MsgBase::PutString(const std::string& s) {
  for (char c : ToExport(s)) PutChar(c);
}

void MsgBase::PutLine(const std::string& s) {
  PutString(s);
  PutChar(kCr);
}

void MsgBase::PutKludge(const std::string& s) { PutLine(s); }

std::string MsgBase::GetTextLine(int32_t max_len) {
  std::string line = GetLine(max_len);
  while (!line.empty() && line[0] == kKludgeMark && !EndOfText()) {
    line = GetLine(max_len);
  }
  return line;
}

bool MsgBase::LineWrapped() { return LastLineWrapped; }
int32_t MsgBase::GetCost() { return 0; }
int32_t MsgBase::GetReplyNext() { return 0; }
bool MsgBase::IsToAnyOf(std::span<const uint32_t>) { return false; }
uint32_t MsgBase::NameHash(const std::string&) { return 0; }
void MsgBase::SetReplyNext(int32_t) {}

// FLAGS tokens: a plain substring test, and an append that never removes a token.
bool MsgBase::IsHub() { return FlagsKludge.find("HUB") != std::string::npos; }
bool MsgBase::IsImm() { return FlagsKludge.find("IMM") != std::string::npos; }
bool MsgBase::IsHold() { return FlagsKludge.find("HLD") != std::string::npos; }
bool MsgBase::IsKfs() { return FlagsKludge.find("KFS") != std::string::npos; }
bool MsgBase::IsDir() { return FlagsKludge.find("DIR") != std::string::npos; }

void MsgBase::AddFlagToken(std::string_view token) {
  FlagsKludge += ' ';
  FlagsKludge += token;
  if (FlagsKludge.size() > kFieldLimit) FlagsKludge.resize(kFieldLimit);
}

void MsgBase::SetHub(bool on) { if (on) AddFlagToken("HUB"); }
void MsgBase::SetImm(bool on) { if (on) AddFlagToken("IMM"); }
void MsgBase::SetKfs(bool on) { if (on) AddFlagToken("KFS"); }
void MsgBase::SetHold(bool on) { if (on) AddFlagToken("HLD"); }
void MsgBase::SetDir(bool on) { if (on) AddFlagToken("DIR"); }

void MsgBase::SetExportPending(bool) {}
int32_t MsgBase::GetMsgIndex() { return GetMsgNum(); }
bool MsgBase::SortMsgs(uint8_t) { return false; }
MsgControlInfo MsgBase::GetControlKludges() { return {}; }
std::string MsgBase::GetControlMsgId() { return {}; }
bool MsgBase::GetArrival(std::string&, std::string&) { return false; }

// Seeks. The view order may hand back a number that the tosser has deleted since the
// order was built; every seek then goes on in number order (SeekMsg) or passes the
// vanished entry (SeekNext, SeekPrev), so the base never stands on a missing message.
void MsgBase::SeekMsg(int32_t n) {
  int32_t current = 0;
  if (ViewOrderSeek(*this, current, n)) {
    SeekFirstFrom(current);  // lands on current itself, or the first message after it
    return;
  }
  SeekFirstFrom(n);
}

void MsgBase::SeekNext() { StepInViewOrder(true); }
void MsgBase::SeekPrev() { StepInViewOrder(false); }

void MsgBase::StepInViewOrder(bool forward) {
  if (!ViewOrderActive) {
    if (forward) StepNext(); else StepPrev();
    return;
  }
  auto view_step = [&](int32_t& num, bool step) {
    return forward ? ViewOrderNext(*this, num, step) : ViewOrderPrev(*this, num, step);
  };
  auto land = [&](int32_t num) {
    if (forward) SeekFirstFrom(num); else SeekLastUpTo(num);
  };
  const int32_t start = GetMsgNum();
  int32_t num = start;
  while (view_step(num, true)) {
    land(num);
    if (MsgFound() && GetMsgNum() == num) return;
    // The entry's message is gone: take the next entry in view order.
  }
  // In number order: from the current message, or from the number the view order left
  // (Last after its last entry, First before its first one).
  if (num == start) {
    if (forward) StepNext(); else StepPrev();
  } else {
    land(forward ? num + 1 : num - 1);
  }
  if (!MsgFound()) return;
  // Landing on First (forward) or Last (backward) enters the view order again.
  num = GetMsgNum();
  view_step(num, false);
  if (num != GetMsgNum()) land(num);
}

int32_t MsgBase::GetLastMsgNum() {
  SeekMsg(GetHighMsgNum());
  if (!MsgFound()) SeekPrev();
  return MsgFound() ? GetMsgNum() : 0;
}

// The hashes the personal scan looks for: one per distinct user name. A group without a
// user name adds none: the hash of the empty name would match unrelated messages.
std::vector<uint32_t> MsgBase::PersonalHashes() {
  std::vector<uint32_t> hashes;
  if (Owner == nullptr) return hashes;
  for (const std::string& name : Owner->UserNames()) {
    if (name.empty()) continue;
    const uint32_t h = NameHash(name);
    if (std::find(hashes.begin(), hashes.end(), h) == hashes.end()) hashes.push_back(h);
  }
  return hashes;
}

// Counted by walking the messages after last_read, as SeekNext sees them: never from a
// stored counter (GetMsgCount), which tossers leave wrong, so that the count shown is
// the number of messages the reader will step through.
int32_t MsgBase::CountUnread(int32_t last_read, LongCollection* personal) {
  SeekMsg(last_read);
  const bool beyond = GetMsgNum() != last_read;  // the seek landed after last_read
  const std::vector<uint32_t> hashes = personal ? PersonalHashes() : std::vector<uint32_t>();
  int32_t n = beyond ? 0 : -1;
  for (; MsgFound(); SeekNext()) {
    if (!hashes.empty() && IsToAnyOf(hashes)) personal->InsertLong(GetMsgNum());
    ++n;
  }
  return std::max(n, 0);
}

}  // namespace velmora
