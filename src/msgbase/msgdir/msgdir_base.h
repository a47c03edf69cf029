// MsgDirBase: the message-base interface on a *.MSG directory, one file N.msg per
// message plus a "lastread" file. The tosser creates, renames and deletes message files
// at any time, so the base keeps only the set of numbers the last scan found and scans
// again where it must.
//
// Invariants and steps of the writer (no lock: the format has none):
//   - a new message is composed into a file of eight random letters in the directory,
//     created with O_EXCL, and stored by renaming it to N.msg without replacing: when
//     the tosser took N meanwhile, the directory is scanned again and the next number
//     taken. A message file is never overwritten by a new message.
//   - reading opens only files that exist; a file that vanished reads as no message and
//     is never created again. A read-only file is read as it is.
//   - header changes (read mark, attributes, links) go to an open message file on
//     WriteHeader and when the file is closed, applied to the header the file holds at
//     that moment: what the tosser changed meanwhile (the Sent mark) stays.
//   - the composition file (kComposePrefix and eight letters) is locked while it is
//     open; Open removes the ones older than a minute that nobody holds.
//   - a directory or file this user may not write is read as it is; every write then
//     answers kMsgBaseReadOnly.
//   - a message file is read up to its header and kMaxMsgTextBytes of text, whatever
//     its size; the zones and points come from its INTL, FMPT and TOPT lines.
//
// Files are read and written through the file layer (core/fileio.h): a message is read
// whole (they are small), and the composed message is written whole when it is stored.
// (The buffered file is not used: its open creates a missing file.)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/fidoaddr.h"
#include "core/fileio.h"
#include "msgbase/msgbase.h"
#include "msgbase/msgdir/msgdir_format.h"
#include "msgbase/msgdir/msgdir_header.h"
#include "msgbase/msgdir/msgdir_numbers.h"

namespace velmora {

class MsgDirBase final : public MsgBase {
 public:
  // `default_zone` is the zone given to every address read (the zone of the main own
  // address): the header holds none.
  explicit MsgDirBase(uint16_t default_zone);
  ~MsgDirBase() override;

  // --- Base -------------------------------------------------------------------------
  void SetPath(const std::string& path) override;
  [[nodiscard]] MsgBaseCode Open() override;
  [[nodiscard]] MsgBaseCode Close() override;
  [[nodiscard]] MsgBaseCode Create(int32_t max_msgs, int32_t keep_days) override;
  bool Exists() override;

  // --- Composing --------------------------------------------------------------------
  void SetDest(const FidoAddr& addr) override;
  void SetOrig(const FidoAddr& addr) override;
  void SetFrom(const std::string& name) override;
  void SetTo(const std::string& name) override;
  void SetSubj(const std::string& subj) override;
  void SetCost(int32_t n) override;
  void SetReplyTo(int32_t n) override;
  void SetReplyFirst(int32_t n) override;
  void SetDate(const std::string& s) override;
  void SetTime(const std::string& s) override;
  void SetLocal(bool b) override;
  void SetReceived(bool b) override;
  void SetPrivate(bool b) override;
  void SetCrash(bool b) override;
  void SetKillSent(bool b) override;
  void SetSent(bool b) override;
  void SetFileAttach(bool b) override;
  void SetReturnReceiptReq(bool b) override;
  void SetAuditReq(bool b) override;
  void SetReturnReceipt(bool b) override;
  void SetFileRequest(bool b) override;
  void SetHold(bool b) override;
  void PutChar(char c) override;
  [[nodiscard]] MsgBaseCode SaveNewMsg() override;
  void NewMsg() override;
  [[nodiscard]] MsgBaseCode RewriteMsg() override;
  void SetAreaKind(AreaKind kind) override;

  // --- Reading ----------------------------------------------------------------------
  char GetChar() override;
  bool EndOfText() override;
  std::string GetLine(int32_t max_len) override;
  void GetLineInto(std::string& line, int32_t max_len) override;
  std::string GetFrom() override;
  std::string GetTo() override;
  std::string GetSubj() override;
  int32_t GetCost() override;
  std::string GetDate() override;
  std::string GetTime() override;
  int32_t GetReplyTo() override;
  int32_t GetReplyFirst() override;
  int32_t GetMsgNum() override;
  void GetOrig(FidoAddr& addr) override;
  void GetDest(FidoAddr& addr) override;
  bool IsLocal() override;
  bool IsCrash() override;
  bool IsKillSent() override;
  bool IsSent() override;
  bool IsFileAttach() override;
  bool IsReturnReceiptReq() override;
  bool IsAuditReq() override;
  bool IsReturnReceipt() override;
  bool IsFileRequest() override;
  bool IsReceived() override;
  bool IsPrivate() override;
  bool IsDeleted() override;
  bool IsExportPending() override;
  bool IsHold() override;
  void ReadHeader(bool header_only) override;
  void ReadText() override;
  bool IsRead() override;
  [[nodiscard]] MsgBaseCode MarkRead(bool save) override;
  [[nodiscard]] MsgBaseCode WriteHeader() override;
  int32_t GetTextPos() override;
  void SetTextPos(int32_t pos) override;

  // --- Positioning and counting -------------------------------------------------------
  int32_t GetPosition() override;
  void SetPosition(int32_t pos) override;
  bool MsgFound() override;
  void FindFirstTo(const std::string& name_a, const std::string& name_b) override;
  void FindNextTo() override;
  bool FoundTo() override;
  int32_t GetHighMsgNum() override;
  int32_t GetBoard() override;
  [[nodiscard]] MsgBaseCode DeleteMsg() override;
  int32_t GetMsgCount(bool rescan) override;
  int32_t ReadLastRead(int32_t key) override;
  [[nodiscard]] MsgBaseCode WriteLastRead(int32_t msg_num, int32_t key) override;
  int32_t CountUnread(int32_t last_read, LongCollection* personal) override;
  bool SortMsgs(uint8_t mode) override;

  // Scans the directory for N.msg files (any case) into the number set. Not virtual;
  // the reader calls it again after a sort.
  void ScanMsgDir();

  // Of this format only, for tests and the reader.
  MsgBaseCode status() const { return status_; }
  const std::string& dir_path() const { return dir_; }

 protected:
  void SeekFirstFrom(int32_t n) override;
  void SeekLastUpTo(int32_t n) override;
  void StepNext() override;
  void StepPrev() override;

 private:
  // From cur_num_ on in the move's direction: numbers whose file is gone leave the set.
  void PassRemoved(bool forward);
  std::string MsgPath(int32_t n) const;
  std::string LastReadPath() const;
  // The composed header, or the header read from the message file that is open.
  bool CanWriteHeader() const {
    return temp_open_ ||
           (msg_open_ && msg_writable_ && header_num_ != 0 && header_num_ == open_num_);
  }
  void ChangeAttr(uint16_t bit, bool on);
  void ChangeU16(size_t offset, uint16_t v);
  // Opens message N for reading (read/write, else read-only); false when it is missing
  // or cannot be opened.
  bool OpenMsgFile(int32_t n);
  bool LoadText();
  void ReadAddresses();
  void RemoveStaleComposeFiles();
  MsgBaseCode WriteRefusal(int dos_code) const;
  bool ReadFileHeader(msgdir::MsgDirHeader& disk);
  void CloseMsgFile();
  void DropTempFile();
  void PutAddrKludge(const std::string& line);
  void FinishComposed();
  int WriteComposed();
  int StoreUnderNewNumber(int32_t* num);
  bool IsToMatch();
  bool RestIsEmpty() const;
  bool MoveBackFromStoreDir(const std::string& store);

  FileRecord msg_file_;       // the open message file or composition file
  msgdir::MsgDirHeader header_;      // the header as read or composed
  msgdir::MsgDirHeader header_as_read_;  // the open message's header before our changes
  std::string text_;          // the bytes from offset 190: read, or composed so far
  bool text_loaded_ = false;  // text_ holds the text of the open message file
  bool text_cut_ = false;     // ... up to kMaxMsgTextBytes of a larger one
  int32_t text_pos_ = static_cast<int32_t>(msgdir::kHeaderSize);
  int64_t text_end_ = 0;      // size of the message file: the text ends there
  std::string temp_name_;
  bool temp_open_ = false;
  bool msg_open_ = false;
  bool msg_writable_ = false;
  int32_t open_num_ = 0;      // number of the open message file
  int32_t header_num_ = 0;    // message whose header header_ holds as read; 0 = none
  bool header_changed_ = false;
  MsgBaseCode status_ = 0;
  std::string dir_;
  FidoAddr dest_, orig_;
  uint16_t default_zone_;
  std::string compose_date_, compose_time_;
  bool text_ended_ = false;
  int32_t cur_num_ = 0;
  std::string find_name1_, find_name2_;
  AreaKind area_kind_ = AreaKind::kLocal;
  msgdir::MsgNumberSet numbers_;
};

}  // namespace velmora
