// MsgDirBase: composing a message into its temporary file and storing it as N.msg;
// changing, marking and deleting the current message.
//
// Storing: the composed header and text are written to the composition file (made with
// O_EXCL by UniqueTempName), synced and closed; then the file is renamed to N.msg with
// N = highest known + 1, never replacing: when another program stored N meanwhile, the
// directory is scanned again and the next number is tried.
#include "msgbase/msgdir/msgdir_base.h"

#include <algorithm>

#include "core/strutil.h"
#include "msgbase/msgdir/msgdir_date.h"
#include "platform/clock.h"
#include "platform/paths.h"

namespace velmora {

using namespace msgdir;

namespace {

constexpr int32_t kTextStart = static_cast<int32_t>(kHeaderSize);
constexpr char kCr = '\r';
// Clashes with another program's new files before storing gives up.
constexpr int kStoreTries = 1000;

}  // namespace

void MsgDirBase::NewMsg() {
  status_ = 0;
  text_pos_ = kTextStart;
  dest_.zone = dest_.point = orig_.zone = orig_.point = 0;
  if (temp_open_) {
    DropTempFile();
  } else {
    CloseMsgFile();
  }
  header_.Clear();
  header_num_ = 0;
  text_.clear();
  text_loaded_ = false;
  temp_name_ = dir_.empty() ? std::string() : UniqueTempName(dir_, kComposePrefix);
  if (temp_name_.empty()) {
    status_ = !dir_.empty() && PathExists(dir_) && !MayWrite(dir_) ? kMsgBaseReadOnly
                                                                  : kMsgBaseNoTempName;
    return;
  }
  (void)msg_file_.AssignChecked(temp_name_);
  if (msg_file_.RetryReset(OpenMode::kReadWrite)) {
    temp_open_ = true;
    // Held while composing: the file is ours as long as this process lives.
    (void)msg_file_.LockRegion(0, 1);
  } else {
    status_ = kMsgBaseComposeOpenFailed;
    (void)EraseFile(temp_name_);
  }
}

void MsgDirBase::ChangeAttr(uint16_t bit, bool on) {
  if (!CanWriteHeader()) return;
  header_.SetAttr(bit, on);
  header_changed_ = true;
}

void MsgDirBase::ChangeU16(size_t offset, uint16_t v) {
  if (!CanWriteHeader()) return;
  header_.SetU16(offset, v);
  header_changed_ = true;
}

void MsgDirBase::SetFrom(const std::string& name) {
  if (!CanWriteHeader()) return;
  header_.SetFrom(ToExport(name));
  header_changed_ = true;
}

void MsgDirBase::SetTo(const std::string& name) {
  if (!CanWriteHeader()) return;
  header_.SetTo(ToExport(name));
  header_changed_ = true;
}

void MsgDirBase::SetSubj(const std::string& subj) {
  if (!CanWriteHeader()) return;
  header_.SetSubject(ToExport(subj));
  header_changed_ = true;
}

void MsgDirBase::SetCost(int32_t n) { ChangeU16(kCostOffset, static_cast<uint16_t>(n)); }
void MsgDirBase::SetReplyTo(int32_t n) { ChangeU16(kReplyToOffset, static_cast<uint16_t>(n)); }
void MsgDirBase::SetReplyFirst(int32_t n) {
  ChangeU16(kNextReplyOffset, static_cast<uint16_t>(n));
}

void MsgDirBase::SetDate(const std::string& s) {
  compose_date_ = s.substr(0, 8);
  if (!CanWriteHeader()) return;
  header_.PutDateTimeBytes(0, DateFieldText(s));
  header_changed_ = true;
}

void MsgDirBase::SetTime(const std::string& s) {
  compose_time_ = s.substr(0, 5);
  if (!CanWriteHeader()) return;
  header_.PutDateTimeBytes(kTimeOffsetInDateTime, TimeFieldText(s) + std::string(1, '\0'));
  header_changed_ = true;
}

void MsgDirBase::SetLocal(bool b) { ChangeAttr(kAttrLocal, b); }
void MsgDirBase::SetReceived(bool b) { ChangeAttr(kAttrReceived, b); }
void MsgDirBase::SetPrivate(bool b) { ChangeAttr(kAttrPrivate, b); }
void MsgDirBase::SetCrash(bool b) { ChangeAttr(kAttrCrash, b); }
void MsgDirBase::SetKillSent(bool b) { ChangeAttr(kAttrKillSent, b); }
void MsgDirBase::SetSent(bool b) { ChangeAttr(kAttrSent, b); }
void MsgDirBase::SetFileAttach(bool b) { ChangeAttr(kAttrFileAttach, b); }
void MsgDirBase::SetReturnReceiptReq(bool b) { ChangeAttr(kAttrReturnReceiptReq, b); }
void MsgDirBase::SetAuditReq(bool b) { ChangeAttr(kAttrAuditReq, b); }
void MsgDirBase::SetReturnReceipt(bool b) { ChangeAttr(kAttrReturnReceipt, b); }
void MsgDirBase::SetFileRequest(bool b) { ChangeAttr(kAttrFileRequest, b); }
void MsgDirBase::SetHold(bool b) { ChangeAttr(kAttrHold, b); }
void MsgDirBase::SetAreaKind(AreaKind kind) { area_kind_ = kind; }

MsgBaseCode MsgDirBase::MarkRead(bool save) {
  if (!CanWriteHeader()) return msg_open_ && !msg_writable_ ? kMsgBaseReadOnly : kMsgBaseNoMsgFile;
  header_.MarkRead();
  header_changed_ = true;
  return save ? WriteHeader() : kMsgBaseOk;
}

// --- Text and addresses -----------------------------------------------------------------

void MsgDirBase::PutChar(char c) {
  if (!temp_open_ || text_pos_ < kTextStart) return;
  const size_t at = static_cast<size_t>(text_pos_ - kTextStart);
  if (at >= text_.size()) text_.resize(at + 1, '\0');
  text_[at] = c;
  ++text_pos_;
}

void MsgDirBase::PutAddrKludge(const std::string& line) {
  const size_t at = static_cast<size_t>(text_pos_ - kTextStart);
  if (text_pos_ != kTextStart && at - 1 < text_.size() && text_[at - 1] != kCr) PutChar(kCr);
  PutLine(line);
}

void MsgDirBase::SetDest(const FidoAddr& addr) {
  dest_ = addr;
  ChangeU16(kDestNetOffset, addr.net);
  ChangeU16(kDestNodeOffset, addr.node);
  if (area_kind_ != AreaKind::kNet) return;
  if (addr.point != 0) PutAddrKludge("\x01TOPT " + IntToStr(addr.point));
  if (orig_.zone != 0) {
    PutAddrKludge("\x01INTL " + AddrToStr3D(dest_) + " " + AddrToStr3D(orig_));
  }
}

void MsgDirBase::SetOrig(const FidoAddr& addr) {
  orig_ = addr;
  ChangeU16(kOrigNetOffset, addr.net);
  ChangeU16(kOrigNodeOffset, addr.node);
  if (area_kind_ != AreaKind::kNet) return;
  if (addr.point != 0) PutAddrKludge("\x01" "FMPT " + IntToStr(addr.point));
  if (dest_.zone != 0) {
    PutAddrKludge("\x01INTL " + AddrToStr3D(dest_) + " " + AddrToStr3D(orig_));
  }
}

// --- Storing ------------------------------------------------------------------------------

// The closing NUL and the two dates.
void MsgDirBase::FinishComposed() {
  PutChar('\0');
  if (!temp_open_) return;
  header_.SetU32(kDateArrivedOffset, PackDosDateTime(LocalNow()));
  const ComposedDateTime c = DecodeComposeDate(compose_date_, compose_time_);
  LocalDateTime written;
  written.year = c.year;
  written.month = c.month;
  written.day = c.day;
  written.hour = c.hour;
  written.minute = c.minute;
  header_.SetU32(kDateWrittenOffset, PackDosDateTime(written));
}

// Writes header and text into the composition file and closes it; 0 or the DOS code.
int MsgDirBase::WriteComposed() {
  const bool ok = msg_file_.SeekChecked(0) &&
                  msg_file_.RetryBlockWrite(header_.bytes().data(), kHeaderSize) &&
                  (text_.empty() || msg_file_.RetryBlockWrite(text_.data(), text_.size())) &&
                  msg_file_.TruncateChecked() && msg_file_.Sync();
  const int error = ok ? 0 : LastIoError;
  const bool closed = msg_file_.Close();
  temp_open_ = false;
  if (error != 0) return error;
  return closed ? 0 : LastIoError;
}

// Renames the written composition file to the first free number above the highest.
int MsgDirBase::StoreUnderNewNumber(int32_t* num) {
  int32_t n = std::max(numbers_.High() + 1, kFirstNewMsgNum);
  for (int attempt = 0; attempt < kStoreTries; ++attempt) {
    if (n > kMaxMsgNum) return kDosCannotMake;
    const int rc = RenameFile(temp_name_, MsgPath(n));
    if (rc == 0) {
      numbers_.Insert(n);
      *num = n;
      return 0;
    }
    if (rc != kDosFileExists) return rc;
    // Another program stored a message under this number since our last scan.
    ScanMsgDir();
    n = std::max({numbers_.High() + 1, n + 1, kFirstNewMsgNum});
  }
  return kDosFileExists;
}

MsgBaseCode MsgDirBase::SaveNewMsg() {
  FinishComposed();
  // Without a composition file nothing can be stored: say so instead of success.
  if (!temp_open_) return status_ != 0 ? status_ : kMsgBaseNoTempName;
  int rc = WriteComposed();
  int32_t n = 0;
  if (rc == 0) rc = StoreUnderNewNumber(&n);
  if (rc != 0) {
    (void)EraseFile(temp_name_);
    return rc;
  }
  cur_num_ = n;
  return 0;
}

MsgBaseCode MsgDirBase::RewriteMsg() {
  FinishComposed();
  if (!temp_open_) return status_ != 0 ? status_ : kMsgBaseNoTempName;
  const int32_t n = cur_num_;
  // One atomic replace: the message is never missing while it is rewritten.
  int rc = WriteComposed();
  if (rc == 0) rc = n > 0 ? ReplaceFile(temp_name_, MsgPath(n)) : kMsgBaseNoMsgFile;
  if (rc == 0) {
    numbers_.Insert(n);
  } else {
    (void)EraseFile(temp_name_);
  }
  cur_num_ = n;
  return rc;
}

MsgBaseCode MsgDirBase::DeleteMsg() {
  CloseMsgFile();
  const int rc = EraseFile(MsgPath(cur_num_));
  if (rc == 0 || rc == kDosFileNotFound) numbers_.Erase(cur_num_);
  return rc == kDosFileNotFound ? 0 : WriteRefusal(rc);
}

// A DOS code of a failed write as the interface reports it: a directory or file this
// user may not write is kMsgBaseReadOnly.
MsgBaseCode MsgDirBase::WriteRefusal(int dos_code) const {
  return IsWriteRefused(dos_code) ? kMsgBaseReadOnly : dos_code;
}

}  // namespace velmora
