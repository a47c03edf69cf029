// Reading the text form of the setup back. Each line is recognised by its first word, so
// lines may come in any order, with one exception: a MemberGroup line opens a group block
// that runs to its EndGroup line. Lists are added to (entries already there are kept),
// single settings are overwritten. The whole file is read into the setup given, which the
// caller makes a copy of, and numbers then pass the range checks of a loaded setup.
#include <algorithm>
#include <array>
#include <map>
#include <optional>

#include "tv/base/cp866.h"
#include "core/fidoaddr.h"
#include "core/mask.h"
#include "core/strutil.h"
#include "setup/config_text.h"
#include "setup/setup_items.h"
#include "setup/text_config.h"
#include "setup/text_config_fields.h"

namespace velmora {
namespace {

using namespace text_fields;
namespace sf = setup_format;

// Reads the text line by line and changes the given setup as it goes. TextImporter::Run splits
// each line into key and value, and Dispatch looks the key up first in the handler table, then in
// the tables of plain text and number settings. Handlers share a read position, which lets a group
// block or the colour lines consume the lines that follow. Users wait until the last line is read,
// and range checks close the run. ImportTextSetup wraps this for a file: it works on a copy, saves
// the copy and only then replaces the live setup.
constexpr size_t kFirstPanelSlot = 1;
constexpr size_t kFirstMessageSlot = 6;
constexpr size_t kSlotsPerList = 5;
// Widths, columns, sort mode and groups, as PanelValue writes them.
constexpr size_t kMaxPanelFields = 4;
// kBaseHudson plus this number has to fit a uint8_t, because AreaDefLine stores the sum as the
// area's base type.
constexpr int32_t kMaxHudsonBoard = 200;
// The lines without a key that follow the Colors line.
constexpr size_t kColorContinuationLines = 2;

// AddressMacro and RobotName field widths.
constexpr size_t kMacroShortNameLen = 10;
constexpr size_t kMacroNameLen = 40;
constexpr size_t kMacroAddressLen = 16;
constexpr size_t kMacroSubjectLen = 40;
constexpr size_t kRobotNameLen = 20;
constexpr size_t kRobotAddressLen = 16;

std::string Cut(std::string s, size_t width) {
  if (s.size() > width) s.resize(width);
  return s;
}

int32_t Number(std::string_view s) { return StrToNum(s); }
// Clamps before narrowing: 300 becomes 255, where a bare cast would make it 44.
uint8_t Byte(std::string_view s) { return static_cast<uint8_t>(std::clamp(StrToNum(s), 0, 255)); }

// One line split into its upper-cased key and the value after it (blanks trimmed). A line
// that is a key alone has an empty value: the export writes an empty setting so.
struct KeyLine {
  std::string key;
  std::string value;
};

// Gives nothing for a line of blanks. The key is upper-cased here, so the keys in the tables below
// must be in capitals to match; trimming first lets an indented key count like any other.
std::optional<KeyLine> SplitKey(std::string_view raw) {
  const std::string line = TrimBlanks(raw);
  if (line.empty()) return std::nullopt;
  size_t end = 0;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  return KeyLine{UpStr(line.substr(0, end)), TrimBlanks(std::string_view(line).substr(end))};
}

// Returns the first match or null. The list keeps ownership, so the pointer lasts only as long as
// the item stays in the list.
template <class T, class Pred>
T* FindItem(const TCollection& list, Pred pred) {
  for (int32_t i = 0; i < list.Count(); ++i) {
    T& item = ItemAt<T>(list, i);
    if (pred(item)) return &item;
  }
  return nullptr;
}

// Compares exactly, case included.
bool HasString(const TCollection& list, const std::string& s) {
  for (int32_t i = 0; i < list.Count(); ++i) {
    if (StringAt(list, i) == s) return true;
  }
  return false;
}

void Append(TCollection& list, TObject* item) {
  // The list owns the item once it is in; one that Insert refuses is deleted here, so callers can
  // pass a new object and forget it.
  if (list.Insert(item) < 0) delete item;
}

class TextImporter;
using Handler = void (TextImporter::*)(const std::string& value);

// Holds the state of one import and is meant for a single Run: the read position, the counters and
// the flags start fresh with the object.
class TextImporter {
 public:
  // lines_ holds views, not copies, so the text must outlive the importer. Setup and ignored list
  // are references that the run changes in place.
  TextImporter(SetupData& s, std::string_view text, std::vector<std::string>& ignored)
      : s_(s), lines_(SplitTextLines(text)), ignored_(ignored) {}

  bool Run() {
    while (next_ < lines_.size()) {
      // next_ moves on before the handler runs, so a handler that needs further lines starts at
      // the right one and the loop resumes behind whatever it consumed.
      const size_t number = ++next_;
      std::optional<KeyLine> kl = SplitKey(lines_[number - 1]);
      if (!kl || kl->key.rfind("---", 0) == 0) continue;  // empty lines and section heads
      line_ = number;
      if (!Dispatch(*kl)) Ignore("unknown setting " + kl->key);
    }
    // Needs the complete number map, so it can run only after the loop.
    ApplyUsers();
    // The handlers store most numbers as read; these four calls bring them into range before the
    // caller sees the setup.
    ClampSetupRecord(s_.Record);
    ClampPanelSetup(s_.LeftPanel);
    ClampPanelSetup(s_.RightPanel);
    ClampEditorSetup(s_.Editor);
    return known_;
  }

 private:
  struct Rule {
    std::string_view key;
    Handler handler;
  };
  static const Rule kRules[];

  bool Dispatch(const KeyLine& kl);

  bool DispatchSetting(const KeyLine& kl);

  // Uses line_, so a handler that reads on must keep line_ at the line it wants to blame. Being
  // void, it also lets handlers write "return Ignore(...)".
  void Ignore(const std::string& why) {
    ignored_.push_back("line " + std::to_string(line_) + ": " + why + ", ignored");
  }

  // --- Own addresses -----------------------------------------------------------------

  // The first-run placeholder (item 0 with no address) goes when a real address comes;
  // the areas that pointed past it keep pointing at the same addresses.
  void DropAkaPlaceholder() {
    TCollection& akas = *s_.Lists.Akas;
    // Does nothing unless item 0 exists and has an empty address, so it can be called for each
    // address without harm.
    if (akas.Count() == 0 || !ItemAt<AkaRecord>(akas, 0).Address.empty()) return;
    akas.AtFree(0);
    TCollection& defs = *s_.Lists.AreaDefs;
    for (int32_t i = 0; i < defs.Count(); ++i) {
      AreaDef& d = ItemAt<AreaDef>(defs, i);
      // Removing item 0 moves the others down: an area with index 2 now needs 1. Index 0 stays and
      // then means the first real address.
      if (d.AkaIndex > 0) --d.AkaIndex;
    }
  }

  void Aka(const std::string& value) {
    const std::vector<std::string> f = SplitFields(value);
    const std::string address = Field(f, 1);
    bool matched = false;
    TCollection& akas = *s_.Lists.Akas;
    for (int32_t i = 0; i < akas.Count(); ++i) {
      AkaRecord& a = ItemAt<AkaRecord>(akas, i);
      // Each entry with the same address is updated, not just the first one.
      if (!SameAddress(a.Address, address)) continue;
      // An empty field keeps what the entry has, so a line with an address alone does not wipe its
      // password.
      if (!Field(f, 2).empty()) a.AreaListFile = Field(f, 2);
      if (!Field(f, 3).empty()) a.AreafixPassword = Field(f, 3);
      matched = true;
    }
    // A line without an address is the placeholder as the export writes it: it may fill
    // the placeholder's fields but never takes its place.
    if (!Trim(address).empty()) DropAkaPlaceholder();
    // Comes after the placeholder is gone, so in a setup that held only the placeholder the first
    // address read becomes item 0, the main address.
    if (!matched) Append(akas, new AkaRecord(address, 0, Field(f, 2), Field(f, 3), ""));
  }

  void AkaMatch(const std::string& value) {
    std::string mask;
    std::string address;
    size_t end = 0;
    // A mask in quotes may hold blanks. An unquoted one, or one whose quote is not closed, ends at
    // the first blank.
    if (!value.empty() && value[0] == '"' && ReadQuoted(value, end, mask)) {
      address = ReadWholeValue(std::string_view(value).substr(end));
    } else {
      const size_t blank = std::min(value.find_first_of(" \t"), value.size());
      mask = value.substr(0, blank);
      address = TrimBlanks(std::string_view(value).substr(blank));
    }
    TCollection& akas = *s_.Lists.Akas;
    for (int32_t i = 0; i < akas.Count(); ++i) {
      AkaRecord& a = ItemAt<AkaRecord>(akas, i);
      // Sets the mask on entries already in the list; an address not found there is passed over
      // without a report. The Aka line must therefore come first.
      if (SameAddress(a.Address, address)) a.RouteMask = mask;
    }
  }

  // --- Groups --------------------------------------------------------------------------

  int32_t NewGroupId() const {
    int32_t top = 0;
    // Only the low 16 bits of an identifier count. The usual result is one above the highest: 1, 2
    // and 7 give 8.
    EachGroup([&](const MemberGroup& g) { top = std::max(top, g.GroupId & 0xFFFF); });
    if (top < 0xFFFF) return top + 1;
    // With 65535 already taken, the lowest free number from 1 is used instead; 0 means that none
    // is left.
    for (int32_t id = 1; id < 0xFFFF; ++id) {
      bool used = false;
      EachGroup([&](const MemberGroup& g) { used = used || (g.GroupId & 0xFFFF) == id; });
      if (!used) return id;
    }
    return 0;
  }

  template <class Fn>
  void EachGroup(Fn fn) const {
    const TCollection& groups = *s_.Lists.MemberGroups;
    for (int32_t i = 0; i < groups.Count(); ++i) fn(ItemAt<MemberGroup>(groups, i));
  }

  MemberGroup* GroupNamed(const std::string& name) const {
    // Group names are compared without regard to case, so a block for "friends" updates an
    // existing "Friends".
    const std::string upper = UpStr(name);
    return FindItem<MemberGroup>(*s_.Lists.MemberGroups,
                                 [&](const MemberGroup& g) { return UpStr(g.Name) == upper; });
  }

  void AddMember(int32_t id, const std::string& mask) {
    TCollection& lists = *s_.Lists.GroupMemberLists;
    GroupMembers* members = FindItem<GroupMembers>(lists, [&](const GroupMembers& m) { return m.GroupId == id; });
    // The first mask of a group creates its member list. If the list of lists refuses it, the new
    // object is deleted and the mask dropped.
    if (members == nullptr) {
      members = new GroupMembers(id);
      if (lists.Insert(members) < 0) {
        delete members;
        return;
      }
    }
    AppendString(*members->Members, mask);
    TCollection& defs = *s_.Lists.AreaDefs;
    for (int32_t i = 0; i < defs.Count(); ++i) {
      AreaDef& d = ItemAt<AreaDef>(defs, i);
      // Catches the areas already in the setup. Areas defined further down are matched against the
      // stored masks in AreaDefLine, so the order of the two kinds of line does not matter.
      if (MatchMaskList(mask, d.Tag)) d.MemberGroupId = id;
    }
  }

  // The lines of a group block, up to its EndGroup line.
  void ReadGroupBlock(int32_t id, std::array<std::string, 6>& fields) {
    // A key's position here is its index in the fields array, and Group uses these indexes: 0 user
    // name, 1 output file, 2 template, 3 tag line, 4 tear line, 5 origin. Changing the order means
    // changing Group too.
    static constexpr std::string_view kFieldKeys[] = {"USERNAME", "OUTPUTFILE", "TEMPLATE",
                                                      "TAGLINE",  "TEARLINE",   "ORIGIN"};
    const size_t opened = line_;
    while (next_ < lines_.size()) {
      // Keeps line_ in step with the block, so an ignored line inside it is reported under its own
      // number.
      line_ = ++next_;
      std::optional<KeyLine> kl = SplitKey(lines_[line_ - 1]);
      if (!kl) continue;
      if (kl->key == "ENDGROUP") return;
      const auto* it = std::find(std::begin(kFieldKeys), std::end(kFieldKeys), kl->key);
      if (it != std::end(kFieldKeys)) {
        fields[static_cast<size_t>(it - std::begin(kFieldKeys))] = ReadWholeValue(kl->value);
      } else if (kl->key == "MEMBER") {
        AddMember(id, ReadWholeValue(kl->value));
      } else {
        Ignore(kl->key + " inside a group block");
      }
    }
    // The file ended inside the block, so the report names the line that opened it. What was read
    // so far still counts.
    line_ = opened;
    Ignore("group block without EndGroup (read to the end of the file)");
  }

  void Group(const std::string& value) {
    const std::vector<std::string> f = SplitFields(value);
    const std::string name = Field(f, 1);
    MemberGroup* existing = GroupNamed(name);
    // An existing group keeps its identifier, because areas and member lists of this setup refer
    // to it; a new group gets a free one.
    const int32_t id = existing != nullptr ? existing->GroupId : NewGroupId();
    // Remembers the file's number for ApplyUsers: if the file's group 3 becomes 8 here, users of
    // group 3 are given 8.
    file_group_ids_[Number(Field(f, 2))] = id;
    std::array<std::string, 6> fields;
    ReadGroupBlock(id, fields);
    MemberGroup* g = GroupNamed(name);
    if (g == nullptr) {
      // The template, fields[2], is passed before the output file, fields[1], unlike their order
      // in the array.
      Append(*s_.Lists.MemberGroups,
             new MemberGroup(name, fields[0], fields[2], fields[1], fields[3], fields[4], fields[5], id));
      return;
    }
    // The block replaces all six texts of an existing group, so a key missing from the block
    // leaves that text empty.
    g->UserName = fields[0];
    g->OutputFile = fields[1];
    g->Template = fields[2];
    g->TagLine = fields[3];
    g->TearLine = fields[4];
    g->Origin = fields[5];
  }

  // Gives a lone EndGroup its own message instead of being reported as an unknown setting.
  void StrayEndGroup(const std::string&) { Ignore("EndGroup outside a group block"); }

  void UserName(const std::string& value) {
    // The first line that finds a group wins. The flag is not set while there are no groups, so a
    // later UserName line can still take effect.
    if (user_name_seen_ || s_.Lists.MemberGroups->Count() == 0) return;
    user_name_seen_ = true;
    ItemAt<MemberGroup>(*s_.Lists.MemberGroups, 0).UserName = Field(SplitFields(value), 1);
  }

  // Users name the group by the number the exporting setup gave it; they are added at
  // the end, when every group of the file has its identifier here.
  void Users(const std::string& value) {
    const std::vector<std::string> f = SplitFields(value);
    pending_users_.emplace_back(Field(f, 1), Number(Field(f, 2)));
  }

  void ApplyUsers() {
    TCollection& users = *s_.Lists.Users;
    for (const auto& pending : pending_users_) {
      const std::string& name = pending.first;  // a plain name: lambdas capture it
      const auto number = pending.second;
      // A user already listed keeps the group number it has, and of two lines with the same name
      // the first counts.
      if (FindItem<NumberedString>(users, [&](const NumberedString& u) { return u.Text == name; })) continue;
      auto it = file_group_ids_.find(number);
      // A number that no group block of the file declared is used as it stands.
      Append(users, new NumberedString(name, it != file_group_ids_.end() ? it->second : number));
    }
  }

  // --- Panels and marks ----------------------------------------------------------------

  void Panel(PanelSetup& p, const std::string& value) {
    const std::vector<std::string> f = SplitFields(value);
    // Tested before anything is stored, so a rejected line leaves the panel as it was.
    if (f.size() > kMaxPanelFields) return Ignore("panel line with more than four fields");
    p.SortMode = Number(Field(f, 3));
    p.Groups = Cut(Field(f, 4), sf::kPanelGroupsLen);
    p.Columns = Cut(Field(f, 2), sf::kPanelColumnsLen);
    // Index 0 is there even for an empty value, since SplitFields gives at least one field.
    std::string_view widths = f[0];
    for (size_t i = 0; i < p.Widths.size(); ++i) {
      const std::string w = TakeToken(widths);
      // Fewer widths than columns is fine: the widths not given keep their old values.
      if (w.empty()) break;
      p.Widths[i] = Byte(w);
    }
  }
  void LeftPanel(const std::string& v) { Panel(s_.LeftPanel, v); }
  void RightPanel(const std::string& v) { Panel(s_.RightPanel, v); }

  static char MarkOf(const std::string& value) {
    const std::string f = Field(SplitFields(value), 1);
    // An empty field gives NUL, the counterpart of CharValue in the export.
    return f.empty() ? '\0' : f[0];
  }
  void NewMsgMark(const std::string& v) { s_.Record.NewMsgMark = MarkOf(v); }
  void PersonalMsgMark(const std::string& v) { s_.Record.PersonalMsgMark = MarkOf(v); }
  void NumberPanel(const std::string& v) {
    // Turns the count from 1 into a stored count from 0: 1 becomes 0. A 0 in the file gives -1 and
    // is raised to 0 by the clamp.
    s_.Record.NumberPanel = static_cast<uint8_t>(std::clamp(Number(Field(SplitFields(v), 1)) - 1, 0, 255));
  }

  void Slot(size_t first, int& seen, const std::string& value) {
    // The lines carry no slot number, so the count of lines seen picks the slot: the third
    // ColorGroup line goes to slot 1 + 2 = 3. Lines after the fifth are dropped without a report.
    if (seen >= static_cast<int>(kSlotsPerList)) return;
    s_.ColorGroupSlots[first + static_cast<size_t>(seen++)] = ReadWholeValue(value);
  }
  void ColorGroup(const std::string& v) { Slot(kFirstPanelSlot, color_groups_, v); }
  void MsgColorGroup(const std::string& v) { Slot(kFirstMessageSlot, msg_color_groups_, v); }

  void SortGroup(const std::string& value) {
    // Unlike the other lists, this one is replaced: the first SortGroup line empties it, and the
    // flag keeps later lines from doing so again. A file without such lines leaves the list alone.
    if (!sort_groups_emptied_) s_.Lists.SortGroups->FreeAll();
    sort_groups_emptied_ = true;
    AppendString(*s_.Lists.SortGroups, Field(SplitFields(value), 1));
  }

  void QuickArea(const std::string& value) {
    const std::vector<std::string> f = SplitFields(value);
    const int32_t n = Number(Field(f, 2));
    // Rejects the number before it serves as an index; number 1 is stored at index 0.
    if (n < 1 || n > static_cast<int32_t>(s_.QuickAreas.size())) return Ignore("quick area number not 1 to 9");
    s_.QuickAreas[static_cast<size_t>(n - 1)] = Cut(Field(f, 1), sf::kQuickAreaLen);
  }

  // --- Lists of the viewer and the editor ------------------------------------------

  void Extern(const std::string& value) {
    const std::vector<std::string> f = SplitFields(value);
    const std::string name = Field(f, 1);
    const std::string upper = UpStr(name);
    // A macro of the same name, whatever its case, stays as it is and the line is skipped.
    if (FindItem<KeyMacro>(*s_.Lists.KeyMacros, [&](const KeyMacro& m) { return UpStr(m.Name) == upper; })) {
      return;
    }
    std::unique_ptr<LongIntList> keys;
    // The view must point into f, which lives to the end of the function; a view of the temporary
    // string that Field returns would dangle. A field 4 that is not empty also proves that f[3]
    // exists.
    std::string_view words = Field(f, 4).empty() ? std::string_view() : std::string_view(f[3]);
    // Reads "10 20" as two codes. Without codes, keys stays null rather than becoming an empty
    // list.
    for (std::string w = TakeToken(words); !w.empty(); w = TakeToken(words)) {
      if (!keys) keys = std::make_unique<LongIntList>();
      keys->Append(Number(w));
    }
    Append(*s_.Lists.KeyMacros, new KeyMacro(name, Number(Field(f, 2)), Number(Field(f, 3)), std::move(keys)));
  }

  void AddressMacro(const std::string& value) {
    const std::vector<std::string> f = SplitFields(value);
    // Cut before the comparison, because stored names are cut too: a name of 12 characters is
    // compared by its first 10.
    const std::string shortName = Cut(Field(f, 1), kMacroShortNameLen);
    TCollection& list = *s_.Lists.AddressMacros;
    // The type needs its namespace here, since the member function of the same name hides it
    // inside the class.
    if (FindItem<velmora::AddressMacro>(list, [&](const velmora::AddressMacro& m) { return m.ShortName == shortName; })) {
      return;
    }
    Append(list, new velmora::AddressMacro(shortName, Cut(Field(f, 2), kMacroNameLen),
                                           Cut(Field(f, 3), kMacroAddressLen),
                                           Cut(Field(f, 4), kMacroSubjectLen)));
  }

  // Skips a text that is already there, so importing the same file twice does not double the list.
  void AppendNew(TCollection& list, const std::string& text) {
    if (!HasString(list, text)) AppendString(list, text);
  }
  // Origins and tag lines take the whole value, so commas stay part of the text; kludges and node
  // lists take field 1 only.
  void Origin(const std::string& v) { AppendNew(*s_.Lists.Origins, ReadWholeValue(v)); }
  void Tagline(const std::string& v) { AppendNew(*s_.Lists.Taglines, ReadWholeValue(v)); }
  void Kludge(const std::string& v) { AppendNew(*s_.Lists.Kludges, Field(SplitFields(v), 1)); }
  void NodeList(const std::string& v) { AppendNew(*s_.Lists.NodeLists, Field(SplitFields(v), 1)); }

  void RobotName(const std::string& value) {
    const std::vector<std::string> f = SplitFields(value);
    const std::string name = Cut(Field(f, 1), kRobotNameLen);
    const TCollection& robots = *s_.Lists.RobotNames;
    for (int32_t i = 0; i < robots.Count(); ++i) {
      const TObject* item = static_cast<const TObject*>(robots.At(i));
      // Both item types must be checked for the name, since the list may mix them.
      if (const auto* r = dynamic_cast<const velmora::RobotName*>(item); r && r->Name == name) return;
      if (const auto* p = dynamic_cast<const StringPair*>(item); p && p->First == name) return;
    }
    Append(*s_.Lists.RobotNames, new StringPair(name, Cut(Field(f, 2), kRobotAddressLen)));
  }

  // Template FILE  "NAME"; the file may itself be quoted.
  void Template(const std::string& value) {
    std::string file;
    std::string name;
    size_t end = 0;
    std::string first;
    if (!value.empty() && value[0] == '"' && ReadQuoted(value, end, first)) {
      const std::string rest = TrimBlanks(std::string_view(value).substr(end));
      // A single quoted text is the name, with the file left empty, which is what the export
      // writes for an empty file.
      if (rest.empty()) {
        name = first;
      } else {
        file = first;
        name = ReadWholeValue(rest);
      }
    } else {
      const size_t quote = std::min(value.find('"'), value.size());
      file = TrimBlanks(std::string_view(value).substr(0, quote));
      const std::string rest = TrimBlanks(std::string_view(value).substr(quote));
      // A name with quotes of its own inside, as older exports wrote it: without the
      // first and the last character.
      size_t e = 0;
      const bool quoted = !rest.empty() && ReadQuoted(rest, e, name) && e == rest.size();
      // In "My "best" one" the quoted text closes before the line ends, so only the outer pair is
      // stripped, giving My "best" one.
      if (!quoted) name = rest.size() >= 2 ? rest.substr(1, rest.size() - 2) : std::string();
    }
    TCollection& list = *s_.Lists.Templates;
    // Templates are told apart by their file, not by their name.
    if (FindItem<StringPair>(list, [&](const StringPair& p) { return p.Second == file; })) return;
    Append(list, new StringPair(name, file));
  }

  // Two quoted texts; a line whose texts hold unescaped quotes is read as older exports
  // were: the first text between the first two quotes, the second after the last one.
  static bool TwoQuoted(const std::string& value, std::string& a, std::string& b) {
    size_t end = 0;
    if (value.empty() || value[0] != '"' || !ReadQuoted(value, end, a)) return false;
    const std::string rest = TrimBlanks(std::string_view(value).substr(end));
    end = 0;
    // Succeeds only if the second text closes exactly at the end of the value; anything left over
    // sends the caller to the reading for older files.
    return !rest.empty() && rest[0] == '"' && ReadQuoted(rest, end, b) && end == rest.size();
  }

  void EditCompletion(const std::string& value) {
    std::string abbr;
    std::string expansion;
    if (!TwoQuoted(value, abbr, expansion)) {
      // Drops the last character, taken to be the closing quote, so that rfind below stops at a
      // quote before the expansion.
      const std::string r = value.substr(0, value.empty() ? 0 : value.size() - 1);
      const size_t q1 = r.find('"');
      const size_t q2 = q1 == std::string::npos ? std::string::npos : r.find('"', q1 + 1);
      abbr = q2 == std::string::npos ? std::string() : r.substr(q1 + 1, q2 - q1 - 1);
      const size_t last = r.rfind('"');
      expansion = last == std::string::npos ? r : r.substr(last + 1);
    }
    TCollection& list = *s_.Lists.EditCompletions;
    // The abbreviation is the key: an existing expansion is not replaced.
    if (FindItem<StringPair>(list, [&](const StringPair& p) { return p.First == abbr; })) return;
    Append(list, new StringPair(abbr, expansion));
  }

  void EditMacro(const std::string& value) {
    std::string_view rest = value;
    const int32_t key = Number(TakeToken(rest));
    std::string text = TrimBlanks(rest);
    size_t end = 0;
    std::string quoted;
    if (!text.empty() && text[0] == '"' && ReadQuoted(text, end, quoted) && end == text.size()) {
      text = quoted;
    } else {
      // Takes all between the first quote and the last character: from 5 "say "hi" now" the text
      // is say "hi" now.
      const std::string r = value.substr(0, value.empty() ? 0 : value.size() - 1);
      const size_t q = r.find('"');
      text = q == std::string::npos ? std::string() : r.substr(q + 1);
    }
    TCollection& list = *s_.Lists.EditMacros;
    // Duplicates are judged by the text, so the same text under another key number is skipped.
    if (FindItem<NumberedString>(list, [&](const NumberedString& m) { return m.Text == text; })) return;
    Append(list, new NumberedString(text, key));
  }

  // --- Records -------------------------------------------------------------------------

  static StoredRect RectOf(const std::string& value) {
    const std::vector<std::string> f = SplitFields(value);
    return StoredRect{Number(Field(f, 1)), Number(Field(f, 2)), Number(Field(f, 3)), Number(Field(f, 4))};
  }
  void ViewerPos(const std::string& v) { s_.Record.ViewerPos = RectOf(v); }
  void EditorPos(const std::string& v) { s_.Record.EditorPos = RectOf(v); }
  void MsgsPos(const std::string& v) { s_.Record.MsgsPos = RectOf(v); }
  void PanelPos(const std::string& v) { s_.Record.PanelPos = RectOf(v); }

  void Archive(const std::string& value) {
    const std::vector<std::string> f = SplitFields(value);
    // A field missing from the line empties its setting: with one field given, ArchivePack and
    // ArchiveUnpack are cleared.
    s_.Record.ArchiveWorkDir = Cut(Field(f, 1), sf::kPathLen);
    s_.Record.ArchivePack = Cut(Field(f, 2), sf::kPathLen);
    s_.Record.ArchiveUnpack = Cut(Field(f, 3), sf::kPathLen);
  }

  void CarbonCopy(const std::string& value) {
    const std::vector<std::string> f = SplitFields(value);
    s_.Record.CarbonCopy = Cut(Field(f, 1), sf::kTextLen40);
    // The cast turns a negative number back into the flag word it was written from.
    s_.Record.CarbonCopyFlags = static_cast<uint32_t>(Number(Field(f, 2)));
  }

  void Paragraph(const std::string& value) {
    const std::vector<std::string> f = SplitFields(value);
    for (size_t i = 0; i < s_.Editor.Paragraph.size(); ++i) s_.Editor.Paragraph[i] = Byte(Field(f, i + 1));
  }

  void SoundOptions(const std::string& value) {
    const std::vector<std::string> f = SplitFields(value);
    s_.Record.SoundOptions = static_cast<uint32_t>(Number(Field(f, 1)));
    for (size_t i = 0; i < s_.Record.SoundPairs.size(); ++i) {
      // Fields count from 1 and the options take the first, so pair 0 is in fields 2 and 3 and
      // pair 1 in fields 4 and 5.
      s_.Record.SoundPairs[i] = TonePair{Number(Field(f, 2 + 2 * i)), Number(Field(f, 3 + 2 * i))};
    }
  }

  // Colors: this line and the next two hold the 200 palette bytes in hexadecimal.
  void Colors(const std::string& value) {
    std::string hex = value;
    // Takes the next two lines whatever they hold, so they do not reach Dispatch. line_ stays at
    // the Colors line for the reports below, and the bound stops at the end of the file.
    for (size_t i = 0; i < kColorContinuationLines && next_ < lines_.size(); ++i) {
      hex += TrimBlanks(lines_[next_++]);
    }
    // Two digits per byte: 134 + 134 + 132 makes the 400 needed.
    if (hex.size() != 2 * sf::kAppPaletteSize) return Ignore("Colors lines that are not 200 hexadecimal bytes");
    std::string bytes;
    for (size_t i = 0; i < hex.size(); i += 2) {
      const int hi = HexDigit(hex[i]);
      const int lo = HexDigit(hex[i + 1]);
      if (hi < 0 || lo < 0) return Ignore("Colors lines that are not 200 hexadecimal bytes");
      bytes += static_cast<char>(hi * 16 + lo);
    }
    // Stored only after each digit has been checked, so a bad line leaves both palettes unchanged.
    s_.AppPalette = bytes;
    s_.PaletteBuffer = bytes;
  }

  static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    // Marks a character that is no hexadecimal digit, which Colors tests for before using the
    // value.
    return -1;
  }

  void Palette(const std::string& value) {
    std::string_view rest = value;
    for (RgbTriple& c : s_.Record.Palette) {
      for (uint8_t* part : {&c.Red, &c.Green, &c.Blue}) {
        const std::string w = TakeToken(rest);
        // A short line is accepted: the colour parts it does not reach keep their values.
        if (w.empty()) return;
        *part = Byte(w);
      }
    }
  }

  // --- Areas and charsets ---------------------------------------------------------------

  // The own address an area definition names: an existing one of the same address, or a
  // new one; no address (or a null one) is the main address.
  uint8_t AreaAka(const std::string& text) {
    FidoAddr a;
    // The full form of an address is tried first, then the more general reader; its result is not
    // tested, and the text built from a decides what follows.
    if (!ParseFullAddress(text, FidoAddr{}, a)) (void)StrToAddr(text, FidoAddr{}, a);
    const std::string t = AddrToStr(a);
    int32_t index = -1;
    // A text starting with 0 stands for no address and picks item 0. For a real address the
    // placeholder goes first, because its removal shifts the indexes searched below.
    if (t[0] == '0') index = 0;
    else DropAkaPlaceholder();
    TCollection& akas = *s_.Lists.Akas;
    for (int32_t i = 0; i < akas.Count(); ++i) {
      // Both sides are in normalized form, so two spellings of one address meet. The last match is
      // the one used.
      if (NormalizedAddress(ItemAt<AkaRecord>(akas, i).Address) == t) index = i;
    }
    if (index < 0) {
      Append(akas, new AkaRecord(t, 0, "", "", ""));
      // Relies on Append having put the new record at the end of the list.
      index = akas.Count() - 1;
    }
    // An area stores this index in one byte, so an address past index 255 falls back to the main
    // one.
    return static_cast<uint8_t>(index <= 255 ? index : 0);
  }

  // Expects the word in capitals. Three words mean the same message directory type, of which the
  // export writes only FIDO.
  static std::optional<uint8_t> BaseTypeOf(const std::string& word) {
    if (word == "JAM") return kBaseJam;
    if (word == "SQUISH") return kBaseSquish;
    if (word == "OPUS" || word == "FIDO" || word == "FTS1") return kBaseMsgDir;
    if (word == "HUDSON") return kBaseHudson;
    return std::nullopt;
  }

  void AreaDefLine(const std::string& value) {
    std::string_view rest = value;
    // The words must be taken in the order AreaDefValue writes them, because each TakeToken call
    // moves rest past one word.
    const std::string tag = UpStr(TakeToken(rest));
    const std::string description = TakeToken(rest);
    const std::string group = TakeToken(rest);
    const std::string kind = UpStr(TakeToken(rest));
    const std::optional<uint8_t> base = BaseTypeOf(UpStr(TakeToken(rest)));
    if (!base) return Ignore("area definition with an unknown base type");
    std::string path = TakeToken(rest);
    uint8_t baseType = *base;
    if (baseType == kBaseHudson) {
      // For a Hudson area this word is the board number. The range test comes before the sum is
      // narrowed to a byte.
      const int32_t board = Number(path);
      if (board < 1 || board > kMaxHudsonBoard) return Ignore("Hudson area definition without a board 1 to 200");
      baseType = static_cast<uint8_t>(kBaseHudson + board);
      // Takes the base path as known at this moment, so the MsgBasePath line has to come before
      // the area lines.
      path = s_.Record.MsgBasePath;
    }
    // Runs before the test for an existing area, so the address joins the own addresses even if
    // the area line is then skipped.
    const uint8_t aka = AreaAka(TrimBlanks(rest));
    TCollection& defs = *s_.Lists.AreaDefs;
    const std::string upper = UpStr(tag);
    // An area already defined under this tag, whatever its case, wins over the line.
    if (FindItem<AreaDef>(defs, [&](const AreaDef& d) { return UpStr(d.Tag) == upper; })) return;
    int32_t groupId = 0;
    const TCollection& members = *s_.Lists.GroupMemberLists;
    for (int32_t i = 0; i < members.Count(); ++i) {
      const GroupMembers& m = ItemAt<GroupMembers>(members, i);
      for (int32_t j = 0; j < m.Members->Count(); ++j) {
        // The loop goes on after a match, so when masks of several groups fit, the last list
        // decides. Without a match the area keeps group number 0.
        if (MatchMaskList(StringAt(*m.Members, j), tag)) groupId = m.GroupId;
      }
    }
    Append(defs, new AreaDef(tag, path, description, baseType, group.empty() ? kNoGroup : group[0], groupId, 1,
                             AreaKindOfWord(kind), aka, 0));
  }

  void XlatCharSet(const std::string& value) {
    std::string_view rest = value;
    const std::string from = TakeToken(rest);
    const std::string to = TakeToken(rest);
    std::string file = ReadWholeValue(rest);
    const std::string trimmed = TrimBlanks(rest);
    // An unquoted file name ends at its first comma; a quoted one keeps its commas.
    if (trimmed.empty() || trimmed[0] != '"') file = file.substr(0, file.find(','));
    TCollection& list = *s_.Lists.XlatCharSets;
    // Built by the same constructor as the stored entries, so both sides of the comparison hold
    // the names in the form it gives them.
    const XlatEntry probe(file, from, to);
    if (FindItem<XlatEntry>(list, [&](const XlatEntry& x) { return x.From == probe.From && x.To == probe.To; })) {
      return;
    }
    Append(list, new XlatEntry(file, from, to));
  }

  SetupData& s_;
  std::vector<std::string_view> lines_;
  std::vector<std::string>& ignored_;
  size_t next_ = 0;  // index of the next line to read
  size_t line_ = 0;  // number (from 1) of the line being acted on
  // Set as soon as a key is recognised, even if its handler then ignores the line. If it stays
  // false, the text is refused as not being a configuration.
  bool known_ = false;
  bool user_name_seen_ = false;
  bool sort_groups_emptied_ = false;
  // Lines seen so far for the two slot lists; each counter picks the next slot of its own list.
  int color_groups_ = 0;
  int msg_color_groups_ = 0;
  // Group number in the file to identifier in this setup, filled by Group and read by ApplyUsers.
  std::map<int32_t, int32_t> file_group_ids_;
  std::vector<std::pair<std::string, int32_t>> pending_users_;
};

// Settings that take one text: field 1, or the whole rest of the line.
struct TextSetting {
  std::string_view key;
  // Returns a reference to the text to overwrite, so one loop can serve settings from different
  // parts of the setup.
  std::string& (*field)(SetupData&);
  // Longest text kept; the excess is cut off without a report.
  size_t width;
  bool rest;
};

const TextSetting kTextSettings[] = {
    {"FASTECHOPATH", [](SetupData& s) -> std::string& { return s.FastEchoPath; }, sf::kFastEchoPathLen, false},
    {"INCOMEFLAG", [](SetupData& s) -> std::string& { return s.Record.InComeFlag; }, sf::kPathLen, false},
    {"OUTCOMEFLAG", [](SetupData& s) -> std::string& { return s.Record.OutComeFlag; }, sf::kPathLen, false},
    {"NODEPATH", [](SetupData& s) -> std::string& { return s.Record.NodePath; }, sf::kPathLen, false},
    {"MSGBASEPATH", [](SetupData& s) -> std::string& { return s.Record.MsgBasePath; }, sf::kPathLen, false},
    {"IMPORTBEGIN", [](SetupData& s) -> std::string& { return s.Editor.ImportBegin; }, sf::kPathLen, false},
    {"IMPORTEND", [](SetupData& s) -> std::string& { return s.Editor.ImportEnd; }, sf::kPathLen, false},
    {"WHOTO", [](SetupData& s) -> std::string& { return s.Record.WhoTo; }, sf::kWhoToLen, false},
    {"TABSIZE", [](SetupData& s) -> std::string& { return s.Editor.TabSize; }, sf::kTabSizeLen, false},
    {"MSGMARK", [](SetupData& s) -> std::string& { return s.Interface.MsgMark; }, 1, false},
    {"XLATPATH", [](SetupData& s) -> std::string& { return s.Record.XlatPath; }, sf::kPathLen, false},
    {"XLATIMPORT", [](SetupData& s) -> std::string& { return s.Record.XlatImport; }, sf::kCharsetLen, false},
    {"XLATEXPORT", [](SetupData& s) -> std::string& { return s.Record.XlatExport; }, sf::kCharsetLen, false},
    {"XLATLOCALSET", [](SetupData& s) -> std::string& { return s.Record.XlatLocalSet; }, sf::kCharsetLen, false},
    {"CROSSPOSTTEXT", [](SetupData& s) -> std::string& { return s.Record.CrossPostText; }, sf::kTextLen40, true},
    {"VIEWERGATE", [](SetupData& s) -> std::string& { return s.Record.ViewerGate; }, sf::kViewerGateLen, true},
    {"LINEUNDERHEDER", [](SetupData& s) -> std::string& { return s.Record.LineUnderHeder; }, sf::kTextLen40, true},
};

uint8_t AsByte(int32_t v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// Settings that take one number: of field 1, or of the whole rest of the line.
struct NumberSetting {
  std::string_view key;
  // Each setter narrows in its own way: flag words are cast to uint32_t, so negative numbers get
  // their top bit back, while byte settings are clamped to 0 to 255.
  void (*set)(SetupData&, int32_t);
  bool rest;
};

const NumberSetting kNumberSettings[] = {
    {"INTERFACE", [](SetupData& s, int32_t v) { s.Interface.Interface = static_cast<uint32_t>(v); }, false},
    {"CONFIRMATION", [](SetupData& s, int32_t v) { s.Interface.Confirmation = static_cast<uint32_t>(v); }, false},
    {"EDITOPTIONS", [](SetupData& s, int32_t v) { s.Editor.EditOptions = static_cast<uint32_t>(v); }, false},
    {"MSGOPTIONS", [](SetupData& s, int32_t v) { s.Interface.MsgOptions = static_cast<uint32_t>(v); }, false},
    {"PLACECENTER", [](SetupData& s, int32_t v) { s.Record.PlaceCenter = AsByte(v); }, false},
    {"MSGDATESIZE", [](SetupData& s, int32_t v) { s.Record.MsgDateSize = AsByte(v); }, false},
    {"SHOWMSGHEAD", [](SetupData& s, int32_t v) { s.Record.ShowMsgHead = AsByte(v); }, false},
    {"VIEWEROPTIONS", [](SetupData& s, int32_t v) { s.Record.ViewerOptions = static_cast<uint32_t>(v); }, true},
};

// Handles the keys that need no handler of their own. False means that the key is in none of the
// tables, which Run reports as an unknown setting.
bool TextImporter::DispatchSetting(const KeyLine& kl) {
  for (const TextSetting& t : kTextSettings) {
    if (t.key != kl.key) continue;
    known_ = true;
    t.field(s_) = Cut(t.rest ? ReadWholeValue(kl.value) : Field(SplitFields(kl.value), 1), t.width);
    return true;
  }
  for (const NumberSetting& n : kNumberSettings) {
    if (n.key != kl.key) continue;
    known_ = true;
    n.set(s_, Number(n.rest ? ReadWholeValue(kl.value) : Field(SplitFields(kl.value), 1)));
    return true;
  }
  return false;
}

// A new key with its own parsing needs an entry here, in capitals; this table is searched before
// the two above, so an entry here would hide the same key there.
const TextImporter::Rule TextImporter::kRules[] = {
    {"USERNAME", &TextImporter::UserName},
    {"AKA", &TextImporter::Aka},
    {"AKAMATCH", &TextImporter::AkaMatch},
    {"MEMBERGROUP", &TextImporter::Group},
    {"ENDGROUP", &TextImporter::StrayEndGroup},
    {"ARCHIVE", &TextImporter::Archive},
    {"NUMBERPANEL", &TextImporter::NumberPanel},
    {"NEWMSGMARK", &TextImporter::NewMsgMark},
    {"PERSONALMSGMARK", &TextImporter::PersonalMsgMark},
    {"EXTERN", &TextImporter::Extern},
    {"COLORGROUP", &TextImporter::ColorGroup},
    {"MSGCOLORGROUP", &TextImporter::MsgColorGroup},
    {"SORTGROUP", &TextImporter::SortGroup},
    {"QUICKAREA", &TextImporter::QuickArea},
    {"LEFTPANEL", &TextImporter::LeftPanel},
    {"RIGHTPANEL", &TextImporter::RightPanel},
    {"USERS", &TextImporter::Users},
    {"ADDRESSMACRO", &TextImporter::AddressMacro},
    {"ORIGIN", &TextImporter::Origin},
    {"TAGLINE", &TextImporter::Tagline},
    {"KLUDGE", &TextImporter::Kludge},
    {"NODELIST", &TextImporter::NodeList},
    {"TEMPLATE", &TextImporter::Template},
    {"ROBOTNAME", &TextImporter::RobotName},
    {"PARAGRAPH", &TextImporter::Paragraph},
    {"EDITCOMPLETION", &TextImporter::EditCompletion},
    {"EDITMACRO", &TextImporter::EditMacro},
    {"VIEWERPOS", &TextImporter::ViewerPos},
    {"EDITORPOS", &TextImporter::EditorPos},
    {"MSGSPOS", &TextImporter::MsgsPos},
    {"PANELPOS", &TextImporter::PanelPos},
    {"SOUNDOPTIONS", &TextImporter::SoundOptions},
    {"CARBONCOPY", &TextImporter::CarbonCopy},
    {"COLORS", &TextImporter::Colors},
    {"PALETTE", &TextImporter::Palette},
    {"AREADEF", &TextImporter::AreaDefLine},
    {"XLATCHARSET", &TextImporter::XlatCharSet},
};

bool TextImporter::Dispatch(const KeyLine& kl) {
  for (const Rule& r : kRules) {
    if (r.key != kl.key) continue;
    known_ = true;
    (this->*r.handler)(kl.value);
    return true;
  }
  return DispatchSetting(kl);
}

std::string_view AsText(const std::vector<uint8_t>& b) {
  // The view shares the vector's bytes, so the vector must stay alive and unchanged while the text
  // is in use.
  return std::string_view(reinterpret_cast<const char*>(b.data()), b.size());
}

}  // namespace

bool ImportTextSetupText(std::string_view text, SetupData& setup, std::vector<std::string>& ignored,
                         std::string& error) {
  // Checked before the importer starts, so a binary file leaves the setup untouched.
  if (text.find('\0') != std::string_view::npos) {
    error = "not a text configuration (it holds NUL bytes)";
    return false;
  }
  TextImporter importer(setup, text, ignored);
  // By now the range checks have run on the setup, so a false result does not mean it is
  // unchanged; the caller should discard it.
  if (!importer.Run()) {
    error = "not a text configuration (no setting in it is known)";
    return false;
  }
  return true;
}

ConfigOutcome ImportTextSetup(SetupData& setup, const SetupPaths& paths, const std::string& fileName,
                              const ReportLine& report) {
  std::vector<uint8_t> bytes;
  if (int e = ReadWholeFile(fileName, bytes, kMaxConfigFileSize)) {
    return ConfigOutcome{kConfigInputUnusable, "cannot import " + fileName + ": " + DosErrorText(e)};
  }
  SetupData copy;
  // The import works on this copy, so each return before the final move leaves the live setup as
  // it was.
  CopyStoredSetup(setup, copy, paths.HomeDir);
  std::vector<std::string> ignored;
  std::string error;
  if (!ImportTextSetupText(AsText(bytes), copy, ignored, error)) {
    return ConfigOutcome{kConfigInputUnusable, "cannot import " + fileName + ": " + error};
  }
  // Reports come only once the text is accepted, and even if the save below fails. An empty report
  // function is allowed.
  for (const std::string& line : ignored) {
    if (report) report(fileName + ": " + line);
  }
  if (int e = SaveSetup(copy, paths)) {
    return ConfigOutcome{kConfigWriteFailed, "cannot write " + paths.CfgName + ": " + DosErrorText(e) +
                                                 " (the setup file is unchanged)"};
  }
  // Last on purpose: the running setup changes only once the same data is in the setup file.
  MoveStoredSetup(copy, setup);
  return ConfigOutcome{};
}

}  // namespace velmora
