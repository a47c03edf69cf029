// The item types of the global setup lists, each with its fixed stream type number and
// its stored form (Store, and a Load function registered under the number), and the two
// small item types of the pickers that are never stored.
//
// Stored forms, after the 32-bit type number (strings are counted strings):
//   150 MemberGroup     Name UserName Template OutputFile TagLine TearLine Origin,
//                       GroupId (16 bits)
//   153 NumberedString  Text, Number (16 bits)
//   154 AddressMacro    ShortName Name Address Subject
//   155 RobotName       Name Address, Reserved (16 bits)
//   156 KeyMacro        Name, Key (16 bits), Flags (16 bits; 8 before build 139),
//                       Keys (an object: 158 and its values, or 0)
//   157 StringPair      First Second
//   158 LongIntList     Count (32 bits), Count values (32 bits each)
//   159 AkaRecord       Address AreaListFile AreafixPassword, Reserved (16 bits),
//                       RouteMask (from build 140)
//   160 GroupMembers    GroupId (32 bits), Members (an object: 51, a sorted string list)
//   4330 XlatEntry      File (at most 13) From (10) To (10)
// Numbers stored in 16 bits keep their low 16 bits and read back with the upper half 0.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tv/base/collection.h"
#include "tv/base/object.h"
#include "tv/base/stream.h"

namespace velmora {

inline constexpr uint32_t kStreamMemberGroup = 150;
inline constexpr uint32_t kStreamNumberedString = 153;
inline constexpr uint32_t kStreamAddressMacro = 154;
inline constexpr uint32_t kStreamRobotName = 155;
inline constexpr uint32_t kStreamKeyMacro = 156;
inline constexpr uint32_t kStreamStringPair = 157;
inline constexpr uint32_t kStreamLongIntList = 158;
inline constexpr uint32_t kStreamAkaRecord = 159;
inline constexpr uint32_t kStreamGroupMembers = 160;
inline constexpr uint32_t kStreamXlatEntry = 4330;

// KeyMacro flags: where a binding applies (none set: everywhere) and when a tool runs.
inline constexpr uint32_t kMacroAreaList = 0x01;
inline constexpr uint32_t kMacroEditor = 0x02;
inline constexpr uint32_t kMacroReader = 0x04;
inline constexpr uint32_t kMacroMsgList = 0x08;    // message list and thread tree
inline constexpr uint32_t kMacroHelpCtx6 = 0x10;   // the views of help context 6
inline constexpr uint32_t kMacroAutostart = 0x20;
inline constexpr uint32_t kMacroReloadFile = 0x40;  // read the tool's exchange file back
inline constexpr uint32_t kMacroBeforeEdit = 0x80;
inline constexpr uint32_t kMacroAfterEdit = 0x100;

// The build number of the setup file being read. Loaders of the items whose stored form
// changed between builds consult it; outside LoadSetup it is the current build.
int32_t StoredSetupBuild();
class StoredBuildScope {
 public:
  explicit StoredBuildScope(int32_t build);
  ~StoredBuildScope();
  StoredBuildScope(const StoredBuildScope&) = delete;
  StoredBuildScope& operator=(const StoredBuildScope&) = delete;

 private:
  int32_t outer_;
};

// Registers every stream type of the setup items (and the UI library's own, which the
// group member lists use). Safe to call more than once.
void RegisterSetupStreamTypes();

// A group of areas with the identity the user writes under there.
class MemberGroup : public TObject {
 public:
  MemberGroup() = default;
  MemberGroup(std::string name, std::string userName, std::string tmpl,
              std::string outputFile, std::string tagLine, std::string tearLine,
              std::string origin, int32_t groupId);
  uint32_t StreamType() const override { return kStreamMemberGroup; }
  void Store(TStream& s) const override;
  static TObject* Load(TStream& s);

  std::string Name, UserName, Template, OutputFile, TagLine, TearLine, Origin;
  int32_t GroupId = 0;
};

// A text with a number: a user name and its GroupId, or an editor macro and its key.
class NumberedString : public TObject {
 public:
  NumberedString() = default;
  NumberedString(std::string text, int32_t number) : Text(std::move(text)), Number(number) {}
  uint32_t StreamType() const override { return kStreamNumberedString; }
  void Store(TStream& s) const override;
  static TObject* Load(TStream& s);

  std::string Text;
  int32_t Number = 0;
};

// A short name that fills in a recipient.
class AddressMacro : public TObject {
 public:
  AddressMacro() = default;
  AddressMacro(std::string shortName, std::string name, std::string address,
               std::string subject);
  uint32_t StreamType() const override { return kStreamAddressMacro; }
  void Store(TStream& s) const override;
  static TObject* Load(TStream& s);

  std::string ShortName, Name, Address, Subject;
};

// Two texts: template name and file, abbreviation and expansion, name and address.
class StringPair : public TObject {
 public:
  StringPair() = default;
  StringPair(std::string first, std::string second)
      : First(std::move(first)), Second(std::move(second)) {}
  uint32_t StreamType() const override { return kStreamStringPair; }
  void Store(TStream& s) const override;
  static TObject* Load(TStream& s);

  std::string First, Second;
};

// A robot (areafix and the like) with its address. Readers use Name and Address only.
class RobotName : public TObject {
 public:
  RobotName() = default;
  RobotName(std::string name, std::string address, uint16_t reserved = 0)
      : Name(std::move(name)), Address(std::move(address)), Reserved(reserved) {}
  uint32_t StreamType() const override { return kStreamRobotName; }
  void Store(TStream& s) const override;
  static TObject* Load(TStream& s);

  std::string Name, Address;
  uint16_t Reserved = 0;
};

// A list of 32-bit values held in the item slots themselves (recorded key codes).
class LongIntList : public TCollection {
 public:
  LongIntList(int32_t limit = 1, int32_t delta = 1) : TCollection(limit, delta, ItemKind::kNone) {}
  int32_t Value(int32_t index) const;
  void Append(int32_t value);

  uint32_t StreamType() const override { return kStreamLongIntList; }
  void Store(TStream& s) const override;
  void Load(TStream& s) override;
  static TObject* Build(TStream& s);
};

// A keyboard macro, a key binding or a user tool.
class KeyMacro : public TObject {
 public:
  KeyMacro() = default;
  KeyMacro(std::string name, int32_t key, int32_t flags, std::unique_ptr<LongIntList> keys);
  uint32_t StreamType() const override { return kStreamKeyMacro; }
  void Store(TStream& s) const override;
  static TObject* Load(TStream& s);

  std::string Name;
  int32_t Key = 0;
  int32_t Flags = 0;
  std::unique_ptr<LongIntList> Keys;  // missing for a user tool
};

// One of the user's own addresses with its areafix data.
class AkaRecord : public TObject {
 public:
  AkaRecord() = default;
  // The index argument is accepted and ignored, as the record keeps none.
  AkaRecord(std::string address, int index, std::string areaListFile,
            std::string areafixPassword, std::string routeMask);
  uint32_t StreamType() const override { return kStreamAkaRecord; }
  void Store(TStream& s) const override;
  static TObject* Load(TStream& s);

  std::string Address;
  uint16_t Reserved = 0;
  std::string AreaListFile, AreafixPassword, RouteMask;
};

// The area-tag masks that put areas into the group GroupId.
class GroupMembers : public TObject {
 public:
  explicit GroupMembers(int32_t groupId = 0);
  uint32_t StreamType() const override { return kStreamGroupMembers; }
  void Store(TStream& s) const override;
  static TObject* Load(TStream& s);

  int32_t GroupId = 0;
  std::unique_ptr<TStringCollection> Members;  // never missing
};

// A charset pair and the table file that translates between them.
class XlatEntry : public TObject {
 public:
  static constexpr size_t kFileLen = 13;
  static constexpr size_t kCharsetLen = 10;

  XlatEntry() = default;
  // Each text is cut to its width.
  XlatEntry(std::string_view file, std::string_view from, std::string_view to);
  uint32_t StreamType() const override { return kStreamXlatEntry; }
  void Store(TStream& s) const override;
  static TObject* Load(TStream& s);

  std::string File, From, To;
};

// An entry of a check list (the attached files of a message); never stored.
class CheckItem : public TObject {
 public:
  explicit CheckItem(std::string text) : Text(std::move(text)) {}
  std::string Text;
  uint8_t Checked = 0;
};

// An area offered in an areafix request; never stored.
class AreafixItem : public TObject {
 public:
  AreafixItem(std::string tag, uint8_t akaIndex, uint8_t state)
      : Tag(std::move(tag)), State(state), AkaIndex(akaIndex) {}
  std::string Tag;
  uint8_t State = 0;  // bit 0: linked now; bit 1: a change is requested
  uint8_t AkaIndex = 0;
  uint8_t RescanCount = 0;
};

}  // namespace velmora
