// HudsonBase: composing a message, saving and rewriting it, writing headers back,
// deleting and the read mark.
//
// Every update runs under the lock of msginfo.bbs (RunUpdate): the counters and, when
// changed, the index are re-read once the lock is held; every write goes through a
// HudsonUndo, so that a failed step leaves the files as they were before the update.
#include <algorithm>

#include "core/strutil.h"
#include "msgbase/hudson/hudson_base.h"
#include "msgbase/hudson/hudson_errors.h"
#include "msgbase/hudson/hudson_undo.h"
#include "msgbase/update_lock.h"

namespace velmora {

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr std::string_view kBlankField = "* Blank *";

uint64_t HeaderAt(uint32_t record) { return uint64_t{record} * kHudsonHeaderSize; }

// Writes the header and, where they differ from what `stored` implies, its recipient
// entry and index record (all three when nothing is stored yet).
int WriteRecords(HudsonUndo& undo, uint32_t record, const HudsonHeader& h,
                 const HudsonHeader* stored) {
  if (!stored || h.bytes != stored->bytes) {
    if (undo.Write(HudsonFile::kHeader, HeaderAt(record), h.bytes)) return kHudsonWriteFailed;
  }
  const auto to = h.RecipientBytes();
  if (!stored || to != stored->RecipientBytes()) {
    if (undo.Write(HudsonFile::kToIdx, uint64_t{record} * kHudsonToIdxSize, to)) {
      return kHudsonWriteFailed;
    }
  }
  const HudsonIdxRecord idx = IdxRecordOf(h);
  if (!stored || idx != IdxRecordOf(*stored)) {
    if (undo.Write(HudsonFile::kIdx, uint64_t{record} * kHudsonIdxSize, EncodeHudsonIdx(idx))) {
      return kHudsonWriteFailed;
    }
  }
  return 0;
}

}  // namespace

void HudsonBase::NewMsg() {
  composing_ = true;
  const uint16_t num = hdr_.MsgNum();
  hdr_ = HudsonHeader{};
  hdr_.SetWord(kHudsonHdrMsgNum, num);
  hdr_.SetText(kHudsonHdrPostTime, kHudsonTimeWidth, "00:00");
  hdr_.SetText(kHudsonHdrPostDate, kHudsonDateWidth, "00-00-00");
  for (size_t off : {kHudsonHdrWhoTo, kHudsonHdrWhoFrom}) {
    hdr_.SetText(off, kHudsonNameWidth, kBlankField);
  }
  hdr_.SetText(kHudsonHdrSubject, kHudsonSubjectWidth, kBlankField);
  composed_.clear();
  ends_cr_ = true;
  overflow_ = false;
  export_pending_ = false;
  orig_ = dest_ = FidoAddr{};
  addresses_known_ = true;
  text_.clear();
  text_loaded_ = false;
}

// The header holds the zone's low byte, net and node; a netmail point travels in a
// kludge line of the text (TOPT for the destination, FMPT for the origin).
void HudsonBase::SetAddress(const AddressFields& f, const FidoAddr& a, FidoAddr* kept) {
  hdr_.SetByte(f.zone, static_cast<uint8_t>(a.zone));
  hdr_.SetWord(f.net, a.net);
  hdr_.SetWord(f.node, a.node);
  *kept = a;
  if (a.point != 0 && kind_ == AreaKind::kNet) PutLine(f.point_kludge + IntToStr(a.point));
}

void HudsonBase::SetDest(const FidoAddr& a) {
  SetAddress({kHudsonHdrDestZone, kHudsonHdrDestNet, kHudsonHdrDestNode, "\x01" "TOPT "}, a,
             &dest_);
}

void HudsonBase::SetOrig(const FidoAddr& a) {
  SetAddress({kHudsonHdrOrigZone, kHudsonHdrOrigNet, kHudsonHdrOrigNode, "\x01" "FMPT "}, a,
             &orig_);
}

void HudsonBase::SetFrom(const std::string& name) {
  hdr_.SetText(kHudsonHdrWhoFrom, kHudsonNameWidth, CutField(ToExport(name), kHudsonNameWidth));
}

// WhoTo is filled with blanks after the name: the recipient entry is written from these
// bytes.
void HudsonBase::SetTo(const std::string& name) {
  hdr_.SetText(kHudsonHdrWhoTo, kHudsonNameWidth, CutField(ToExport(name), kHudsonNameWidth), ' ');
}

void HudsonBase::SetSubj(const std::string& s) {
  hdr_.SetText(kHudsonHdrSubject, kHudsonSubjectWidth, CutField(ToExport(s), kHudsonSubjectWidth));
}

void HudsonBase::SetReplyTo(int32_t n) {
  hdr_.SetWord(kHudsonHdrPrevReply, static_cast<uint16_t>(n));
}

void HudsonBase::SetReplyFirst(int32_t n) {
  hdr_.SetWord(kHudsonHdrNextReply, static_cast<uint16_t>(n));
}

void HudsonBase::SetDate(const std::string& s) {
  hdr_.SetText(kHudsonHdrPostDate, kHudsonDateWidth, HudsonDateText(s));
}

void HudsonBase::SetTime(const std::string& s) {
  hdr_.SetText(kHudsonHdrPostTime, kHudsonTimeWidth, HudsonTimeText(s));
}

// A character past 48960 is not dropped silently: the save is refused instead.
void HudsonBase::PutChar(char c) {
  if (composed_.size() >= kHudsonMaxText) {
    overflow_ = true;
    return;
  }
  composed_ += c;
  if (c != kLf) ends_cr_ = c == kCr;
}

int HudsonBase::CheckComposed() const {
  if (!opened_) return kDosInvalidHandle;
  if (files_.read_only()) return kHudsonReadOnly;
  if (overflow_) return kHudsonTextTooLong;
  return 0;
}

// The closing CR (when there is room: the text itself is never cut), the kind bits and
// the board.
void HudsonBase::PrepareComposed() {
  if (!ends_cr_ && composed_.size() < kHudsonMaxText) {
    composed_ += kCr;
    ends_cr_ = true;  // a second attempt adds no second CR
  }
  const bool net = kind_ == AreaKind::kNet;
  hdr_.SetBit(kHudsonHdrMsgAttr, kHudsonMsgNetmail, net);
  hdr_.SetBit(kHudsonHdrMsgAttr, kHudsonMsgNetPending, net && WaitsForExport());
  hdr_.SetByte(kHudsonHdrBoard, static_cast<uint8_t>(board_));
}

// The writers leave the export flag off for netmail, as the other formats' tossers find
// outgoing netmail by its Local and Sent bits; a Hudson tosser finds it only by the
// unmoved-netmail bit and the entry in netmail.bbs. So a netmail written here (local,
// not sent) waits for export whatever the flag says; echomail and local mail follow the
// flag alone.
bool HudsonBase::WaitsForExport() const {
  if (export_pending_ || kind_ != AreaKind::kNet) return export_pending_;
  return hdr_.Bit(kHudsonHdrMsgAttr, kHudsonMsgLocal) &&
         hdr_.Bit(kHudsonHdrMsgAttr, kHudsonMsgUnsent);
}

int HudsonBase::RunUpdate(int (HudsonBase::*step)(), int unlock_failed) {
  UpdateLock lock(this);
  if (!lock.ok()) return last_error_ == kHudsonReadOnly ? kHudsonReadOnly : kHudsonLockFailed;
  int rc = (this->*step)();
  if (rc == 0) AfterUpdate();
  if (!lock.Release() && rc == 0) rc = unlock_failed;
  return rc;
}

int HudsonBase::Change(int (HudsonBase::*step)(), bool has_message) {
  if (composing_) {
    last_error_ = kHudsonBusyComposing;
  } else if (!has_message) {
    last_error_ = kHudsonMsgMoved;
  } else {
    last_error_ = RunUpdate(step, kHudsonLockFailed);
  }
  return last_error_;
}

// The header at `record` as stored now, when it is still message `num` of this board.
int HudsonBase::ReadStored(uint32_t record, int32_t num, HudsonHeader* stored) {
  if (int rc = files_.ReadHeader(record, stored)) return rc;
  return stored->MsgNum() == num && stored->Board() == board_ ? 0 : kHudsonMsgMoved;
}

// The stored header of the message read, when it is still there and not deleted.
int HudsonBase::ReadLiveHeld(HudsonHeader* stored) {
  if (int rc = ReadStored(held_.record, held_.num, stored)) return rc;
  return stored->Deleted() ? kHudsonMsgMoved : 0;
}

// Appends the composed text after the last block of msgtxt.bbs (a torn last block of
// another program is left as it is).
int HudsonBase::AppendComposedText(HudsonUndo& undo) {
  uint64_t bytes = 0;
  if (int rc = files_.Size(HudsonFile::kText, &bytes)) return rc;
  const uint64_t start = (bytes + kHudsonBlockSize - 1) / kHudsonBlockSize;
  if (start > kHudsonTextFullBlocks) return kHudsonTextFull;
  const std::vector<uint8_t> blocks = EncodeHudsonText(composed_);
  hdr_.SetWord(kHudsonHdrStartBlock, static_cast<uint16_t>(start));
  hdr_.SetWord(kHudsonHdrNumBlocks, static_cast<uint16_t>(blocks.size() / kHudsonBlockSize));
  if (undo.Write(HudsonFile::kText, start * kHudsonBlockSize, blocks)) return kHudsonWriteFailed;
  return 0;
}

MsgBaseCode HudsonBase::SaveNewMsg() {
  if (int rc = CheckComposed()) return rc;
  PrepareComposed();
  return RunUpdate(&HudsonBase::SaveUnderLock, kHudsonSavedUnlockFailed);
}

int HudsonBase::SaveUnderLock() {
  uint32_t record = 0;
  if (int rc = files_.RecordCount(&record)) return rc;
  if (info_.HighMsg() >= kHudsonMaxMsgNum) return kHudsonNumbersFull;
  const bool listed = WaitsForExport() && kind_ != AreaKind::kLocal;
  if (listed && record > kHudsonMaxListedRecord) return kHudsonRecordTooFar;
  const uint16_t num = static_cast<uint16_t>(info_.HighMsg() + 1);
  hdr_.SetWord(kHudsonHdrMsgNum, num);
  HudsonUndo undo(files_);
  if (int rc = undo.start_error()) return rc;
  if (int rc = AppendComposedText(undo)) return rc;
  if (int rc = WriteRecords(undo, record, hdr_, nullptr)) return rc;
  if (listed) {
    const std::string_view list =
        kind_ == AreaKind::kNet ? kHudsonNetListFile : kHudsonEchoListFile;
    if (int rc = undo.AppendToList(list, static_cast<uint16_t>(record))) return rc;
  }
  HudsonInfo counted = info_;
  counted.SetHighMsg(num);
  counted.CountIn(board_, +1);
  if (undo.Write(HudsonFile::kInfo, 0, counted.bytes)) return kHudsonWriteFailed;
  undo.Commit();
  info_ = counted;
  composing_ = false;
  if (index_.records() == record) {
    index_.Append(IdxRecordOf(hdr_));
  } else if (int rc = LoadIndex()) {
    last_error_ = rc;  // the message is stored; the next seek reads the index again
  }
  hdr_rec_ = record;
  cur_num_ = num;
  found_ = true;
  pos_ = index_.Find(num, record);
  Hold(record, num);
  return 0;
}

MsgBaseCode HudsonBase::RewriteMsg() {
  last_error_ = Rewrite();
  return last_error_;
}

// The composed message in place of the one read: the new text is appended (the old
// blocks stay unused in the file), the records are written over, the counters stay.
int HudsonBase::Rewrite() {
  if (int rc = CheckComposed()) return rc;
  if (!held_.valid) return kHudsonMsgMoved;
  PrepareComposed();
  return RunUpdate(&HudsonBase::RewriteUnderLock, kHudsonLockFailed);
}

int HudsonBase::RewriteUnderLock() {
  HudsonHeader stored;
  if (int rc = ReadLiveHeld(&stored)) return rc;
  hdr_.SetWord(kHudsonHdrMsgNum, held_.num);
  // An edited netmail the tosser has not moved yet stays waiting: the rewrite keeps its
  // header record, so its entry in netmail.bbs still names it.
  if (stored.Bit(kHudsonHdrMsgAttr, kHudsonMsgNetPending) && kind_ == AreaKind::kNet) {
    hdr_.SetBit(kHudsonHdrMsgAttr, kHudsonMsgNetPending, true);
  }
  // The composer does not know the answers to this message: their link stays.
  if (hdr_.Word(kHudsonHdrNextReply) == 0) {
    hdr_.SetWord(kHudsonHdrNextReply, stored.Word(kHudsonHdrNextReply));
  }
  HudsonUndo undo(files_);
  if (int rc = undo.start_error()) return rc;
  if (int rc = AppendComposedText(undo)) return rc;
  if (int rc = WriteRecords(undo, held_.record, hdr_, &stored)) return rc;
  undo.Commit();
  composing_ = false;
  Hold(held_.record, held_.num);
  return 0;
}

// Writes the header read back in place, with only the fields changed since it was read
// (another program may have linked an answer or counted a read meanwhile).
MsgBaseCode HudsonBase::WriteHeader() {
  return Change(&HudsonBase::WriteHeaderUnderLock, held_.valid);
}

int HudsonBase::WriteHeaderUnderLock() {
  HudsonHeader stored;
  if (int rc = ReadLiveHeld(&stored)) return rc;
  HudsonHeader merged = MergeHudsonHeader(hdr_read_, hdr_, stored);
  merged.SetBit(kHudsonHdrMsgAttr, kHudsonMsgDeleted, false);  // only DeleteMsg deletes
  HudsonUndo undo(files_);
  if (int rc = undo.start_error()) return rc;
  if (int rc = WriteRecords(undo, held_.record, merged, &stored)) return rc;
  undo.Commit();
  hdr_ = merged;
  Hold(held_.record, held_.num);
  return 0;
}

// Deletes the current message: the deleted bit, "* Deleted *" and the deleted mark in
// the index; the counters move only when the message was not deleted already.
MsgBaseCode HudsonBase::DeleteMsg() { return Change(&HudsonBase::DeleteUnderLock, found_); }

int HudsonBase::DeleteUnderLock() {
  const uint32_t record = hdr_rec_;
  HudsonHeader stored;
  if (int rc = ReadStored(record, cur_num_, &stored)) return rc;
  HudsonHeader gone = stored;
  gone.SetBit(kHudsonHdrMsgAttr, kHudsonMsgDeleted, true);
  HudsonUndo undo(files_);
  if (int rc = undo.start_error()) return rc;
  if (int rc = WriteRecords(undo, record, gone, &stored)) return rc;
  HudsonInfo counted = info_;
  if (!stored.Deleted()) {
    counted.CountIn(stored.Board(), -1);
    if (undo.Write(HudsonFile::kInfo, 0, counted.bytes)) return kHudsonWriteFailed;
  }
  undo.Commit();
  info_ = counted;
  index_.Replace(record, IdxRecordOf(gone));
  pos_ = HudsonIndex::kNone;  // the next step goes on from the number
  if (held_.valid && held_.record == record) {
    hdr_ = gone;
    hdr_read_ = gone;
  }
  return 0;
}

MsgBaseCode HudsonBase::MarkRead(bool save) {
  if (hdr_.Word(kHudsonHdrTimesRead) == 0) hdr_.SetWord(kHudsonHdrTimesRead, 1);
  return save ? WriteHeader() : kMsgBaseOk;
}

}  // namespace velmora
