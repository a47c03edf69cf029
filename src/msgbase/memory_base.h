// MemoryBase: a message base held in memory, for the tests of this folder and of every
// subsystem that works on bases (reader, writer, shell). It lives in the msgbase library
// so that any test program linking msgbase can use it; the program itself never makes one.
//
//   MemoryBase base;
//   base.Add({.num = 3, .from = "Ann", .to = "Bob", .subj = "Hi", .text = "Hello\r"});
//   AddSampleMessages(base);   // gaps, deleted messages, reply cycle, kludges, CHRS, NUL
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/fidoaddr.h"
#include "msgbase/msgbase.h"

namespace velmora {

// Attribute bits of a MemoryMsg.
enum MemoryAttr : uint32_t {
  kMemLocal = 1u << 0,
  kMemReceived = 1u << 1,
  kMemPrivate = 1u << 2,
  kMemCrash = 1u << 3,
  kMemKillSent = 1u << 4,
  kMemSent = 1u << 5,
  kMemFileAttach = 1u << 6,
  kMemReturnReceiptReq = 1u << 7,
  kMemAuditReq = 1u << 8,
  kMemReturnReceipt = 1u << 9,
  kMemFileRequest = 1u << 10,
  kMemExportPending = 1u << 11,
};

// One stored message. The text holds the raw bytes (CR line ends, kludges starting
// with 01h) as a base file would.
struct MemoryMsg {
  int32_t num = 0;
  std::string from{};
  std::string to{};
  std::string subj{};
  std::string date = "01-01-26";
  std::string time = "12:00";
  FidoAddr orig{};
  FidoAddr dest{};
  int32_t reply_to = 0;
  int32_t reply_first = 0;
  int32_t reply_next = 0;
  uint32_t attrs = 0;
  bool read = false;
  bool deleted = false;   // deleted through DeleteMsg: kept, but no seek finds it
  int32_t date_key = 0;   // what SortMsgs mode 3 sorts by
  std::string text{};
};

class MemoryBase : public MsgBase {
 public:
  MemoryBase() = default;

  // Test set-up.
  // Stores msg under msg.num (the next number after the highest when 0); replaces a
  // message of that number.
  void Add(MemoryMsg msg);
  // Takes a message away without a trace, as another program deleting it would.
  void Remove(int32_t num);
  const MemoryMsg* Find(int32_t num) const;
  // The numbers every seek can reach, ascending.
  std::vector<int32_t> Numbers() const;
  void SetWrapPolicy(const WrapPolicy& policy) { policy_ = policy; }
  void SetExists(bool exists) { exists_ = exists; }
  void SetOpenCode(MsgBaseCode code) { open_code_ = code; }
  // A stored message count as a tosser may leave it (GetMsgCount returns it); a
  // negative value gives the count of the messages again.
  void SetStoredCount(int32_t count) { stored_count_ = count; }
  const std::string& path() const { return path_; }
  int create_calls() const { return create_calls_; }
  int open_calls() const { return open_calls_; }
  AreaKind area_kind() const { return area_kind_; }

  // The interface.
  void SetPath(const std::string& path) override { path_ = path; }
  [[nodiscard]] MsgBaseCode Open() override;
  [[nodiscard]] MsgBaseCode Close() override { return kMsgBaseOk; }
  [[nodiscard]] MsgBaseCode Create(int32_t max_msgs, int32_t keep_days) override;
  bool Exists() override { return exists_; }
  void SetDest(const FidoAddr& addr) override { header_.dest = addr; }
  void SetOrig(const FidoAddr& addr) override { header_.orig = addr; }
  void SetFrom(const std::string& name) override;
  void SetTo(const std::string& name) override;
  void SetSubj(const std::string& subj) override;
  void SetReplyTo(int32_t num) override { header_.reply_to = num; }
  void SetReplyFirst(int32_t num) override { header_.reply_first = num; }
  void SetDate(const std::string& date) override { header_.date = date; }
  void SetTime(const std::string& time) override { header_.time = time; }
  void SetLocal(bool on) override { SetAttr(kMemLocal, on); }
  void SetReceived(bool on) override { SetAttr(kMemReceived, on); }
  void SetPrivate(bool on) override { SetAttr(kMemPrivate, on); }
  void SetCrash(bool on) override { SetAttr(kMemCrash, on); }
  void SetKillSent(bool on) override { SetAttr(kMemKillSent, on); }
  void SetSent(bool on) override { SetAttr(kMemSent, on); }
  void SetFileAttach(bool on) override { SetAttr(kMemFileAttach, on); }
  void SetReturnReceiptReq(bool on) override { SetAttr(kMemReturnReceiptReq, on); }
  void SetAuditReq(bool on) override { SetAttr(kMemAuditReq, on); }
  void SetReturnReceipt(bool on) override { SetAttr(kMemReturnReceipt, on); }
  void SetFileRequest(bool on) override { SetAttr(kMemFileRequest, on); }
  void PutChar(char c) override { composed_.push_back(c); }
  [[nodiscard]] MsgBaseCode SaveNewMsg() override;
  char GetChar() override;
  bool EndOfText() override;
  std::string GetLine(int32_t max_len) override;
  void GetLineInto(std::string& line, int32_t max_len) override;
  std::string GetFrom() override { return ToLocal(header_.from); }
  std::string GetTo() override { return ToLocal(header_.to); }
  std::string GetSubj() override { return ToLocal(header_.subj); }
  std::string GetDate() override { return header_.date; }
  std::string GetTime() override { return header_.time; }
  int32_t GetReplyTo() override { return header_.reply_to; }
  int32_t GetReplyFirst() override { return header_.reply_first; }
  int32_t GetReplyNext() override { return header_.reply_next; }
  void SetReplyNext(int32_t num) override { header_.reply_next = num; }
  bool IsToAnyOf(std::span<const uint32_t> hashes) override;
  uint32_t NameHash(const std::string& name) override;
  int32_t GetMsgNum() override { return cur_; }
  void GetOrig(FidoAddr& addr) override { addr = header_.orig; }
  void GetDest(FidoAddr& addr) override { addr = header_.dest; }
  bool IsLocal() override { return HasAttr(kMemLocal); }
  bool IsCrash() override { return HasAttr(kMemCrash); }
  bool IsKillSent() override { return HasAttr(kMemKillSent); }
  bool IsSent() override { return HasAttr(kMemSent); }
  bool IsFileAttach() override { return HasAttr(kMemFileAttach); }
  bool IsReturnReceiptReq() override { return HasAttr(kMemReturnReceiptReq); }
  bool IsAuditReq() override { return HasAttr(kMemAuditReq); }
  bool IsReturnReceipt() override { return HasAttr(kMemReturnReceipt); }
  bool IsFileRequest() override { return HasAttr(kMemFileRequest); }
  bool IsReceived() override { return HasAttr(kMemReceived); }
  bool IsPrivate() override { return HasAttr(kMemPrivate); }
  bool IsDeleted() override { return header_.deleted; }
  bool IsExportPending() override { return HasAttr(kMemExportPending); }
  int32_t GetPosition() override { return cur_; }
  void SetPosition(int32_t pos) override { cur_ = pos; }
  void ReadHeader(bool header_only) override;
  void ReadText() override;
  void NewMsg() override;
  bool MsgFound() override { return found_; }
  void FindFirstTo(const std::string& name_a, const std::string& name_b) override;
  void FindNextTo() override;
  bool FoundTo() override { return found_to_; }
  int32_t GetHighMsgNum() override;
  void SetAreaKind(AreaKind kind) override { area_kind_ = kind; }
  int32_t GetBoard() override { return 0; }
  [[nodiscard]] MsgBaseCode WriteHeader() override;
  [[nodiscard]] MsgBaseCode DeleteMsg() override;
  void SetExportPending(bool on) override { SetAttr(kMemExportPending, on); }
  int32_t GetMsgCount(bool rescan) override;
  int32_t ReadLastRead(int32_t key) override;
  [[nodiscard]] MsgBaseCode WriteLastRead(int32_t msg_num, int32_t key) override {
    lastread_[key] = msg_num;
    return kMsgBaseOk;
  }
  int32_t GetTextPos() override { return static_cast<int32_t>(cursor_.Tell()); }
  void SetTextPos(int32_t pos) override { cursor_.SeekTo(static_cast<uint64_t>(pos)); }
  bool IsRead() override { return header_.read; }
  [[nodiscard]] MsgBaseCode MarkRead(bool save) override;
  [[nodiscard]] MsgBaseCode RewriteMsg() override;
  bool SortMsgs(uint8_t mode) override;

 protected:
  void SeekFirstFrom(int32_t n) override;
  void SeekLastUpTo(int32_t n) override;
  void StepNext() override;
  void StepPrev() override;

 private:
  void SetAttr(uint32_t bit, bool on);
  bool HasAttr(uint32_t bit) const { return (header_.attrs & bit) != 0; }
  void LandOn(std::map<int32_t, MemoryMsg>::const_iterator it, int32_t miss);
  bool IsFindMatch();

  std::map<int32_t, MemoryMsg> msgs_;
  std::map<int32_t, int32_t> lastread_;
  MemoryMsg header_;        // the header read last, or the one being composed
  std::string composed_;    // text of the composed message
  std::string text_;        // text of the current message (ReadText)
  BufferTextCursor cursor_;
  bool text_ended_ = false; // the text stopped at a byte the policy ends it with
  int32_t cur_ = 0;
  bool found_ = false;
  int32_t miss_ = 0;        // where the last seek that found nothing looked
  bool found_to_ = false;
  std::string find_a_;
  std::string find_b_;
  WrapPolicy policy_ = kJamWrapPolicy;
  AreaKind area_kind_ = AreaKind::kLocal;
  std::string path_;
  bool exists_ = true;
  MsgBaseCode open_code_ = kMsgBaseOk;
  int32_t stored_count_ = -1;
  int create_calls_ = 0;
  int open_calls_ = 0;
};

// An area for tests: the fields a base may ask of its area, set directly.
struct MemoryArea : AreaLink {
  uint8_t base_type = 3;
  int32_t lastread_key = 0;
  int32_t total = 0;
  int32_t unread = 0;
  LongCollection* personal = nullptr;
  std::vector<std::string> user_names;

  uint8_t BaseType() const override { return base_type; }
  int32_t LastReadKey() const override { return lastread_key; }
  int32_t Total() const override { return total; }
  int32_t UnreadCount() const override { return unread; }
  void SetUnreadCount(int32_t count) override { unread = count; }
  LongCollection* PersonalMsgs() override { return personal; }
  std::vector<std::string> UserNames() const override { return user_names; }
};

// Messages for tests: numbers 1, 2, 4, 5, 7, 9, 10, 12 (gaps at 3, 6, 8, 11; 8 and 11
// deleted, so still counted by GetHighMsgNum when last); replies 1 <- 2 <- 4, and a
// reply cycle 5 -> 7 -> 5; private, crash, local, received attributes; MSGID, REPLY,
// FLAGS and CHRS kludges; a text with a line holding one NUL; read marks on 1 and 2;
// messages to "Sysop" (4, 9, 12) and to others.
void AddSampleMessages(MemoryBase& base);

}  // namespace velmora
