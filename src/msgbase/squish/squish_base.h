// SquishBase: the message-base interface on a Squish base (.sqd, .sqi, .sql).
// Message numbers are the UMsgIds of the index; the index is held in memory and read
// again only when the base header or the length of .sqi changed. Texts are read whole
// (bounded) into one buffer; control information comes through GetControlKludges.
//
// Writer invariants (SaveNewMsg, RewriteMsg, WriteHeader, MarkRead, DeleteMsg, SortMsgs,
// the MaxMsg purge):
//   1. lock byte 0 of .sqd (nested updates lock once), on the files the names name now
//      (a file another program replaced is opened again), and read the base header and
//      the index again when another program changed them; a change that moves frames or
//      index records reads the index afresh;
//   2. work the change out in memory (SquishUpdate): every frame it links to is read and
//      checked first, so a damaged neighbour stops the change before anything is written;
//   3. write the new frame first, then the neighbours' links, then the index records from
//      the first changed one (written before .sqi is cut), then the base header; a failed
//      write puts back what was written, so the base is as before and the result says so;
//   4. every frame is on exactly one chain: a deleted message's frame and a rewritten
//      message's old frame go onto the free chain; a free frame is reused only for a
//      message shorter than it;
//   5. a header is written back only while no message is being composed, onto the frame
//      whose index record holds the number it was read from, and only the fields changed
//      since the read replace what is stored; the frame header is never written back.
// A base whose files refuse writing opens read-only; every write then fails with
// kSquishReadOnly and changes nothing.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "msgbase/line_wrapper.h"
#include "msgbase/msgbase.h"
#include "msgbase/sortkeys.h"
#include "msgbase/squish/squish_files.h"
#include "msgbase/squish/squish_format.h"

namespace velmora {

class SquishUpdate;

class SquishBase : public MsgBase {
 public:
  SquishBase() = default;
  ~SquishBase() override;

  void SetPath(const std::string& path) override;
  [[nodiscard]] MsgBaseCode Open() override;
  [[nodiscard]] MsgBaseCode Close() override;
  [[nodiscard]] MsgBaseCode Create(int32_t max_msgs, int32_t keep_days) override;
  bool Exists() override;
  bool Lock() override;
  bool Unlock() override;

  // Composing.
  void SetDest(const FidoAddr& a) override { xmsg_.dest = a; }
  void SetOrig(const FidoAddr& a) override { xmsg_.orig = a; }
  void SetFrom(const std::string& name) override;
  void SetTo(const std::string& name) override;
  void SetSubj(const std::string& subj) override;
  void SetReplyTo(int32_t n) override { xmsg_.reply_to = static_cast<uint32_t>(n); }
  void SetReplyFirst(int32_t n) override { xmsg_.replies[0] = static_cast<uint32_t>(n); }
  void SetDate(const std::string& s) override { compose_date_ = s.substr(0, 8); }
  void SetTime(const std::string& s) override { compose_time_ = s.substr(0, 8); }
  void SetLocal(bool b) override { SetAttr(kSqAttrLocal, b); }
  void SetReceived(bool b) override { SetAttr(kSqAttrReceived, b); }
  void SetPrivate(bool b) override { SetAttr(kSqAttrPrivate, b); }
  void SetCrash(bool b) override { SetAttr(kSqAttrCrash, b); }
  void SetKillSent(bool b) override { SetAttr(kSqAttrKillSent, b); }
  void SetSent(bool b) override { SetAttr(kSqAttrSent, b); }
  void SetFileAttach(bool b) override { SetAttr(kSqAttrFileAttach, b); }
  void SetReturnReceiptReq(bool b) override { SetAttr(kSqAttrReturnReceiptReq, b); }
  void SetAuditReq(bool b) override { SetAttr(kSqAttrAuditReq, b); }
  void SetReturnReceipt(bool b) override { SetAttr(kSqAttrReturnReceipt, b); }
  void SetFileRequest(bool b) override { SetAttr(kSqAttrFileRequest, b); }
  void SetHold(bool b) override { SetAttr(kSqAttrHold, b); }
  void SetExportPending(bool on) override { SetAttr(kSqAttrExported, !on); }
  void PutChar(char c) override { compose_text_ += c; }
  [[nodiscard]] MsgBaseCode SaveNewMsg() override;
  [[nodiscard]] MsgBaseCode RewriteMsg() override;
  void NewMsg() override;
  void SetAreaKind(AreaKind) override {}

  // Reading.
  char GetChar() override;
  bool EndOfText() override { return cursor_.AtEnd(); }
  std::string GetLine(int32_t max_len) override;
  void GetLineInto(std::string& line, int32_t max_len) override;
  std::string GetFrom() override { return ToLocal(xmsg_.from); }
  std::string GetTo() override { return ToLocal(xmsg_.to); }
  std::string GetSubj() override { return ToLocal(xmsg_.subj); }
  std::string GetDate() override;
  std::string GetTime() override;
  bool GetArrival(std::string& date, std::string& time) override;
  int32_t GetReplyTo() override { return static_cast<int32_t>(xmsg_.reply_to); }
  int32_t GetReplyFirst() override { return static_cast<int32_t>(xmsg_.replies[0]); }
  int32_t GetReplyNext() override;
  bool IsToAnyOf(std::span<const uint32_t> hashes) override;
  uint32_t NameHash(const std::string& name) override;
  int32_t GetMsgNum() override;
  void GetOrig(FidoAddr& a) override { a = xmsg_.orig; }
  void GetDest(FidoAddr& a) override { a = xmsg_.dest; }
  bool IsLocal() override { return Attr(kSqAttrLocal); }
  bool IsCrash() override { return Attr(kSqAttrCrash); }
  bool IsKillSent() override { return Attr(kSqAttrKillSent); }
  bool IsSent() override { return Attr(kSqAttrSent); }
  bool IsFileAttach() override { return Attr(kSqAttrFileAttach); }
  bool IsReturnReceiptReq() override { return Attr(kSqAttrReturnReceiptReq); }
  bool IsAuditReq() override { return Attr(kSqAttrAuditReq); }
  bool IsReturnReceipt() override { return Attr(kSqAttrReturnReceipt); }
  bool IsFileRequest() override { return Attr(kSqAttrFileRequest); }
  bool IsReceived() override { return Attr(kSqAttrReceived); }
  bool IsPrivate() override { return Attr(kSqAttrPrivate); }
  bool IsDeleted() override { return false; }
  bool IsExportPending() override { return !Attr(kSqAttrExported); }
  bool IsHold() override { return Attr(kSqAttrHold); }
  int32_t GetPosition() override { return GetMsgNum(); }
  void SetPosition(int32_t p) override { SeekMsg(p); }
  void ReadHeader(bool header_only) override;
  void ReadText() override;
  MsgControlInfo GetControlKludges() override;
  std::string GetControlMsgId() override;

  // Moving.
  bool MsgFound() override;
  void FindFirstTo(const std::string& name_a, const std::string& name_b) override;
  void FindNextTo() override;
  bool FoundTo() override { return MsgFound(); }
  int32_t GetHighMsgNum() override;
  int32_t GetBoard() override { return 0; }
  int32_t GetMsgIndex() override;

  // Changing stored messages.
  [[nodiscard]] MsgBaseCode WriteHeader() override;
  [[nodiscard]] MsgBaseCode DeleteMsg() override;
  int32_t GetMsgCount(bool rescan) override;
  int32_t ReadLastRead(int32_t key) override;
  [[nodiscard]] MsgBaseCode WriteLastRead(int32_t msg_num, int32_t key) override;
  int32_t GetTextPos() override;
  void SetTextPos(int32_t p) override;
  bool IsRead() override { return Attr(kSqAttrRead); }
  [[nodiscard]] MsgBaseCode MarkRead(bool save) override;
  bool SortMsgs(uint8_t mode) override;

  // Code of the last failed step (0 = none).
  int last_error() const { return last_error_; }
  bool read_only() const { return files_.read_only(); }
  // DateWritten of the current header as a DOS packed date and time.
  uint32_t date_written_packed() const { return SquishSwapHalves(xmsg_.date_written); }

 protected:
  void SeekFirstFrom(int32_t n) override;
  void SeekLastUpTo(int32_t n) override;
  void StepNext() override;
  void StepPrev() override;

 private:
  // Refuses a change of the stored base while a message is composed or when the base is
  // read-only (last_error_ says which); true when refused.
  bool RefuseChange();

  void SetAttr(uint32_t mask, bool on) {
    xmsg_.attr = on ? (xmsg_.attr | mask) : (xmsg_.attr & ~mask);
  }
  bool Attr(uint32_t mask) const { return (xmsg_.attr & mask) != 0; }

  // The index in memory (squish_open.cpp).
  int TakeLockByte();
  int LoadBase(std::span<const uint8_t> header_bytes);
  int ReadHeaderBytes(std::vector<uint8_t>* out);
  int RefreshIfChanged();
  int ReloadUnderLock();
  void MarkUsable(size_t from);
  bool Usable(int64_t pos) const;
  int64_t Size() const { return static_cast<int64_t>(index_.size()); }
  int64_t FindUid(uint32_t uid) const;     // position of the record holding uid, or -1
  int64_t LowerBound(int64_t n) const;     // first position with UMsgId >= n
  int64_t UsableFrom(int64_t pos) const;   // first usable position at or after pos
  int64_t UsableUpTo(int64_t pos) const;   // last usable position at or before pos
  void SetPos(int64_t pos);
  void Refind();
  void ApplyUpdate(const SquishUpdate& up);

  // Frames (squish_read.cpp).
  // `walk`: through the read-ahead block (reading headers while walking); otherwise
  // straight from the file (every read of a change under the lock).
  int ReadMessageAt(uint32_t ofs, SquishFrameHeader* frame, SquishMsgHeader* xmsg,
                    std::vector<uint8_t>* raw, bool walk = false);
  int WalkBytes(uint32_t ofs, size_t len, std::span<const uint8_t>* out);
  void DropBlock() { block_.clear(); }
  void ForgetHeld();
  void ClearText();

  // Writing (squish_write.cpp).
  void StampComposed();
  std::vector<uint8_t> ComposedFrame(const SquishFrameHeader& fh) const;
  int TakeFreeFrame(SquishUpdate& up, uint32_t need, uint32_t* ofs, uint32_t* len);
  int BuildFreeCache();
  int AppendToFreeChain(SquishUpdate& up, uint32_t ofs);
  int TakeChainPlace(SquishUpdate& up, uint32_t old_ofs, uint32_t ofs, SquishFrameHeader* fh);
  void OfferFreeFrame(uint32_t ofs, uint32_t length);
  int PlaceComposed(SquishUpdate& up, uint32_t need, uint32_t* ofs,
                    SquishFrameHeader* fh);
  int SaveUnderLock();
  int RewriteUnderLock();
  int WriteHeaderUnderLock();
  int FindHeldRecord(int64_t* pos);
  int KillAt(int64_t pos);
  void ApplyMaxMsg();
  void HoldSaved(uint32_t uid, uint32_t ofs, const SquishFrameHeader& fh);

  // Sorting (squish_sort.cpp).
  int SortUnderLock(uint8_t mode);
  int CollectSortOrder(uint8_t mode, std::vector<SortKeyItem>* sorted);

  SquishFiles files_;
  SquishBaseHeader header_;
  uint64_t data_size_ = 0;              // length of .sqd when the base was last read
  std::vector<uint8_t> seen_header_;    // base header bytes as last read or written
  uint64_t seen_index_size_ = 0;        // length of .sqi likewise
  std::vector<SquishIndexRecord> index_;
  // Per record: 0 a message of the walk; 1 a record that names no frame of the base
  // (outside the frame area, no valid number, out of order); 2 a damaged frame found on
  // reading. Only records marked 0 are seen by seeks and counts.
  std::vector<uint8_t> skip_;
  int64_t usable_ = 0;                  // records marked 0
  bool ordered_ = true;                 // no record marked 1: numbers ascend throughout
  int lock_count_ = 0;
  int last_error_ = 0;

  // Current position: index position (-1 before the first, Size() after the last) and
  // the number there; after the index is read again the position is found by number.
  int64_t pos_ = -1;
  uint32_t pos_uid_ = 0;

  // The header of the current message, or of the composed one between NewMsg and
  // SaveNewMsg/RewriteMsg (composing_ is then set).
  SquishMsgHeader xmsg_;
  SquishFrameHeader frame_;
  // Number, frame offset and message header as stored of the header held (ReadHeader or
  // a save): a header is written back only onto that message, with the changed fields.
  uint32_t held_uid_ = 0;
  uint32_t held_ofs_ = 0;
  SquishMsgHeader xmsg_read_;
  bool composing_ = false;
  std::string compose_text_;
  std::string compose_date_, compose_time_;

  // Text of the current message: control information, then the text up to its NUL.
  std::vector<uint8_t> body_;
  size_t clen_ = 0;
  bool text_cut_ = false;  // the text was longer than kSquishMaxTextBytes
  BufferTextCursor cursor_;

  // A block of .sqd read ahead in the direction of the walk, so that reading every
  // header reads the file in large pieces. Dropped at every new seek, lock and write.
  std::vector<uint8_t> block_;
  uint64_t block_start_ = 0;

  // Free frames of the free chain (offset, FrameLength), read once per lock.
  std::vector<std::pair<uint32_t, uint32_t>> free_cache_;
  bool free_cache_valid_ = false;

  // To-name scan.
  std::string find_names_[2];
  uint32_t find_hashes_[2] = {0, 0};
};

}  // namespace velmora
