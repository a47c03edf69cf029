// HudsonBase: the message-base interface on one board of a Hudson directory, whose five
// files the other boards (and other programs) share. Seeks walk the index held in memory
// and read no header; texts are read whole (at most 192 blocks) into one buffer.
//
// Writer invariants (SaveNewMsg, RewriteMsg, DeleteMsg, WriteHeader):
//   1. lock the byte at offset 406 of msginfo.bbs (nested updates lock once; UpdateLock
//      releases it on every path), re-read the
//      counters and, when another program changed the base, the index;
//   2. a save writes the text blocks, then the header, then the recipient entry, then
//      the index record (a reader never meets an index record whose header is not
//      there), then the export list entry; the counters go back last;
//   3. a stored record is written only when its MsgNum and Board are still those that
//      were read, and only the fields changed since the read replace what is stored;
//   4. a step that fails undoes the steps before it (HudsonUndo), so the files never
//      disagree in their record counts; the lock is released on every path.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "msgbase/hudson/hudson_files.h"
#include "msgbase/hudson/hudson_format.h"
#include "msgbase/hudson/hudson_index.h"
#include "msgbase/msgbase.h"

namespace velmora {

class HudsonUndo;

class HudsonBase : public MsgBase {
 public:
  HudsonBase() = default;
  ~HudsonBase() override;

  void SetPath(const std::string& path) override;
  [[nodiscard]] MsgBaseCode Open() override;
  [[nodiscard]] MsgBaseCode Close() override;
  [[nodiscard]] MsgBaseCode Create(int32_t max_msgs, int32_t keep_days) override;
  bool Exists() override;
  bool Lock() override;
  bool Unlock() override;

  // Composing.
  void SetDest(const FidoAddr& a) override;
  void SetOrig(const FidoAddr& a) override;
  void SetFrom(const std::string& name) override;
  void SetTo(const std::string& name) override;
  void SetSubj(const std::string& subj) override;
  void SetCost(int32_t n) override { hdr_.SetWord(kHudsonHdrCost, static_cast<uint16_t>(n)); }
  void SetReplyTo(int32_t n) override;
  void SetReplyFirst(int32_t n) override;
  void SetDate(const std::string& s) override;
  void SetTime(const std::string& s) override;
  void SetLocal(bool b) override { hdr_.SetBit(kHudsonHdrMsgAttr, kHudsonMsgLocal, b); }
  void SetReceived(bool b) override { hdr_.SetBit(kHudsonHdrMsgAttr, kHudsonMsgReceived, b); }
  void SetPrivate(bool b) override { hdr_.SetBit(kHudsonHdrMsgAttr, kHudsonMsgPrivate, b); }
  void SetSent(bool b) override { hdr_.SetBit(kHudsonHdrMsgAttr, kHudsonMsgUnsent, !b); }
  void SetCrash(bool b) override { SetNet(kHudsonNetCrash, b); }
  void SetKillSent(bool b) override { SetNet(kHudsonNetKillSent, b); }
  void SetFileAttach(bool b) override { SetNet(kHudsonNetFileAttach, b); }
  void SetReturnReceiptReq(bool b) override { SetNet(kHudsonNetReceiptReq, b); }
  void SetAuditReq(bool b) override { SetNet(kHudsonNetAuditReq, b); }
  void SetReturnReceipt(bool b) override { SetNet(kHudsonNetIsReceipt, b); }
  void SetFileRequest(bool b) override { SetNet(kHudsonNetFileRequest, b); }
  void PutChar(char c) override;
  [[nodiscard]] MsgBaseCode SaveNewMsg() override;
  [[nodiscard]] MsgBaseCode RewriteMsg() override;
  void NewMsg() override;
  void SetAreaKind(AreaKind kind) override { kind_ = kind; }
  void SetExportPending(bool on) override { export_pending_ = on; }

  // Reading.
  char GetChar() override;
  bool EndOfText() override { return text_end_; }
  std::string GetLine(int32_t max_len) override;
  std::string GetFrom() override;
  std::string GetTo() override;
  std::string GetSubj() override;
  int32_t GetCost() override { return hdr_.Word(kHudsonHdrCost); }
  std::string GetDate() override { return hdr_.Text(kHudsonHdrPostDate, kHudsonDateWidth); }
  std::string GetTime() override { return hdr_.Text(kHudsonHdrPostTime, kHudsonTimeWidth); }
  int32_t GetReplyTo() override { return hdr_.Word(kHudsonHdrPrevReply); }
  int32_t GetReplyFirst() override { return hdr_.Word(kHudsonHdrNextReply); }
  bool IsToAnyOf(std::span<const uint32_t> hashes) override;
  uint32_t NameHash(const std::string& name) override;
  int32_t GetMsgNum() override { return cur_num_; }
  void GetOrig(FidoAddr& a) override;
  void GetDest(FidoAddr& a) override;
  bool IsLocal() override { return hdr_.Bit(kHudsonHdrMsgAttr, kHudsonMsgLocal); }
  bool IsCrash() override { return Net(kHudsonNetCrash); }
  bool IsKillSent() override { return Net(kHudsonNetKillSent); }
  bool IsSent() override { return !hdr_.Bit(kHudsonHdrMsgAttr, kHudsonMsgUnsent); }
  bool IsFileAttach() override { return Net(kHudsonNetFileAttach); }
  bool IsReturnReceiptReq() override { return Net(kHudsonNetReceiptReq); }
  bool IsAuditReq() override { return Net(kHudsonNetAuditReq); }
  bool IsReturnReceipt() override { return Net(kHudsonNetIsReceipt); }
  bool IsFileRequest() override { return Net(kHudsonNetFileRequest); }
  bool IsReceived() override { return hdr_.Received(); }
  bool IsPrivate() override { return hdr_.Bit(kHudsonHdrMsgAttr, kHudsonMsgPrivate); }
  bool IsDeleted() override { return hdr_.Deleted(); }
  bool IsExportPending() override { return export_pending_; }
  int32_t GetPosition() override { return static_cast<int32_t>(hdr_rec_); }
  void SetPosition(int32_t pos) override;
  void ReadHeader(bool header_only) override;
  void ReadText() override;

  // Moving.
  bool MsgFound() override { return found_; }
  void FindFirstTo(const std::string& name_a, const std::string& name_b) override;
  void FindNextTo() override;
  bool FoundTo() override { return found_to_; }
  int32_t GetHighMsgNum() override { return info_.HighMsg(); }
  int32_t GetBoard() override { return hdr_.Board(); }

  // Changing stored messages.
  [[nodiscard]] MsgBaseCode WriteHeader() override;
  [[nodiscard]] MsgBaseCode DeleteMsg() override;
  int32_t GetMsgCount(bool rescan) override;
  int32_t ReadLastRead(int32_t key) override;
  [[nodiscard]] MsgBaseCode WriteLastRead(int32_t msg_num, int32_t key) override;
  int32_t GetTextPos() override { return static_cast<int32_t>(text_pos_); }
  void SetTextPos(int32_t p) override;
  bool IsRead() override { return hdr_.Word(kHudsonHdrTimesRead) != 0; }
  [[nodiscard]] MsgBaseCode MarkRead(bool save) override;

  // The format's own.
  // Code of the last failed step (0 = none).
  int last_error() const { return last_error_; }
  bool read_only() const { return files_.read_only(); }
  int board() const { return board_; }
  // Records of msgidx.bbs (deleted ones included) and the stored counters.
  uint32_t GetIndexSize() const { return index_.records(); }
  int32_t GetTotalMsgs() const { return info_.TotalMsgs(); }
  int32_t GetLowMsgNum() const { return info_.LowMsg(); }
  // The highest live number of each board (word b - 1), from the index.
  std::array<uint16_t, kHudsonMaxBoard> CountBoardMsgs();

 protected:
  void SeekFirstFrom(int32_t n) override;
  void SeekLastUpTo(int32_t n) override;
  void StepNext() override;
  void StepPrev() override;

 private:
  bool Net(uint8_t mask) const { return hdr_.Bit(kHudsonHdrNetAttr, mask); }
  void SetNet(uint8_t mask, bool on) { hdr_.SetBit(kHudsonHdrNetAttr, mask, on); }
  bool BoardValid() const { return board_ >= kHudsonMinBoard && board_ <= kHudsonMaxBoard; }

  // The index in memory: read at Open, and again when the stamp shows another program's
  // change (checked at every seek from a number, at the end of a walk and at Lock).
  int LoadIndex();
  int RefreshIndex();
  void LandAt(size_t pos);
  void LandNowhere(int32_t n);
  void Relocate();

  // The message held: the header record, number and header as read (ReadHeader or a
  // save); stored records are written only when they still hold that message.
  struct Held {
    bool valid = false;
    uint32_t record = 0;
    uint16_t num = 0;
  };
  void Hold(uint32_t record, uint16_t num);
  int ReadHeldHeader();
  int ReadStored(uint32_t record, int32_t num, HudsonHeader* stored);

  // Composing an address: the header fields it goes to and the kludge of its point.
  struct AddressFields {
    size_t zone, net, node;
    const char* point_kludge;
  };
  void SetAddress(const AddressFields& f, const FidoAddr& a, FidoAddr* kept);

  // Text.
  void LoadText();
  void LoadAddressKludges();

  // Updates under the lock.
  // RunUpdate takes the lock, runs `step` and releases the lock on every path;
  // `unlock_failed` is the result when only the release failed. Change does the same
  // for the updates of a message that was read, refused while composing and without
  // the message they work on; its result is also kept for last_error().
  int RunUpdate(int (HudsonBase::*step)(), int unlock_failed);
  int Change(int (HudsonBase::*step)(), bool has_message);
  int ReadLiveHeld(HudsonHeader* stored);
  int CheckComposed() const;
  void PrepareComposed();
  bool WaitsForExport() const;
  int AppendComposedText(HudsonUndo& undo);
  int SaveUnderLock();
  int Rewrite();
  int RewriteUnderLock();
  int WriteHeaderUnderLock();
  int DeleteUnderLock();
  void AfterUpdate();

  // The recipient entries, read through a block kept while walking.
  int ToIdxEntry(uint32_t record, std::string* name);

  HudsonFiles files_;
  HudsonIndex index_;
  HudsonInfo info_;     // counters as read at Open, at the last Lock or the last seek
  HudsonStamp seen_;    // the stamp of the files when the index was read
  int board_ = 0;
  int lock_count_ = 0;
  int last_error_ = 0;
  bool opened_ = false;

  // The current message: its number, header record and place in the board's list.
  int32_t cur_num_ = 0;
  uint32_t hdr_rec_ = 0;
  size_t pos_ = HudsonIndex::kNone;
  bool found_ = false;

  // Header of the current message, or of the composed one between NewMsg and
  // SaveNewMsg/RewriteMsg (composing_ is then set); hdr_read_ is the header as read.
  HudsonHeader hdr_;
  HudsonHeader hdr_read_;
  Held held_;
  bool composing_ = false;
  std::string composed_;
  bool ends_cr_ = true;
  bool overflow_ = false;  // a character did not fit: the save is refused
  bool export_pending_ = false;
  AreaKind kind_ = AreaKind::kLocal;

  // Addresses: points (and zones above 255) of a netmail come from its INTL, FMPT and
  // TOPT lines, read when first asked for.
  FidoAddr orig_{}, dest_{};
  bool addresses_known_ = false;

  // The text of the current message.
  std::string text_;
  size_t text_pos_ = 0;
  bool text_end_ = false;
  bool text_loaded_ = false;

  // A block of msgtoidx.bbs kept while walking (the personal count, the personal scan).
  std::vector<uint8_t> toidx_block_;
  uint32_t toidx_first_ = 0;

  // Personal scan.
  std::string scan_names_[2];
  uint32_t scan_next_ = 0;
  bool found_to_ = false;
};

}  // namespace velmora
