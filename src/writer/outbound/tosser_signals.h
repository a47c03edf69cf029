// What tells the outside mail tosser that this system wrote mail, for every writer (the
// save, the copies into other areas, posted files): the line or word in the echomail
// list file, the OutComeFlag file and the bits of ExitCode. Each signal follows a
// message that was stored, with the number the save gave it.
//
//   if (MsgStored(base.SaveNewMsg())) {
//     TosserSignalResult r = SignalStoredMessage(area, base.GetHighMsgNum(), StoredAs::kNew);
//     if (!r.Ok()) warn(r);
//   }
//
// Echomail list file, in the directory of the MsgBasePath setting: "echomail.squ" for a
// Squish area, "echomail.jam" for a JAM area, "echomail.bbs" for any other; created when
// missing, appended to otherwise. One entry per message:
//   *.MSG, Squish, JAM (BaseType below 4): the area's base path, one blank, the number in
//                                          decimal, CR LF ("/fido/jam/ru.linux 123\r\n")
//   Hudson (BaseType 30 and above):        the number as a 16-bit word, low byte first,
//                                          no line end (123 gives 7Bh 00h)
// When MsgBasePath names the directory of a Hudson area (that tosser's usual setup), the
// list file is the base's own echomail.bbs, whose words are header records in
// msghdr.bbs (record 0 first), not message numbers: the base lists each new message
// itself, so the signal adds nothing for one, and a rewritten echomail is listed by the
// header record the caller passes (GetPosition of a Hudson base).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "msgbase/msgbase.h"
#include "setup/area_list.h"

namespace velmora {

struct SetupData;

// AppendEchoTossLog: the MsgBasePath setting is empty, so there is no directory to put
// the list file in; nothing is written (the root directory is never meant).
inline constexpr int kNoMsgBasePath = 9201;
// A rewritten message in a Hudson base whose own list is the list file: its header
// record is unknown or past what a 16-bit word holds; nothing is written.
inline constexpr int kRecordNotListable = 9202;
// No header record given (a new message, or an area other than Hudson).
inline constexpr std::int32_t kNoHeaderRecord = -1;

// ExitCode bits by the kind of area written to.
inline constexpr std::uint8_t kExitLocalWritten = 0x01;
inline constexpr std::uint8_t kExitNetmailWritten = 0x02;
inline constexpr std::uint8_t kExitEchomailWritten = 0x04;

// The ExitCode bit of an area kind (AreaItem::Kind): echomail 4, netmail 2, others 1.
std::uint8_t ExitCodeBitOf(std::uint8_t areaKind);
// The kind a message base is given for an area kind: echomail, netmail, else local.
AreaKind BaseAreaKindOf(std::uint8_t areaKind);

// The list file's name ("echomail.jam" ...) and its full path under `msgBasePath`
// (empty when that is empty).
std::string EchoTossLogName(const AreaItem& area);
std::string EchoTossLogPath(const AreaItem& area, std::string_view msgBasePath);
// The bytes of one entry of the list file.
std::string EchoTossLogEntry(std::uint32_t msgNum, const AreaItem& area);

// Appends the entry for message `msgNum` of `area` to its list file under `msgBasePath`
// (an existing file is found whatever the case of its name). 0, kNoMsgBasePath or the
// DOS code of the failed step.
[[nodiscard]] int AppendEchoTossLog(std::uint32_t msgNum, const AreaItem& area,
                                    std::string_view msgBasePath);

// True when the list file of `area` under `msgBasePath` is the Hudson base's own
// echomail.bbs: a Hudson area whose directory is that directory (the same file, whatever
// the spelling or links of the two names).
bool IsHudsonBaseList(const AreaItem& area, std::string_view msgBasePath);

// Creates the OutComeFlag file empty (or empties it). 0 when the name is empty (no flag
// wanted) or the file was made, else the DOS code.
[[nodiscard]] int RaiseOutComeFlag(std::string_view flagName);

// How the message was stored: a new message at the end of the area, or an edited one
// written over the old.
enum class StoredAs : std::uint8_t { kNew, kRewritten };

struct TosserSignalResult {
  int TossLogError = 0;  // 0, or what AppendEchoTossLog gave
  int FlagError = 0;     // 0, or what RaiseOutComeFlag gave
  bool Ok() const { return TossLogError == 0 && FlagError == 0; }
};

// Every signal for one stored message of `area`:
// - the ExitCode bit of its kind;
// - outside *.MSG areas, the echomail list entry: for a new message only when the
//   tosser configuration read at start was FastEcho's, for a rewritten one always (in
//   the Hudson base's own list: see above; `headerRecord` is used there only);
// - for a new message, the OutComeFlag file when that setting is not empty.
TosserSignalResult SignalStoredMessage(const SetupData& setup, const AreaItem& area,
                                       std::uint32_t msgNum, StoredAs how,
                                       std::int32_t headerRecord = kNoHeaderRecord);
// The same with the setup of the run.
TosserSignalResult SignalStoredMessage(const AreaItem& area, std::uint32_t msgNum, StoredAs how,
                                       std::int32_t headerRecord = kNoHeaderRecord);

}  // namespace velmora
