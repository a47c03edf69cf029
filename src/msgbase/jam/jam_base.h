// JamBase: the message-base interface on a JAM base (.jhr, .jdt, .jdx, .jlr).
// Message numbers are index positions (BaseMsgNum + record); headers and texts are
// only ever appended; kludge lines become header subfields and come back in front of
// the text when read.
//
// Writer invariants (SaveNewMsg, RewriteMsg, DeleteMsg, WriteHeader, SortMsgs):
//   1. lock the byte at offset 0 of .jhr (nested updates lock once), re-read the base
//      header and the index;
//   2. append the text to .jdt, then the header to .jhr, then the index record to .jdx,
//      so a failed step never leaves an index record pointing past the end of .jhr;
//   3. raise the counters only after every write succeeded, write the base header back
//      and release the byte; a scope guard releases it on every path.
// At the outermost lock, files another program replaced are opened again, a sort that
// a crash cut short is rolled back, and an ActiveMsgs that disagrees with the index is
// corrected. A base whose files this user may not write is opened read-only, and every
// writer then answers kMsgBaseReadOnly without touching a file.
// A header is rewritten in place only when its length stays the same; a grown header is
// appended, the index pointed at it and the old copy marked deleted. A fixed header is
// written back only onto the message it was read from, and only the fields changed
// since it was read replace what is stored (another program may have linked a reply).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "msgbase/jam/jam_files.h"
#include "msgbase/jam/jam_format.h"
#include "msgbase/msgbase.h"
#include "msgbase/sortkeys.h"

namespace velmora {

class JamBase : public MsgBase {
 public:
  JamBase() = default;
  ~JamBase() override;

  void SetPath(const std::string& path) override;
  [[nodiscard]] MsgBaseCode Open() override;
  [[nodiscard]] MsgBaseCode Close() override;
  [[nodiscard]] MsgBaseCode Create(int32_t max_msgs, int32_t keep_days) override;
  bool Exists() override;
  bool Lock() override;
  bool Unlock() override;

  // Composing.
  void SetDest(const FidoAddr& a) override {
    DecodeHeldAddresses();
    dest_ = a;
  }
  void SetOrig(const FidoAddr& a) override {
    DecodeHeldAddresses();
    orig_ = a;
  }
  void SetFrom(const std::string& name) override;
  void SetTo(const std::string& name) override;
  void SetSubj(const std::string& subj) override;
  void SetCost(int32_t n) override { hdr_.cost = static_cast<uint32_t>(n); }
  void SetReplyTo(int32_t n) override { hdr_.reply_to = static_cast<uint32_t>(n); }
  void SetReplyFirst(int32_t n) override { hdr_.reply_1st = static_cast<uint32_t>(n); }
  void SetReplyNext(int32_t n) override { hdr_.reply_next = static_cast<uint32_t>(n); }
  void SetDate(const std::string& s) override {
    FormatReadDates();
    date_text_ = s.substr(0, 8);
  }
  void SetTime(const std::string& s) override {
    FormatReadDates();
    time_text_ = s.substr(0, 5);
  }
  void SetLocal(bool b) override { SetAttr(kJamAttrLocal, b); }
  void SetReceived(bool b) override { SetAttr(kJamAttrRead, b); }
  void SetPrivate(bool b) override { SetAttr(kJamAttrPrivate, b); }
  void SetCrash(bool b) override { SetAttr(kJamAttrCrash, b); }
  void SetKillSent(bool b) override { SetAttr(kJamAttrKillSent, b); }
  void SetSent(bool b) override { SetAttr(kJamAttrSent, b); }
  void SetFileAttach(bool b) override { SetAttr(kJamAttrFileAttach, b); }
  void SetReturnReceiptReq(bool b) override { SetAttr(kJamAttrReceiptReq, b); }
  void SetAuditReq(bool b) override { SetAttr(kJamAttrConfirmReq, b); }
  void SetReturnReceipt(bool) override {}
  void SetFileRequest(bool b) override { SetAttr(kJamAttrFileRequest, b); }
  void SetImm(bool b) override { SetAttr(kJamAttrImmediate, b); }
  void SetKfs(bool b) override;
  void SetHold(bool b) override { SetAttr(kJamAttrHold, b); }
  void SetDir(bool b) override { SetAttr(kJamAttrDirect, b); }
  void PutChar(char c) override;
  void PutKludge(const std::string& line) override;
  [[nodiscard]] MsgBaseCode SaveNewMsg() override;
  [[nodiscard]] MsgBaseCode RewriteMsg() override;
  void NewMsg() override;
  void SetAreaKind(AreaKind kind) override { kind_ = kind; }

  // Reading.
  char GetChar() override;
  bool EndOfText() override;
  std::string GetLine(int32_t max_len) override;
  void GetLineInto(std::string& line, int32_t max_len) override;
  std::string GetFrom() override;
  std::string GetTo() override;
  std::string GetSubj() override;
  int32_t GetCost() override { return static_cast<int32_t>(hdr_.cost); }
  std::string GetDate() override {
    FormatReadDates();
    return date_text_;
  }
  std::string GetTime() override {
    FormatReadDates();
    return time_text_;
  }
  bool GetArrival(std::string& date, std::string& time) override;
  int32_t GetReplyTo() override { return static_cast<int32_t>(hdr_.reply_to); }
  int32_t GetReplyFirst() override { return static_cast<int32_t>(hdr_.reply_1st); }
  int32_t GetReplyNext() override { return static_cast<int32_t>(hdr_.reply_next); }
  bool IsToAnyOf(std::span<const uint32_t> hashes) override;
  uint32_t NameHash(const std::string& name) override;
  int32_t GetMsgNum() override { return cur_num_; }
  void GetOrig(FidoAddr& a) override {
    DecodeHeldAddresses();
    a = orig_;
  }
  void GetDest(FidoAddr& a) override {
    DecodeHeldAddresses();
    a = dest_;
  }
  bool IsLocal() override { return Attr(kJamAttrLocal); }
  bool IsCrash() override { return Attr(kJamAttrCrash); }
  bool IsKillSent() override { return Attr(kJamAttrKillSent); }
  bool IsSent() override { return Attr(kJamAttrSent); }
  bool IsFileAttach() override { return Attr(kJamAttrFileAttach); }
  bool IsReturnReceiptReq() override { return Attr(kJamAttrReceiptReq); }
  bool IsAuditReq() override { return Attr(kJamAttrConfirmReq); }
  bool IsReturnReceipt() override { return false; }
  bool IsFileRequest() override { return Attr(kJamAttrFileRequest); }
  bool IsReceived() override { return Attr(kJamAttrRead); }
  bool IsPrivate() override { return Attr(kJamAttrPrivate); }
  bool IsDeleted() override { return Attr(kJamAttrDeleted); }
  bool IsExportPending() override { return true; }
  bool IsImm() override { return Attr(kJamAttrImmediate); }
  bool IsHold() override { return Attr(kJamAttrHold); }
  bool IsKfs() override { return Attr(kJamAttrKillFile); }
  bool IsDir() override { return Attr(kJamAttrDirect); }
  int32_t GetPosition() override { return cur_num_; }
  void SetPosition(int32_t p) override { cur_num_ = p; }
  void ReadHeader(bool header_only) override;
  void ReadText() override;

  // Moving.
  bool MsgFound() override;
  void FindFirstTo(const std::string& name_a, const std::string& name_b) override;
  void FindNextTo() override;
  bool FoundTo() override { return MsgFound(); }
  int32_t GetHighMsgNum() override;
  int32_t GetBoard() override { return 0; }

  // Changing stored messages.
  [[nodiscard]] MsgBaseCode WriteHeader() override;
  [[nodiscard]] MsgBaseCode DeleteMsg() override;
  int32_t GetMsgCount(bool rescan) override;
  // The walk's count, over the index alone while it tells deleted messages apart.
  int32_t CountUnread(int32_t last_read, LongCollection* personal) override;
  int32_t ReadLastRead(int32_t key) override;
  [[nodiscard]] MsgBaseCode WriteLastRead(int32_t msg_num, int32_t key) override;
  int32_t GetTextPos() override { return static_cast<int32_t>(text_pos_); }
  void SetTextPos(int32_t p) override { text_pos_ = p; }
  bool IsRead() override { return hdr_.times_read != 0; }
  [[nodiscard]] MsgBaseCode MarkRead(bool save) override;
  bool SortMsgs(uint8_t mode) override;

  // Code of the last failed file step (0 = none); reads are skipped while it is set.
  int last_error() const { return last_error_; }
  // Number of index records (messages, deleted ones included) held in memory.
  size_t index_records() const { return index_.size(); }
  // DateWritten of the current header (the date key of sorting).
  uint32_t date_written() const { return hdr_.date_written; }

 protected:
  void SeekFirstFrom(int32_t n) override;
  void SeekLastUpTo(int32_t n) override;
  void StepNext() override;
  void StepPrev() override;

 private:

  void SetAttr(uint32_t mask, bool on) {
    hdr_.attribute = on ? (hdr_.attribute | mask) : (hdr_.attribute & ~mask);
  }
  bool Attr(uint32_t mask) const { return (hdr_.attribute & mask) != 0; }

  // The outermost Lock: the byte, then what other programs left (jam_open.cpp).
  int TakeLockByte(bool* reopened);
  int ReloadUnderLock(bool reopened);
  // Rolls back a sort that a crash cut short, when its journal is there (jam_sort.cpp).
  int RecoverInterruptedSort();
  bool CountLiveMessages(uint32_t* live);

  // Index in memory: loaded at Open, re-read at every outermost Lock and when .jdx grew.
  int LoadIndex();
  int RefreshIndex();
  int32_t HighInMemory() const;
  bool NumbersFit() const;
  // The index alone tells deleted messages apart when the base header's count of
  // active messages equals the index records that point to a header (no header was
  // marked deleted behind the index's back); otherwise headers are looked at too.
  bool IndexTrusted() const { return live_records_ == base_hdr_.active_msgs; }
  const JamIndexRecord* RecordOf(int32_t num);
  bool IsDeletedAt(int32_t num);
  bool ProbeDeleted(uint32_t offset, bool* deleted);
  void InvalidateProbe() { files_.DropReadAhead(); }
  uint32_t IndexPos(int32_t num) const {
    return static_cast<uint32_t>(int64_t{num} - base_hdr_.base_msg_num);
  }
  JamIndexRecord* IndexEntry(int32_t num) { return &index_[IndexPos(num)]; }
  int ReadStoredHeader(uint32_t offset, JamMsgHeader* h, std::span<const uint8_t>* subfields,
                       uint32_t* stored_len);
  void DecodeStoredSubfields(std::span<const uint8_t> subfields);
  void DecodeSubfield(const JamSubfieldView& s);
  void AddKludgeText(std::string_view prefix, std::string_view value);
  // The subfields of the header read that are decoded only when asked for, copied out
  // of the read-ahead block in their order: the addresses (GetOrig, GetDest, the
  // setters) and the kludge lines (the text). A walk over headers rarely asks for them.
  struct HeldSubfield {
    uint16_t lo_id;
    uint32_t at;   // in held_bytes_
    uint32_t len;
  };
  void HoldSubfield(const JamSubfieldView& s);
  void ForgetHeldSubfields();
  std::string_view HeldData(const HeldSubfield& h) const {
    return std::string_view(held_bytes_).substr(h.at, h.len);
  }
  void DecodeHeldAddresses() {
    if (addresses_pending_) DecodeAddressesNow();
  }
  void DecodeAddressesNow();
  void BuildKludgeText() {
    if (kludges_pending_) BuildKludgeTextNow();
  }
  void BuildKludgeTextNow();

  // Composing.
  void AddComposedSubfield(uint16_t lo_id, const std::string& data);
  void FinishComposedHeader(std::vector<uint8_t>* subfields);
  void PrepareComposed();
  int AppendComposedText();
  int RewriteUnderLock();
  int MoveRewrittenHeader(JamIndexRecord rec, JamMsgHeader old, const std::vector<uint8_t>& bytes);
  int WriteHeaderUnderLock(bool* was_deleted = nullptr);

  // Sorting.
  int ReadSortedHeaders(const std::vector<SortKeyItem>& sorted,
                        std::vector<JamIndexRecord>* records,
                        std::vector<JamMsgHeader>* headers);
  int MakeSortJournal(const std::vector<JamIndexRecord>& records, std::vector<uint8_t>* out);
  int InstallSorted(const std::vector<JamIndexRecord>& records,
                    const std::vector<JamMsgHeader>& headers);

  // Text window.
  int FillWindow(int64_t pos);
  // The whole text (kludge lines, then .jdt) in text_buf_, and positions in it.
  void LoadWholeText();
  bool TextIndex(size_t* at) const;
  int64_t TextPosOf(size_t at) const;

  JamFiles files_;
  JamBaseHeader base_hdr_;
  int lock_count_ = 0;
  uint32_t seen_mod_counter_ = 0;  // ModCounter when we last read or wrote the index
  JamIndexRecords index_;
  uint64_t index_bytes_ = 0;
  uint32_t live_records_ = 0;  // index records that point to a header
  // Messages whose header is not marked deleted either (CountLiveMessages), while valid.
  uint32_t live_count_ = 0;
  bool live_count_valid_ = false;

  // Header of the current message, or of the composed one between NewMsg and
  // SaveNewMsg/RewriteMsg (composing_ is then set).
  JamMsgHeader hdr_;
  // Number, .jhr offset and fixed part as stored of the header that hdr_ holds (set by
  // ReadHeader and by a save): a header is written back only onto the message it was
  // read from, and only the fields changed here replace what is stored.
  int32_t hdr_num_ = 0;
  uint32_t hdr_offset_ = kJamDeletedOffset;
  JamMsgHeader hdr_read_;
  void HoldStoredHeader(int32_t num, uint32_t offset) {
    hdr_num_ = num;
    hdr_offset_ = offset;
    hdr_read_ = hdr_;
  }
  void ForgetStoredHeader() { hdr_offset_ = kJamDeletedOffset; }
  bool composing_ = false;
  std::vector<uint8_t> composed_sf_;
  uint32_t composed_sf_len_ = 0;
  std::string composed_text_;  // kept in memory: no spill file is needed
  bool composed_ends_cr_ = false;
  FidoAddr orig_{}, dest_{};
  std::string from_, to_, subject_;
  std::string date_text_, time_text_;
  // The date and time texts of the header read are formatted when first asked for, from
  // the DateWritten that ReadHeader saw (a walk over headers rarely shows them all).
  bool dates_pending_ = false;
  uint32_t pending_stamp_ = 0;
  void FormatReadDates();
  AreaKind kind_ = AreaKind::kLocal;
  int32_t cur_num_ = 0;
  int last_error_ = 0;

  std::vector<HeldSubfield> held_sf_;
  std::string held_bytes_;
  bool addresses_pending_ = false;  // orig_ and dest_ wait for DecodeAddressesNow
  bool kludges_pending_ = false;    // kludge_text_ waits for BuildKludgeTextNow

  // Reading the text: kludge lines first (negative positions), then .jdt.
  std::string kludge_text_;
  int64_t text_pos_ = 0;
  int64_t text_end_ = -1;
  std::vector<uint8_t> window_;
  int64_t win_start_ = 0;
  // The text read whole by ReadText, which GetLine wraps by plain indexing (one buffer,
  // reused). text_short_: .jdt ended before TxtLen; a NUL stands for the missing rest,
  // as GetChar gives one there.
  std::string text_buf_;
  bool text_whole_ = false;
  bool text_short_ = false;

  // Personal scan.
  std::string scan_names_[2];
  uint32_t scan_crcs_[2] = {0, 0};
};

}  // namespace velmora
