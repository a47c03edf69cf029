/*
 * Tells the tosser about a message just stored, through exit code bits, a list of messages and a
 * flag file. SignalStoredMessage sets the area's bit in ExitCode, chooses between ListInHudsonBase
 * and AppendEchoTossLog when the message is to be listed, and raises the flag for a new message.
 * Failures of the list and the flag come back separately in TosserSignalResult, so a failed list
 * does not hold back the flag. The list's file name and the form of its entries follow the area's
 * base type.
 */
#include "writer/outbound/tosser_signals.h"

#include "core/fileio.h"
#include "platform/paths.h"
#include "setup/setup_file.h"
#include "setup/startup.h"

namespace velmora {

std::uint8_t ExitCodeBitOf(std::uint8_t areaKind) {
  switch (areaKind) {
    case kKindEcho: return kExitEchomailWritten;
    case kKindNetmail: return kExitNetmailWritten;
    default: return kExitLocalWritten;
  }
}

AreaKind BaseAreaKindOf(std::uint8_t areaKind) {
  switch (areaKind) {
    case kKindEcho: return AreaKind::kEcho;
    case kKindNetmail: return AreaKind::kNet;
    default: return AreaKind::kLocal;
  }
}

std::string EchoTossLogName(const AreaItem& area) {
  if (area.BaseType == kBaseSquish) return "echomail.squ";
  if (area.BaseType == kBaseJam) return "echomail.jam";
  return "echomail.bbs";
}

std::string EchoTossLogPath(const AreaItem& area, std::string_view msgBasePath) {
  std::string dir = NativePath(msgBasePath);
  if (dir.empty()) return dir;
  if (dir.back() != '/') dir += '/';
  return dir + EchoTossLogName(area);
}

std::string EchoTossLogEntry(std::uint32_t msgNum, const AreaItem& area) {
  // Two bytes, low byte first: 300 (012Ch) is written as 2Ch 01h. Higher bits are dropped, so
  // ListInHudsonBase checks the range of its record number beforehand.
  if (area.BaseType >= kBaseHudson) {
    return {static_cast<char>(msgNum & 0xFF), static_cast<char>(msgNum >> 8 & 0xFF)};
  }
  return area.Path + " " + std::to_string(msgNum) + "\r\n";
}

int AppendEchoTossLog(std::uint32_t msgNum, const AreaItem& area, std::string_view msgBasePath) {
  const std::string path = EchoTossLogPath(area, msgBasePath);
  if (path.empty()) return kNoMsgBasePath;
  const std::string entry = EchoTossLogEntry(msgNum, area);
  FileRecord f;
  if (!f.AssignChecked(ResolveExistingPath(path)) || !f.OpenOrCreate()) return LastIoError;
  // The size before the write is both the place to append at and the point to cut back to after a
  // failure.
  const std::int64_t end = f.Size();
  if (end < 0) return LastIoError;
  if (!f.SeekChecked(end) || !f.RetryBlockWrite(entry.data(), entry.size())) {
    // The code is saved before the clean-up, whose calls may change LastIoError. A failure that
    // left 0 there becomes kDosWriteFault, as 0 would read as success.
    const int e = LastIoError != 0 ? LastIoError : kDosWriteFault;
    // A torn entry would send the tosser to a wrong message: cut it off again.
    if (f.SeekChecked(end)) (void)f.TruncateChecked();
    return e;
  }
  return f.Close() ? 0 : LastIoError;
}

int RaiseOutComeFlag(std::string_view flagName) {
  // Without a flag name there is nothing to raise, which counts as success.
  if (flagName.empty()) return 0;
  FileRecord f;
  if (!f.AssignChecked(ResolveExistingPath(NativePath(flagName))) || !f.Rewrite()) {
    return LastIoError;
  }
  return f.Close() ? 0 : LastIoError;
}

bool IsHudsonBaseList(const AreaItem& area, std::string_view msgBasePath) {
  if (area.BaseType <= kBaseHudson || msgBasePath.empty() || area.Path.empty()) return false;
  // The directories are compared by identity and not by spelling, so two different paths to one
  // directory can match.
  const auto listDir = IdentityOfPath(ResolveExistingPath(NativePath(msgBasePath)));
  const auto baseDir = IdentityOfPath(ResolveExistingPath(NativePath(area.Path)));
  return listDir && baseDir && *listDir == *baseDir;
}

namespace {

// The Hudson base's own echomail.bbs: a new message is listed there by the base itself
// (by its header record, when it waits for export), so only a rewritten echomail is
// listed here, again by its header record.
int ListInHudsonBase(const AreaItem& area, std::string_view msgBasePath, StoredAs how,
                     std::int32_t headerRecord) {
  if (how != StoredAs::kRewritten || area.Kind != kKindEcho) return 0;
  if (headerRecord < 0 || headerRecord > 0xFFFF) return kRecordNotListable;
  return AppendEchoTossLog(static_cast<std::uint32_t>(headerRecord), area, msgBasePath);
}

}  // namespace

TosserSignalResult SignalStoredMessage(const SetupData& setup, const AreaItem& area,
                                       std::uint32_t msgNum, StoredAs how,
                                       std::int32_t headerRecord) {
  TosserSignalResult r;
  // Or-ed in, so the bits set for earlier messages stay in the exit code.
  ExitCode |= ExitCodeBitOf(area.Kind);
  // A rewritten message asks for listing whatever the setup says, a new one only when
  // TosserIsFastEcho is set.
  const bool wantLog = how == StoredAs::kRewritten || setup.TosserIsFastEcho != 0;
  const std::string& listDir = setup.Record.MsgBasePath;
  if (area.BaseType != kBaseMsgDir && wantLog) {
    r.TossLogError = IsHudsonBaseList(area, listDir)
                         ? ListInHudsonBase(area, listDir, how, headerRecord)
                         : AppendEchoTossLog(msgNum, area, listDir);
  }
  if (how == StoredAs::kNew) r.FlagError = RaiseOutComeFlag(setup.Record.OutComeFlag);
  return r;
}

TosserSignalResult SignalStoredMessage(const AreaItem& area, std::uint32_t msgNum, StoredAs how,
                                       std::int32_t headerRecord) {
  return SignalStoredMessage(GlobalSetup(), area, msgNum, how, headerRecord);
}

}  // namespace velmora
