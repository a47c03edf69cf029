// Writing the text form of the setup: the sections and lines in the order readers of
// older exports know, each value quoted only where it would not read back as it is.
#include <functional>

#include "core/strutil.h"
#include "setup/setup_items.h"
#include "setup/text_config.h"
#include "setup/text_config_fields.h"

namespace velmora {
namespace {

using namespace text_fields;

// Turns a setup into text in one pass: one function per section appends keyed lines to a shared
// ExportText buffer, and only the finished string goes to disk. Each value passes through the
// quoting helper that suits how the import splits that line: CommaField, BlankWord, WholeValue or
// TailValue. Order matters, because the import acts line by line: own addresses stand before their
// AkaMatch lines, and MsgBasePath before the area definitions that take it as their path. The
// setup itself is only read.
constexpr size_t kSectionLineLength = 58;
// Palette bytes on each of the first two colour lines; the third takes the rest. The 200 bytes the
// import asks for split into 67 + 67 + 66, which is 134, 134 and 132 digits.
constexpr size_t kColorBytesFirstLines = 67;
constexpr std::string_view kColorIndent = "       ";  // seven blanks
constexpr size_t kFirstPanelSlot = 1;                 // ColorGroup: slots 1 to 5
constexpr size_t kFirstMessageSlot = 6;               // MsgColorGroup: slots 6 to 10
constexpr size_t kSlotsPerList = 5;

// Narrows to 32 bits, so a flag word with its top bit set comes out negative: 0x80000000 is
// written as -2147483648. The import casts flag words back to uint32_t.
std::string Num(int64_t n) { return IntToStr(static_cast<int32_t>(n)); }

// The order AX, AY, BX, BY must stay that of RectOf in the import, which tells the numbers apart
// by position alone.
std::string Rect(const StoredRect& r) {
  return Num(r.AX) + ", " + Num(r.AY) + ", " + Num(r.BX) + ", " + Num(r.BY);
}

// A one-character setting; a NUL character is written as an empty value.
std::string CharValue(char c) { return c == '\0' ? std::string() : CommaField(std::string(1, c)); }

class ExportText {
 public:
  // An empty value leaves the key and one blank, which SplitKey reads back as a key with an empty
  // value.
  void Line(std::string_view key, std::string_view value) {
    out_.append(key).append(" ").append(value).append("\n");
  }
  void Raw(std::string_view line) { out_.append(line).append("\n"); }
  void Empty() { out_ += "\n"; }
  void Section(std::string_view name) {
    // The first section of the text gets no empty line above it.
    if (!out_.empty()) Empty();
    std::string head = "--- [" + std::string(name) + "]";
    // Pads the head to 58 characters: "--- [General]" has 13 and gets 45 dashes. The subtraction
    // is unsigned, so a section name may have at most 52 characters, the frame around it taking
    // six.
    head.append(kSectionLineLength - head.size(), '-');
    Raw(head + " ");
    Empty();
  }
  // Moves the text out, so this is the last call on the object.
  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
};

template <class T, class Fn>
void EachItem(const TCollection& list, Fn fn) {
  for (int32_t i = 0; i < list.Count(); ++i) fn(ItemAt<T>(list, i));
}

void EachString(const TCollection& list, const std::function<void(const std::string&)>& fn) {
  for (int32_t i = 0; i < list.Count(); ++i) fn(StringAt(list, i));
}

// All Aka lines go out before the first AkaMatch line, because the import sets a mask only on
// addresses it already holds.
void ExportAkas(const SetupData& s, ExportText& t) {
  EachItem<AkaRecord>(*s.Lists.Akas, [&](const AkaRecord& a) {
    t.Line("Aka", CommaField(a.Address) + "," + CommaField(a.AreaListFile) + "," +
                      CommaField(a.AreafixPassword));
  });
  t.Empty();
  bool any = false;
  EachItem<AkaRecord>(*s.Lists.Akas, [&](const AkaRecord& a) {
    // An address without a mask gets no AkaMatch line; when none has one, the closing empty line
    // is left out too.
    if (a.RouteMask.empty()) return;
    t.Line("AkaMatch", BlankWord(a.RouteMask) + " " + WholeValue(a.Address));
    any = true;
  });
  if (any) t.Empty();
}

// Writes one block from MemberGroup to EndGroup. The blank before the inner keys is only an indent
// that the import trims; what sets the inner UserName apart from the one in the General section is
// its place inside the block.
void ExportGroup(const SetupData& s, const MemberGroup& g, ExportText& t) {
  // The number matters only within the file: the import maps it to the identifier the group has
  // there, so that Users lines find their group.
  t.Line("MemberGroup", CommaField(g.Name) + "," + Num(g.GroupId));
  t.Line(" UserName", WholeValue(g.UserName));
  t.Line(" OutputFile", WholeValue(g.OutputFile));
  t.Line(" Template", WholeValue(g.Template));
  t.Line(" TagLine", WholeValue(g.TagLine));
  t.Line(" TearLine", WholeValue(g.TearLine));
  t.Line(" Origin", WholeValue(g.Origin));
  // Identifier 0 gets no Member lines, even if a member list carries that number.
  if (g.GroupId != 0) {
    EachItem<GroupMembers>(*s.Lists.GroupMemberLists, [&](const GroupMembers& m) {
      if (m.GroupId != g.GroupId) return;
      EachString(*m.Members, [&](const std::string& mask) { t.Line(" Member", WholeValue(mask)); });
    });
  }
  t.Line("EndGroup", "");
}

// The key codes form one fourth field, separated by blanks, as in "name,5,1,10 20 ". Without codes
// the third comma is left out as well.
std::string ExternValue(const KeyMacro& m) {
  std::string v = CommaField(m.Name) + "," + Num(m.Key) + "," + Num(m.Flags);
  if (m.Keys && m.Keys->Count() > 0) {
    v += ",";
    for (int32_t i = 0; i < m.Keys->Count(); ++i) v += Num(m.Keys->Value(i)) + " ";
  }
  return v;
}

void ExportGeneral(const SetupData& s, ExportText& t) {
  t.Section("General");
  if (s.Lists.MemberGroups->Count() > 0) {
    // The name of group 0 is written here and again in that group's block. This line comes before
    // the MemberGroup lines, so it takes effect only in a setup that already has a group.
    t.Line("UserName", CommaField(ItemAt<MemberGroup>(*s.Lists.MemberGroups, 0).UserName));
  }
  ExportAkas(s, t);
  t.Line("NodePath", CommaField(s.Record.NodePath));
  EachString(*s.Lists.NodeLists, [&](const std::string& n) { t.Line("NodeList", CommaField(n)); });
  // Must stay ahead of the Areadefs section: the import gives a Hudson area the MsgBasePath known
  // when it reads the area's line.
  t.Line("MsgBasePath", CommaField(s.Record.MsgBasePath));
  t.Empty();
  EachItem<MemberGroup>(*s.Lists.MemberGroups, [&](const MemberGroup& g) { ExportGroup(s, g, t); });
  t.Empty();
  t.Line("Archive", CommaField(s.Record.ArchiveWorkDir) + "," + CommaField(s.Record.ArchivePack) +
                        "," + CommaField(s.Record.ArchiveUnpack));
  t.Line("FastEchoPath", CommaField(s.FastEchoPath));
  t.Line("Interface", Num(s.Interface.Interface));
  t.Line("Confirmation", Num(s.Interface.Confirmation));
  EachItem<KeyMacro>(*s.Lists.KeyMacros, [&](const KeyMacro& m) { t.Line("Extern", ExternValue(m)); });
  t.Line("InComeFlag", CommaField(s.Record.InComeFlag));
  t.Line("OutComeFlag", CommaField(s.Record.OutComeFlag));
  t.Empty();
}

void ExportSlots(const SetupData& s, size_t first, std::string_view key, ExportText& t) {
  // Empty slots are written too. The import numbers these lines by counting them, so leaving one
  // out would move the later ones to the wrong slots.
  for (size_t i = first; i < first + kSlotsPerList; ++i) t.Line(key, WholeValue(s.ColorGroupSlots[i]));
}

// Gives four comma-separated fields: widths, columns, sort mode and groups. CommaField keeps a
// comma inside columns or groups from making a fifth field, for which the import would reject the
// line.
std::string PanelValue(const PanelSetup& p) {
  std::string v;
  for (uint8_t w : p.Widths) v.append(" ").append(Num(w));
  return v.append(", ").append(CommaField(p.Columns)).append(", ").append(Num(p.SortMode))
      .append(",").append(CommaField(p.Groups));
}

void ExportPanel(const SetupData& s, ExportText& t) {
  t.Section("Panel");
  t.Line("PanelPos", Rect(s.Record.PanelPos));
  ExportSlots(s, kFirstPanelSlot, "ColorGroup", t);
  EachString(*s.Lists.SortGroups, [&](const std::string& g) { t.Line("SortGroup", CommaField(g)); });
  for (size_t i = 0; i < s.QuickAreas.size(); ++i) {
    // The number runs from 1 and is part of the line, so empty entries can be skipped without
    // moving the others.
    if (!s.QuickAreas[i].empty()) t.Line("QuickArea", CommaField(s.QuickAreas[i]) + "," + Num(i + 1));
  }
  t.Empty();
  t.Line("LeftPanel", PanelValue(s.LeftPanel));
  t.Line("RightPanel", PanelValue(s.RightPanel));
  t.Line("PlaceCenter", Num(s.Record.PlaceCenter));
  // Counted from 1 in the text: a stored 0 is written as 1, and the import takes the 1 off again.
  t.Line("NumberPanel", Num(s.Record.NumberPanel + 1));
  t.Line("NewMsgMark", CharValue(s.Record.NewMsgMark));
  t.Line("PersonalMsgMark", CharValue(s.Record.PersonalMsgMark));
}

// The options come first, then frequency and length of each pair, so pair 0 lands in fields 2 and
// 3 and pair 1 in fields 4 and 5.
std::string SoundValue(const SetupRecord& r) {
  std::string v = Num(r.SoundOptions);
  for (const TonePair& p : r.SoundPairs) v += ", " + Num(p.Frequency) + ", " + Num(p.Length);
  return v;
}

// A template's file before its quoted name: blanks inside are fine there.
std::string TemplateFile(const std::string& file) { return WholeValue(file); }

void ExportViewerLists(const SetupData& s, ExportText& t) {
  EachItem<NumberedString>(*s.Lists.Users, [&](const NumberedString& u) {
    t.Line("Users", CommaField(u.Text) + ", " + Num(u.Number));
  });
  EachItem<AddressMacro>(*s.Lists.AddressMacros, [&](const AddressMacro& m) {
    t.Line("AddressMacro", CommaField(m.ShortName) + "," + CommaField(m.Name) + "," +
                               CommaField(m.Address) + "," + CommaField(m.Subject));
  });
  EachString(*s.Lists.Origins, [&](const std::string& o) { t.Line("Origin", WholeValue(o)); });
  EachString(*s.Lists.Taglines, [&](const std::string& o) { t.Line("Tagline", WholeValue(o)); });
  EachItem<StringPair>(*s.Lists.Templates, [&](const StringPair& p) {
    // The name is quoted even when it is plain, because the import finds where an unquoted file
    // ends by looking for the first double quote.
    t.Line("Template", TemplateFile(p.Second) + "  " + Quoted(p.First));
  });
  EachString(*s.Lists.Kludges, [&](const std::string& k) { t.Line("Kludge", CommaField(k)); });
  const TCollection& robots = *s.Lists.RobotNames;
  for (int32_t i = 0; i < robots.Count(); ++i) {
    const TObject* item = static_cast<const TObject*>(robots.At(i));
    // The list can hold two item types, RobotName and StringPair. Both give the same kind of line,
    // and the import makes a StringPair of either.
    if (const auto* r = dynamic_cast<const RobotName*>(item)) {
      t.Line("RobotName", CommaField(r->Name) + "," + CommaField(r->Address));
    } else if (const auto* p = dynamic_cast<const StringPair*>(item)) {
      t.Line("RobotName", CommaField(p->First) + "," + CommaField(p->Second));
    }
  }
}

void ExportViewer(const SetupData& s, ExportText& t) {
  const SetupRecord& r = s.Record;
  t.Section("Viewer");
  t.Line("WhoTo", CommaField(r.WhoTo));
  t.Line("CarbonCopy", CommaField(r.CarbonCopy) + "," + Num(r.CarbonCopyFlags));
  // LineUnderHeder, CrossPostText and ViewerGate are read to the end of the line, so a comma in
  // them needs no quotes, unlike in the CommaField settings.
  t.Line("LineUnderHeder", WholeValue(r.LineUnderHeder));
  t.Line("ViewerOptions", Num(r.ViewerOptions));
  t.Line("CrossPostText", WholeValue(r.CrossPostText));
  t.Line("ViewerGate", WholeValue(r.ViewerGate));
  t.Line("ViewerPos", Rect(r.ViewerPos));
  t.Line("SoundOptions", SoundValue(r));
  ExportViewerLists(s, t);
}

void ExportEditor(const SetupData& s, ExportText& t) {
  const EditorSetup& e = s.Editor;
  t.Section("Editor");
  t.Line("Paragraph", Num(e.Paragraph[0]) + "," + Num(e.Paragraph[1]) + "," + Num(e.Paragraph[2]));
  t.Line("EditorPos", Rect(s.Record.EditorPos));
  EachItem<StringPair>(*s.Lists.EditCompletions, [&](const StringPair& p) {
    // Both texts are quoted whatever they hold, since the import tells abbreviation and expansion
    // apart by their quotes.
    t.Line("EditCompletion", Quoted(p.First) + " " + Quoted(p.Second));
  });
  EachItem<NumberedString>(*s.Lists.EditMacros, [&](const NumberedString& m) {
    t.Line("EditMacro", Num(m.Number) + " " + Quoted(m.Text));
  });
  t.Line("EditOptions", Num(e.EditOptions));
  t.Line("TabSize", CommaField(e.TabSize));
  t.Line("ImportBegin", CommaField(e.ImportBegin));
  t.Line("ImportEnd", CommaField(e.ImportEnd));
}

void ExportMsgList(const SetupData& s, ExportText& t) {
  t.Section("MsgList");
  t.Line("MsgsPos", Rect(s.Record.MsgsPos));
  t.Line("MsgOptions", Num(s.Interface.MsgOptions));
  t.Line("MsgDateSize", Num(s.Record.MsgDateSize));
  t.Line("ShowMsgHead", Num(s.Record.ShowMsgHead));
  t.Line("MsgMark", CommaField(s.Interface.MsgMark));
  ExportSlots(s, kFirstMessageSlot, "MsgColorGroup", t);
}

std::string HexBytes(std::string_view bytes) {
  std::string hex;
  // The cast keeps bytes from 0x80 up from turning negative where char is signed.
  for (char c : bytes) hex += ByteToHex(static_cast<uint8_t>(c));
  return hex;
}

void ExportColors(const SetupData& s, ExportText& t) {
  t.Section("Colors");
  std::string palette = s.AppPalette.substr(0, setup_format::kAppPaletteSize);
  // A short palette is filled up from the same positions of the default one: after 128 stored
  // bytes come the default's bytes from index 128 on. The import refuses any other length than the
  // full one.
  if (palette.size() < setup_format::kAppPaletteSize) palette += DefaultAppPalette().substr(palette.size());
  const std::string_view p(palette);
  t.Line("Colors", HexBytes(p.substr(0, kColorBytesFirstLines)));
  // The two continuation lines carry no key. The import's Colors handler takes the two lines after
  // its own, so nothing may be written between them.
  t.Raw(std::string(kColorIndent) + HexBytes(p.substr(kColorBytesFirstLines, kColorBytesFirstLines)));
  t.Raw(std::string(kColorIndent) + HexBytes(p.substr(2 * kColorBytesFirstLines)));
  std::string numbers;
  for (const RgbTriple& c : s.Record.Palette) {
    numbers += Num(c.Red) + " " + Num(c.Green) + " " + Num(c.Blue) + " ";
  }
  t.Line("Palette", numbers);
}

std::string KindWord(uint8_t kind) {
  switch (kind) {
    case kKindNetmail: return "NETMAIL";
    case kKindLocal: return "LOCAL";
    case kKindBadMail: return "BADMAIL";
    case kKindDupes: return "DUPEMAIL";
    default: return "ECHO";  // an unknown kind is listed as echomail rather than lost
  }
}

std::string BaseWord(uint8_t baseType) {
  switch (baseType) {
    case kBaseJam: return "JAM";
    case kBaseSquish: return "SQUISH";
    case kBaseMsgDir: return "FIDO";
    default: return "HUDSON";
  }
}

// The import reads these words by position, so an empty one is written as "" to hold its place.
// The address comes last and may be missing.
std::string AreaDefValue(const SetupData& s, const AreaDef& d) {
  constexpr uint8_t kFirstBoardType = 10;  // base types from here on carry a board
  std::string v = BlankWord(d.Tag) + " " + Quoted(d.Description) + " " +
                  BlankWord(d.Group == '\0' ? std::string() : std::string(1, d.Group)) + " " +
                  KindWord(d.Kind) + " " + BaseWord(d.BaseType) + " ";
  // A board type stores the board in the type itself, so the number goes where the path would be.
  // The import adds kBaseHudson again.
  v += d.BaseType < kFirstBoardType ? BlankWord(d.Path) : Num(d.BaseType - kBaseHudson);
  v += " ";
  // An index past the end of the address list leaves the address out, which the import reads as
  // the main address.
  if (d.AkaIndex < s.Lists.Akas->Count()) v += ItemAt<AkaRecord>(*s.Lists.Akas, d.AkaIndex).Address;
  return v;
}

void ExportAreaDefs(const SetupData& s, ExportText& t) {
  t.Section("Areadefs");
  EachItem<AreaDef>(*s.Lists.AreaDefs, [&](const AreaDef& d) {
    // Areas with OwnDef 0 are left out, so this section need not list every area of the setup.
    if (d.OwnDef != 0) t.Line("AreaDef", AreaDefValue(s, d));
  });
}

void ExportXlat(const SetupData& s, ExportText& t) {
  t.Section("Xlat");
  t.Line("XlatPath", CommaField(s.Record.XlatPath));
  t.Line("XlatExport", CommaField(s.Record.XlatExport));
  t.Line("XlatImport", CommaField(s.Record.XlatImport));
  t.Line("XlatLocalSet", CommaField(s.Record.XlatLocalSet));
  EachItem<XlatEntry>(*s.Lists.XlatCharSets, [&](const XlatEntry& x) {
    // The file name ends the line and may hold blanks. TailValue quotes it if it has a comma,
    // where the import would cut a plain name.
    t.Line("XlatCharSet", BlankWord(x.From) + " " + BlankWord(x.To) + " " + TailValue(x.File));
  });
}

}  // namespace

std::string ExportTextSetupText(const SetupData& setup) {
  ExportText t;
  ExportGeneral(setup, t);
  ExportPanel(setup, t);
  ExportViewer(setup, t);
  ExportEditor(setup, t);
  ExportMsgList(setup, t);
  ExportColors(setup, t);
  ExportAreaDefs(setup, t);
  ExportXlat(setup, t);
  return t.Take();
}

ConfigOutcome ExportTextSetup(const SetupData& setup, const std::string& dir) {
  const std::string file = WithBackslash(dir) + std::string(kExportFileName);
  // The whole text is built before the file is touched. Any result but 0 is an error code, which
  // goes into the message.
  if (int e = WritePrivateFile(file, ExportTextSetupText(setup))) {
    return ConfigOutcome{kConfigWriteFailed, "cannot write " + file + ": " + DosErrorText(e)};
  }
  return ConfigOutcome{};
}

}  // namespace velmora
