// MsgDirBase: opening message files, the header and text of the current message.
#include "msgbase/msgdir/msgdir_base.h"

#include <algorithm>

#include "msgbase/msgdir/msgdir_date.h"
#include "msgbase/msgdir/msgdir_kludges.h"

namespace velmora {

using namespace msgdir;

namespace {

constexpr int32_t kTextStart = static_cast<int32_t>(kHeaderSize);
// A display line is built from at most this many bytes of the text.
constexpr size_t kLineChunk = 255;

}  // namespace

// --- Message files --------------------------------------------------------------------

bool MsgDirBase::OpenMsgFile(int32_t n) {
  CloseMsgFile();
  DropTempFile();  // the file record holds one file: never a message over a composition
  text_.clear();
  text_loaded_ = false;
  text_cut_ = false;
  // Only a file that exists is opened: one the tosser deleted stays deleted.
  if (n <= 0 || !FileExists(MsgPath(n))) {
    status_ = kMsgBaseNoMsgFile;
    return false;
  }
  (void)msg_file_.AssignChecked(MsgPath(n));
  msg_writable_ = msg_file_.RetryReset(OpenMode::kCompatReadWrite);
  // A read-only message is still read; its header then cannot be changed.
  if (!msg_writable_ && !msg_file_.RetryReset(OpenMode::kReadOnly)) {
    status_ = kMsgBaseMsgOpenFailed;
    return false;
  }
  status_ = 0;
  msg_open_ = true;
  open_num_ = n;
  header_changed_ = false;
  text_end_ = std::max<int64_t>(msg_file_.Size(), 0);
  return true;
}

void MsgDirBase::CloseMsgFile() {
  if (!msg_open_) return;
  (void)WriteHeader();  // a change that cannot be written was reported by its setter
  if (msg_file_.Close()) msg_open_ = false;
}

void MsgDirBase::DropTempFile() {
  if (!temp_open_) return;
  (void)msg_file_.Close();
  (void)EraseFile(temp_name_);
  temp_open_ = false;
}

// The text of the open message file, from offset 190 to its end, or to
// kMaxMsgTextBytes of a damaged huge file.
bool MsgDirBase::LoadText() {
  if (!msg_open_) return false;
  if (text_loaded_) return true;
  const int64_t size = std::max<int64_t>(text_end_ - kTextStart, 0);
  text_cut_ = size > kMaxMsgTextBytes;
  text_.assign(static_cast<size_t>(std::min(size, kMaxMsgTextBytes)), '\0');
  size_t got = 0;
  if (!text_.empty() && (!msg_file_.SeekChecked(kTextStart) ||
                         !msg_file_.RetryBlockRead(text_.data(), text_.size(), &got))) {
    got = 0;
  }
  text_.resize(got);
  text_end_ = kTextStart + static_cast<int64_t>(got);
  text_loaded_ = true;
  return true;
}

// Zones from the default zone and points 0, unless the text's kludges say otherwise.
void MsgDirBase::ReadAddresses() {
  dest_ = FidoAddr{default_zone_, header_.U16(kDestNetOffset), header_.U16(kDestNodeOffset), 0};
  orig_ = FidoAddr{default_zone_, header_.U16(kOrigNetOffset), header_.U16(kOrigNodeOffset), 0};
  if (!msg_open_ || header_num_ == 0) return;
  std::string start(static_cast<size_t>(std::min<int64_t>(
                        std::max<int64_t>(text_end_ - kTextStart, 0), kAddressKludgeBytes)),
                    '\0');
  size_t got = 0;
  if (start.empty() || !msg_file_.SeekChecked(kTextStart) ||
      !msg_file_.RetryBlockRead(start.data(), start.size(), &got)) {
    return;
  }
  start.resize(got);
  const bool whole = kTextStart + static_cast<int64_t>(got) >= text_end_;
  ApplyAddressKludges(start, whole, &orig_, &dest_);
}

// Reads the header of the open file as it is now into `disk`.
bool MsgDirBase::ReadFileHeader(MsgDirHeader& disk) {
  MsgDirHeader::Bytes raw{};
  size_t got = 0;
  if (!msg_file_.SeekChecked(0) || !msg_file_.RetryBlockRead(raw.data(), raw.size(), &got)) {
    return false;
  }
  disk.Assign({raw.data(), got});  // a file shorter than a header reads as zeros
  return true;
}

// Only our own changes go back, applied to the header as the file holds it now: the
// tosser may have marked the message Sent since we read it.
MsgBaseCode MsgDirBase::WriteHeader() {
  if (!header_changed_) return kMsgBaseOk;
  if (!msg_open_) return kMsgBaseNoMsgFile;
  if (!msg_writable_) return kMsgBaseReadOnly;
  MsgDirHeader disk;
  if (!ReadFileHeader(disk)) return LastIoError ? LastIoError : kDosReadFault;
  header_.MergeChangesInto(header_as_read_, disk);
  if (!msg_file_.SeekChecked(0) ||
      !msg_file_.RetryBlockWrite(disk.bytes().data(), disk.bytes().size())) {
    return LastIoError ? LastIoError : kDosWriteFault;
  }
  header_ = disk;
  header_as_read_ = disk;
  header_changed_ = false;
  return kMsgBaseOk;
}

// --- Header ---------------------------------------------------------------------------

void MsgDirBase::ReadHeader(bool header_only) {
  MsgCharset.clear();
  CloseMsgFile();
  DropTempFile();
  LastLineWrapped = false;
  text_ended_ = false;
  text_pos_ = kTextStart;
  // A message that cannot be read shows an empty header, never the previous one's.
  header_.Clear();
  header_num_ = 0;
  compose_date_.clear();
  compose_time_.clear();
  text_end_ = 0;
  if (OpenMsgFile(cur_num_)) {
    if (ReadFileHeader(header_)) {
      header_as_read_ = header_;
      header_num_ = cur_num_;
    } else {
      // Unread, the header must never be written back: zeros would replace it.
      CloseMsgFile();
      status_ = kMsgBaseMsgOpenFailed;
    }
  }
  ReadAddresses();
  if (status_ == 0 && !ParseMsgDate(header_.DateTime(), &compose_date_, &compose_time_)) {
    compose_date_ = kUnparsedDate;
    compose_time_ = kUnparsedTime;
  }
  if (header_only) CloseMsgFile();
}

std::string MsgDirBase::GetFrom() { return ToLocal(header_.From()); }
std::string MsgDirBase::GetTo() { return ToLocal(header_.To()); }
std::string MsgDirBase::GetSubj() { return ToLocal(header_.Subject()); }
int32_t MsgDirBase::GetCost() { return header_.U16(kCostOffset); }
std::string MsgDirBase::GetDate() { return compose_date_; }
std::string MsgDirBase::GetTime() { return compose_time_; }
int32_t MsgDirBase::GetReplyTo() { return header_.U16(kReplyToOffset); }
int32_t MsgDirBase::GetReplyFirst() { return header_.U16(kNextReplyOffset); }
int32_t MsgDirBase::GetMsgNum() { return cur_num_; }
void MsgDirBase::GetOrig(FidoAddr& addr) { addr = orig_; }
void MsgDirBase::GetDest(FidoAddr& addr) { addr = dest_; }

bool MsgDirBase::IsLocal() { return header_.HasAttr(kAttrLocal); }
bool MsgDirBase::IsCrash() { return header_.HasAttr(kAttrCrash); }
bool MsgDirBase::IsKillSent() { return header_.HasAttr(kAttrKillSent); }
bool MsgDirBase::IsSent() { return header_.HasAttr(kAttrSent); }
bool MsgDirBase::IsFileAttach() { return header_.HasAttr(kAttrFileAttach); }
bool MsgDirBase::IsReturnReceiptReq() { return header_.HasAttr(kAttrReturnReceiptReq); }
bool MsgDirBase::IsAuditReq() { return header_.HasAttr(kAttrAuditReq); }
bool MsgDirBase::IsReturnReceipt() { return header_.HasAttr(kAttrReturnReceipt); }
bool MsgDirBase::IsFileRequest() { return header_.HasAttr(kAttrFileRequest); }
bool MsgDirBase::IsReceived() { return header_.HasAttr(kAttrReceived); }
bool MsgDirBase::IsPrivate() { return header_.HasAttr(kAttrPrivate); }
bool MsgDirBase::IsHold() { return header_.HasAttr(kAttrHold); }
bool MsgDirBase::IsDeleted() { return !FileExists(MsgPath(cur_num_)); }
bool MsgDirBase::IsExportPending() { return true; }
bool MsgDirBase::IsRead() { return header_.IsRead(); }

// --- Text -----------------------------------------------------------------------------

void MsgDirBase::ReadText() {
  // The current message's file: the one still open may belong to an earlier message.
  if (!msg_open_ || open_num_ != cur_num_) (void)OpenMsgFile(cur_num_);
  if (msg_open_) (void)LoadText();
  text_pos_ = kTextStart;
  text_ended_ = false;
  LastLineWrapped = false;
}

char MsgDirBase::GetChar() {
  if (msg_open_) (void)LoadText();
  const size_t at = static_cast<size_t>(text_pos_ - kTextStart);
  if (text_pos_ >= kTextStart && at < text_.size() && text_[at] != '\0') {
    ++text_pos_;
    return text_[at];
  }
  text_ended_ = true;
  return '\0';
}

// Only bytes that no line shows remain: NULs (the end mark of a stored message) and the
// LF of a last CR LF.
bool MsgDirBase::RestIsEmpty() const {
  const size_t at = static_cast<size_t>(std::max(text_pos_ - kTextStart, 0));
  return std::all_of(text_.begin() + static_cast<std::ptrdiff_t>(std::min(at, text_.size())),
                     text_.end(), [](char c) { return c == '\0' || c == '\n'; });
}

bool MsgDirBase::EndOfText() { return text_ended_ || RestIsEmpty(); }

std::string MsgDirBase::GetLine(int32_t max_len) {
  std::string line;
  GetLineInto(line, max_len);
  return line;
}

void MsgDirBase::GetLineInto(std::string& line, int32_t max_len) {
  if (msg_open_) (void)LoadText();
  const size_t at = static_cast<size_t>(std::max(text_pos_ - kTextStart, 0));
  if (at >= text_.size()) {
    text_ended_ = true;
    line.clear();
    return;
  }
  // No more than one line's worth of bytes: what the bytes run out on ends the line,
  // and the next line starts after the last byte read.
  BufferTextCursor cursor(std::string_view(text_).substr(0, std::min(text_.size(), at + kLineChunk)));
  cursor.SeekTo(at);
  (void)WrapLineInto(cursor, max_len, kMsgDirWrapPolicy, line);
  text_pos_ = kTextStart + static_cast<int32_t>(cursor.Tell());
  // The part of a huge file that was read ends inside its text.
  if (text_cut_ && cursor.Tell() >= text_.size()) LastLineWrapped = true;
}

int32_t MsgDirBase::GetTextPos() { return text_pos_; }
void MsgDirBase::SetTextPos(int32_t pos) { text_pos_ = pos; }

}  // namespace velmora
