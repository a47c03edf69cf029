// MsgBase: the one interface through which the program reads and writes a message base.
// Hudson, JAM, *.MSG and Squish implement it; nothing above this folder looks at a base file.
//
// Reading:   SeekMsg(n) or SeekNext/SeekPrev; MsgFound; ReadHeader; getters; ReadText;
//            GetLine until EndOfText.
// Composing: NewMsg; SetFrom/SetTo/SetSubj/SetDate/SetTime, attributes, SetReplyTo;
//            SetAreaKind; SetOrig and SetDest (after SetAreaKind: a netmail point address
//            adds a kludge line in some formats); PutLine/PutKludge/PutChar; SaveNewMsg.
// Rewriting: SeekMsg(n), ReadHeader, NewMsg, the same setters and text, RewriteMsg,
//            WriteHeader.
//
// The operations are declared in their fixed slot order (the number before each); the
// slot numbers are documentation only. Letters in brackets name the formats a note is
// about (H Hudson, J JAM, F *.MSG, S Squish).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/fidoaddr.h"
#include "msgbase/area_link.h"
#include "msgbase/line_wrapper.h"
#include "msgbase/msgbase_errors.h"

namespace velmora {

class LongCollection;
struct MsgTextSettings;

// The kind of area a message is saved into. Ordered differently from the area list's
// own kind; the composing code translates.
enum class AreaKind : uint8_t {
  kLocal = 0,
  kEcho = 1,
  kNet = 2,
};

// The subject reading order of an open base (vieworder.h builds and walks it). Entries
// are 32-bit message numbers, as many as were collected.
struct ViewOrderRecord {
  int32_t First = 0;      // the lastread number when the order was built
  int32_t ReadCount = 0;  // the area's total minus its unread count when built
  int32_t Last = 0;       // GetHighMsgNum when built
  int32_t Total = 0;      // the area's total when built
  std::vector<int32_t> Entries;  // message numbers in view order
  // Positions in Entries in ascending order of their numbers (numbers are unique): the
  // position of a number by binary search, whatever the last step was.
  std::vector<uint32_t> ByNumber;
  size_t hint = 0;        // index of the entry last stepped to (a search shortcut)

  int32_t Count() const { return static_cast<int32_t>(Entries.size()); }
  int32_t Bytes() const { return Count() * 4; }
};

// What the control information of a message gives the reader (GetControlKludges): the
// lines themselves, untranslated, each beginning with ^A (filled only while ShowKludges
// is set); the text after "AREA:"; the whole REPLY line.
struct MsgControlInfo {
  std::vector<std::string> Lines;
  std::string AreaText;
  std::string ReplyLine;
};

class MsgBase {
 public:
  // Init: ShowKludges and ViewOrderActive start at 0; a format's constructor then makes
  // its own buffers.
  MsgBase();
  MsgBase(const MsgBase&) = delete;
  MsgBase& operator=(const MsgBase&) = delete;

  // 0 Done: frees the format's buffers. The files must have been closed by Close.
  virtual ~MsgBase() = default;

  // 1 The base spec without its type letter; builds the file names, touches no file.
  //   [H: characters 1 to 3 are the board number, the rest the directory]
  virtual void SetPath(const std::string& path) = 0;
  // 2 Opens the base's files: 0 or an error code.
  [[nodiscard]] virtual MsgBaseCode Open() = 0;
  // 3 Closes the files: 0 or the DOS code of a failed close.
  [[nodiscard]] virtual MsgBaseCode Close() = 0;
  // 4 Writes an empty base (making the directory first where the format needs one).
  //   Only [S] stores the two limits.
  [[nodiscard]] virtual MsgBaseCode Create(int32_t max_msgs, int32_t keep_days) = 0;
  // 5 The base is present on disk [H: any one of its five files].
  virtual bool Exists() = 0;
  // 6 Takes the update lock and re-reads the counters; only the formats' own updates
  //   use it. Shared default: nothing to lock, reports success [F].
  virtual bool Lock();
  // 7 Writes the counters back and releases the lock. Shared default: success [F].
  virtual bool Unlock();
  // 8 Destination address of the composed message [H, F: in netmail a point address
  //   also appends ^ATOPT through PutLine].
  virtual void SetDest(const FidoAddr& addr) = 0;
  // 9 Origin address [H, F: ^AFMPT likewise].
  virtual void SetOrig(const FidoAddr& addr) = 0;
  // 10-12 Sender, recipient, subject: translated to the export set (ToExport), then cut
  //   to the format's width [H 35/35/72, J 65/65/100].
  virtual void SetFrom(const std::string& name) = 0;
  virtual void SetTo(const std::string& name) = 0;
  virtual void SetSubj(const std::string& subj) = 0;
  // 13 Message cost; no caller uses it. Shared default does nothing [S].
  virtual void SetCost(int32_t cost);
  // 14 Number of the message this one answers.
  virtual void SetReplyTo(int32_t num) = 0;
  // 15 Number of the first answer to this message.
  virtual void SetReplyFirst(int32_t num) = 0;
  // 16 Date written, "MM-DD-YY".
  virtual void SetDate(const std::string& date) = 0;
  // 17 Time written, "HH:MM".
  virtual void SetTime(const std::string& time) = 0;
  // 18-28 Attributes of the composed message.
  virtual void SetLocal(bool on) = 0;
  virtual void SetReceived(bool on) = 0;
  virtual void SetPrivate(bool on) = 0;
  virtual void SetCrash(bool on) = 0;
  virtual void SetKillSent(bool on) = 0;
  virtual void SetSent(bool on) = 0;
  virtual void SetFileAttach(bool on) = 0;
  virtual void SetReturnReceiptReq(bool on) = 0;
  virtual void SetAuditReq(bool on) = 0;
  virtual void SetReturnReceipt(bool on) = 0;  // [J: no effect]
  virtual void SetFileRequest(bool on) = 0;
  // 29 Appends s, translated to the export set, one PutChar per character.
  virtual void PutString(const std::string& s);
  // 30 Appends one character; beyond the format's capacity it is dropped silently.
  virtual void PutChar(char c) = 0;
  // 31 PutString(s), then PutChar(CR).
  virtual void PutLine(const std::string& s);
  // 32 Adds a kludge line (s begins with ^A). Shared default: PutLine(s) [H, F, S];
  //   [J] turns the known kludges into header subfields.
  virtual void PutKludge(const std::string& s);
  // 33 Stores the composed message after the highest one; its number is then
  //   GetHighMsgNum. kMsgBaseStoredCountersFailed: the message is stored (GetMsgNum is
  //   its number) but the base's counters or its lock could not be written or released
  //   afterwards; the caller treats it as saved and warns (a retry would store it twice).
  [[nodiscard]] virtual MsgBaseCode SaveNewMsg() = 0;
  // 34 Next character of the current text; 0 when it is exhausted.
  virtual char GetChar() = 0;
  // 35 The current text is exhausted.
  virtual bool EndOfText() = 0;
  // 36 Next display line, wrapped to max_len. Every format follows one contract; it
  //   implements this as `return WrapLine(its cursor, max_len, its policy);`:
  //   1. LastLineWrapped is remembered and set to 1.
  //   2. When the line's first byte is ^A and ShowKludges is 0, max_len is 254.
  //   3. Bytes are taken until a CR, the end of the text, or a byte that no longer fits:
  //      CR ends the line (not part of it) and LastLineWrapped := 0; LF is skipped; a
  //      blank is a wrap point, except that the first blank of a line after a wrapped
  //      line is dropped; TAB, 8Dh and NUL as the format's WrapPolicy says.
  //   4. A byte that does not fit cuts the line right after its last wrap point (the
  //      blank stays at its end; the next line starts after it), or, with none, at
  //      max_len characters (the next line starts with the byte that did not fit).
  //   5. TranslateLine is applied. A line never holds more than 255 characters.
  virtual std::string GetLine(int32_t max_len) = 0;
  // The same line as GetLine(max_len) gives, written into `line` (its buffer reused), for
  // callers that read a text line after line: no string is made per line. Shared
  // default: line = GetLine(max_len) [H]; the other formats wrap straight into it.
  virtual void GetLineInto(std::string& line, int32_t max_len);
  // 37 Like GetLine but skips kludge lines: the first line that is empty or not a kludge,
  //   or the last line read when the text ended (shared body).
  virtual std::string GetTextLine(int32_t max_len);
  // 38 LastLineWrapped.
  virtual bool LineWrapped();
  // 39-41 Sender, recipient, subject of the current message, translated from the
  //   message's set to the local one (ToLocal).
  virtual std::string GetFrom() = 0;
  virtual std::string GetTo() = 0;
  virtual std::string GetSubj() = 0;
  // 42 Cost; no caller uses it. Shared default 0 [S].
  virtual int32_t GetCost();
  // 43 Date written, "MM-DD-YY".
  virtual std::string GetDate() = 0;
  // 44 Time written: HH:MM, or HH:MM:SS in Squish bases.
  virtual std::string GetTime() = 0;
  // 45 Number of the message this one answers, 0 = none.
  virtual int32_t GetReplyTo() = 0;
  // 46 Number of the first answer, 0 = none.
  virtual int32_t GetReplyFirst() = 0;
  // 47 Next answer to the same parent. Shared default 0 [H, F].
  virtual int32_t GetReplyNext();
  // 48 The recipient hashes (NameHash) to one of the values and the message is not read.
  //   Shared default false [F].
  virtual bool IsToAnyOf(std::span<const uint32_t> hashes);
  // 49 The format's hash of a name [H, J: JamNameCrc; S: the Squish hash]. Shared
  //   default 0 [F] (its CountUnread does not use it).
  virtual uint32_t NameHash(const std::string& name);
  // 50 Next answer to the same parent. Shared default does nothing [H, F, S].
  virtual void SetReplyNext(int32_t num);
  // 51 Number of the current message.
  virtual int32_t GetMsgNum() = 0;
  // 52, 53 Origin and destination address of the current message.
  virtual void GetOrig(FidoAddr& addr) = 0;
  virtual void GetDest(FidoAddr& addr) = 0;
  // 54-66 Attributes of the current message.
  virtual bool IsLocal() = 0;
  virtual bool IsCrash() = 0;
  virtual bool IsKillSent() = 0;
  virtual bool IsSent() = 0;
  virtual bool IsFileAttach() = 0;
  virtual bool IsReturnReceiptReq() = 0;
  virtual bool IsAuditReq() = 0;
  virtual bool IsReturnReceipt() = 0;  // [J: always false]
  virtual bool IsFileRequest() = 0;
  virtual bool IsReceived() = 0;
  virtual bool IsPrivate() = 0;
  virtual bool IsDeleted() = 0;        // [S: always false]
  virtual bool IsExportPending() = 0;  // no caller outside the formats
  // 67-71 Shared default: the token occurs anywhere in FlagsKludge (plain substring).
  virtual bool IsHub();   // "HUB" (all formats)
  virtual bool IsImm();   // "IMM" [H, F, S]; [J] attribute Immediate
  virtual bool IsHold();  // "HLD" [H]; [J, F, S] the format's Hold attribute
  virtual bool IsKfs();   // "KFS" [H, F, S]; [J] attribute KillFile
  virtual bool IsDir();   // "DIR" [H, F, S]; [J] attribute Direct
  // 72-76 Shared default: when on, a blank and the token are appended to FlagsKludge
  //   (cut at 255); off changes nothing, so a token once added stays.
  virtual void SetHub(bool on);
  virtual void SetImm(bool on);
  virtual void SetKfs(bool on);
  virtual void SetHold(bool on);
  virtual void SetDir(bool on);
  // 77, 78 Opaque position of the current message. [H] the record of its header in
  //   msghdr.bbs, which the tosser signals put into the base's own list for a rewritten
  //   message; no other caller outside the formats.
  virtual int32_t GetPosition() = 0;
  virtual void SetPosition(int32_t pos) = 0;
  // 79 Loads the header of the current message. Every format empties MsgCharset here.
  //   [F] closes the message file again when header_only.
  virtual void ReadHeader(bool header_only) = 0;
  // 80 Loads the text of the current message for GetChar and GetLine. Every format
  //   clears LastLineWrapped here.
  virtual void ReadText() = 0;
  // 81 Clears header, text buffer and counters of the composed message.
  virtual void NewMsg() = 0;
  // 82 Makes current the first existing message numbered n or more; n = -1 means the
  //   first message, n = -2 the highest (GetHighMsgNum). Follows the view order when it
  //   is active; a view-order number that no longer exists is sought again in number
  //   order. Shared body over SeekFirstFrom; formats do not override it.
  virtual void SeekMsg(int32_t n) final;
  // 83 Moves to the next existing message, view order aware. Shared body over
  //   SeekFirstFrom and StepNext; a view-order entry that no longer exists is passed by.
  virtual void SeekNext() final;
  // 84 Moves to the previous existing message, view order aware (mirror of SeekNext).
  virtual void SeekPrev() final;
  // 85 The last seek landed on a message.
  virtual bool MsgFound() = 0;
  // 86-88 A scan for unread messages addressed to either name (no caller outside the
  //   formats).
  virtual void FindFirstTo(const std::string& name_a, const std::string& name_b) = 0;
  virtual void FindNextTo() = 0;
  virtual bool FoundTo() = 0;
  // 89 Highest message number of the base.
  virtual int32_t GetHighMsgNum() = 0;
  // 90 Kind of area for the message being saved; before SetDest, SetOrig, SaveNewMsg.
  //   [S: no effect]
  virtual void SetAreaKind(AreaKind kind) = 0;
  // 91 [H] the board number; 0 in the other formats.
  virtual int32_t GetBoard() = 0;
  // 92 Writes the header of the current message back in place: 0 or why nothing was
  //   written (kMsgBaseReadOnly on a base opened read-only).
  [[nodiscard]] virtual MsgBaseCode WriteHeader() = 0;
  // 93 Deletes the current message: 0 or why it is still there.
  [[nodiscard]] virtual MsgBaseCode DeleteMsg() = 0;
  // 94 Marks the composed message for export. Shared default does nothing [J, F].
  virtual void SetExportPending(bool on);
  // 95 Number of messages in the base, as a walk over them finds it: a stored counter
  //   only where it agrees with the walk [J]. [F: rescans the directory when rescan].
  virtual int32_t GetMsgCount(bool rescan) = 0;
  // 96 The user's lastread message number, 0 when there is none.
  virtual int32_t ReadLastRead(int32_t key) = 0;
  // 97 Stores it: 0 or why the stored pointer is unchanged.
  [[nodiscard]] virtual MsgBaseCode WriteLastRead(int32_t msg_num, int32_t key) = 0;
  // 98 Shared default: GetMsgNum [H, J, F].
  virtual int32_t GetMsgIndex();
  // 99, 100 Opaque read position inside the current text.
  virtual int32_t GetTextPos() = 0;
  virtual void SetTextPos(int32_t pos) = 0;
  // 101 Number of the last existing message, 0 when there is none; the base stays
  //   there (shared body).
  virtual int32_t GetLastMsgNum();
  // 102 Number of existing messages above last_read, counted by the walk that SeekNext
  //   makes (never from a stored counter); when personal is not null it receives the
  //   numbers of unread messages addressed to one of the area's user names (the
  //   lastread message itself included). Shared body [H, J, S]; [F] its own. Follows
  //   an active view order: callers drop it first.
  virtual int32_t CountUnread(int32_t last_read, LongCollection* personal);
  // 103 The read mark of the current message is set.
  virtual bool IsRead() = 0;
  // 104 Sets the read mark; WriteHeader follows at once when save, and its code is the
  //   result (0 without save, unless the base is read-only).
  [[nodiscard]] virtual MsgBaseCode MarkRead(bool save) = 0;
  // 105 Stores the composed message in place of the current one, keeping its number:
  //   0, or why the stored message is still the one before the edit.
  [[nodiscard]] virtual MsgBaseCode RewriteMsg() = 0;
  // 106 Sorts and renumbers the whole base (sortkeys.h); false leaves it as it was (also
  //   on a base opened read-only). Shared default false [H].
  virtual bool SortMsgs(uint8_t mode);

  // Not slots: the control information a format keeps apart from the text [S: the
  // control block of its frames], after ReadText. GetControlKludges also takes addresses
  // into GetOrig/GetDest, the FLAGS line into FlagsKludge and a CHRS line into
  // MsgCharset (through TranslateLine); GetControlMsgId gives the whole MSGID line.
  // Shared defaults: nothing (the other formats carry their kludges in the text).
  virtual MsgControlInfo GetControlKludges();
  virtual std::string GetControlMsgId();
  // The arrival date and time of the current header as "MM-DD-YY" and "HH:MM" [S: its
  // DateArrived; J: its DateProcessed]; false and nothing set where the format keeps none
  // or the field is 0 (shared default false [H, F]).
  virtual bool GetArrival(std::string& date, std::string& time);

  // Character sets (text_settings.h names the three sets).
  // Applied by GetLine to every line: a ^ACHRS line sets MsgCharset (its value, cut
  // before the last blank when it holds one); an empty MsgCharset becomes XlatImport;
  // the line is recoded from MsgCharset to XlatLocalSet.
  void TranslateLine(std::string& line);
  void TranslateLine(std::string& line, const MsgTextSettings& settings);

  // Shared fields, in the order every format carries them.
  bool LastLineWrapped = false;  // set by GetLine: the last line did not end at a CR
  AreaLink* Owner = nullptr;     // the open area holding this base; set by its opener
  std::string MsgCharset;        // set of the current message; ReadHeader empties it
  std::string FlagsKludge;       // FLAGS tokens of the current or composed message
  bool ShowKludges = false;      // kludge lines are wrapped like text when set
  bool ViewOrderActive = false;  // SeekMsg/SeekNext/SeekPrev follow ViewOrder
  ViewOrderRecord ViewOrder;

 protected:
  // Number-order moves that the shared seeks are built on. Each sets what MsgFound,
  // GetMsgNum and the format's own position report.
  // The first existing message numbered n or more (n may be 0 or below: the first one).
  virtual void SeekFirstFrom(int32_t n) = 0;
  // The last existing message numbered n or less.
  virtual void SeekLastUpTo(int32_t n) = 0;
  // The existing message after / before the current one in number order (from a seek
  // that found nothing: as the format defines; the formats restart at the first).
  virtual void StepNext() = 0;
  virtual void StepPrev() = 0;

  // The shared GetLine: wraps one line from the format's text (contract at slot 36),
  // keeping LastLineWrapped and ShowKludges, then applies TranslateLine.
  std::string WrapLine(TextCursor& text, int32_t max_len, const WrapPolicy& policy);
  // The same, also reporting what the wrapper saw (for formats whose EndOfText depends
  // on whether a line found any byte).
  WrapResult WrapLineEx(TextCursor& text, int32_t max_len, const WrapPolicy& policy);
  // The same over a text held whole in memory, from `pos` (moved past what was read).
  std::string WrapLine(std::string_view text, size_t& pos, int32_t max_len,
                       const WrapPolicy& policy);
  // Both written into `line` instead (GetLineInto).
  WrapFlags WrapLineInto(TextCursor& text, int32_t max_len, const WrapPolicy& policy,
                         std::string& line);
  void WrapLineInto(std::string_view text, size_t& pos, int32_t max_len,
                    const WrapPolicy& policy, std::string& line);

  // A header field read from the message: MsgCharset (XlatImport when empty) to the
  // local set. Formats apply it in GetFrom, GetTo and GetSubj.
  std::string ToLocal(std::string_view field);
  // A header field or text to be written: local set to XlatExport. Formats apply it in
  // SetFrom, SetTo and SetSubj, then cut to their width (CutField).
  std::string ToExport(std::string_view text) const;
  static std::string CutField(std::string text, size_t width);

 private:
  std::vector<uint32_t> PersonalHashes();
  // The process-wide settings (CurrentMsgTextSettings; the one object never moves), held
  // so that a line does not ask for them again.
  const MsgTextSettings& text_settings_;
  void StepInViewOrder(bool forward);
  void AddFlagToken(std::string_view token);
};

}  // namespace velmora
