// Writes the seed corpus of every fuzz target: bases the message-base code writes, the
// real JAM and Squish areas of the shared fixtures (their first parts), the setup file and lists of a
// first run, the stored objects and strings of the built resource files, and typical
// address texts and terminal key sequences.
//
//   fuzz_corpus OUT_DIR SHARED_DIR BUILD_DIR   (makes OUT_DIR/<target>/seed-N)
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tv/base/byteorder.h"
#include "core/ui/resource.h"
#include "fuzz/fuzz_input.h"
#include "core/uucode.h"
#include "msgbase/hudson/hudson_base.h"
#include "msgbase/jam/jam_base.h"
#include "msgbase/msgdir/msgdir_base.h"
#include "msgbase/squish/squish_base.h"
#include "nodelist/address_book.h"
#include "nodelist/nodelist.h"
#include "nodelist/nodelist_format.h"
#include "reader/export_header.h"
#include "reader/text_export.h"
#include "setup/fastecho_sample_testutil.h"
#include "setup/setup_collections.h"
#include "setup/setup_file.h"
#include "setup/setup_items.h"
#include "setup/text_config.h"
#include "tv/base/stream.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

class Corpus {
 public:
  explicit Corpus(std::string dir) : dir_(std::move(dir)) {}
  void Add(const std::string& target, const Bytes& seed) {
    fs::create_directories(dir_ + "/" + target);
    fuzz::WriteFile(dir_ + "/" + target + "/seed-" + std::to_string(++count_), seed);
  }

 private:
  std::string dir_;
  int count_ = 0;
};

void Compose(MsgBase& b, AreaKind kind, const std::string& subj, const std::vector<std::string>& kludges,
             const std::string& text) {
  b.NewMsg();
  b.SetFrom("Ivan Petrov");
  b.SetTo("Sysop");
  b.SetSubj(subj);
  b.SetDate("12-21-26");
  b.SetTime("13:45");
  b.SetAreaKind(kind);
  b.SetOrig(FidoAddr{2, 5020, 1, 7});
  b.SetDest(FidoAddr{1, 234, 5, 3});
  for (const std::string& k : kludges) b.PutKludge(k);
  for (char c : text) b.PutChar(c);
}

// A JAM base the base code writes: kludges, a long text, a reply, a rewrite that moved
// a header, a deleted message, lastread records.
Bytes JamSeed(const std::string& scratch) {
  const std::string base = scratch + "/jam";
  {
    JamBase b;
    b.SetPath(base);
    if (b.Create(0, 0) != 0 || b.Open() != 0) return {};
    Compose(b, AreaKind::kEcho, "First", {"\x01MSGID: 2:5020/1.7 1234abcd", "\x01PID: Velmora", "\x01" "CHRS: CP866 2"},
            "Line one\r\tTabbed\r" + std::string(300, 'x') + "\r");
    (void)b.SaveNewMsg();
    Compose(b, AreaKind::kEcho, "Re: First", {"\x01REPLY: 2:5020/1.7 1234abcd"}, "Answer\r");
    b.SetReplyTo(1);
    (void)b.SaveNewMsg();
    Compose(b, AreaKind::kNet, "Third", {}, "Gone\r");
    (void)b.SaveNewMsg();
    b.SeekMsg(1);
    b.ReadHeader(false);
    Compose(b, AreaKind::kEcho, "First, edited at length", {}, "Edited\r");
    (void)b.RewriteMsg();
    b.SeekMsg(3);
    b.ReadHeader(true);
    (void)b.DeleteMsg();
    (void)b.WriteLastRead(2, 1);
    (void)b.Close();
  }
  return fuzz::JoinParts({ReadAll(base + ".jhr"), ReadAll(base + ".jdt"), ReadAll(base + ".jdx"),
                          ReadAll(base + ".jlr")});
}

// The first part of the real area: its headers up to 32 KB and the index records that
// point there (the fixture has no text file).
Bytes JamFixtureSeed(const std::string& shared) {
  const std::string from = shared + "/fixtures/jam-blog-mtw/BLOG-MTW";
  Bytes jhr = ReadAll(from + ".jhr");
  const Bytes jdx_all = ReadAll(from + ".jdx");
  if (jhr.empty()) return {};
  constexpr size_t kKeep = 32768;
  if (jhr.size() > kKeep) jhr.resize(kKeep);
  Bytes jdx;
  for (size_t i = 0; i + 8 <= jdx_all.size(); i += 8) {
    if (LoadLE32(&jdx_all[i + 4]) + 76 > kKeep) break;
    jdx.insert(jdx.end(), jdx_all.begin() + static_cast<std::ptrdiff_t>(i),
               jdx_all.begin() + static_cast<std::ptrdiff_t>(i + 8));
  }
  return fuzz::JoinParts({jhr, {}, jdx, ReadAll(from + ".jlr")});
}

// A Squish base the base code writes: kludges, a long text, a reply, a rewrite that
// moved a message (its old frame on the free chain), a deleted message, lastread.
Bytes SquishSeed(const std::string& scratch) {
  const std::string base = scratch + "/squish";
  {
    SquishBase b;
    b.SetPath(base);
    if (b.Create(0, 0) != 0 || b.Open() != 0) return {};
    Compose(b, AreaKind::kEcho, "First", {"\x01MSGID: 2:5020/1.7 1234abcd", "\x01" "CHRS: CP866 2"},
            "Line one\r\tTabbed\r" + std::string(300, 'x') + "\r");
    (void)b.SaveNewMsg();
    Compose(b, AreaKind::kEcho, "Re: First", {"\x01REPLY: 2:5020/1.7 1234abcd"}, "Answer\r");
    b.SetReplyTo(1);
    (void)b.SaveNewMsg();
    Compose(b, AreaKind::kEcho, "Third", {}, "Gone\r");
    (void)b.SaveNewMsg();
    b.SeekMsg(1);
    b.ReadHeader(false);
    Compose(b, AreaKind::kEcho, "First, edited", {}, std::string(500, 'e') + "\r");
    (void)b.RewriteMsg();
    b.SeekMsg(3);
    (void)b.DeleteMsg();
    (void)b.WriteLastRead(2, 1);
    (void)b.Close();
  }
  return fuzz::JoinParts({ReadAll(base + ".sqd"), ReadAll(base + ".sqi"), ReadAll(base + ".sql")});
}

// The first messages of the real Squish area: its frames up to 32 KB (the header's
// counters and chain tail left as they are, which the base must survive) and the index
// records that point there.
Bytes SquishFixtureSeed(const std::string& shared) {
  const std::string from = shared + "/fixtures/squish-ru-linux-chainik/ru.linux.chainik";
  Bytes sqd = ReadAll(from + ".sqd");
  const Bytes sqi_all = ReadAll(from + ".sqi");
  if (sqd.empty()) return {};
  constexpr size_t kKeep = 32768;
  if (sqd.size() > kKeep) sqd.resize(kKeep);
  Bytes sqi;
  for (size_t i = 0; i + 12 <= sqi_all.size(); i += 12) {
    if (LoadLE32(&sqi_all[i]) + 28 + 238 > kKeep) break;
    sqi.insert(sqi.end(), sqi_all.begin() + static_cast<std::ptrdiff_t>(i),
               sqi_all.begin() + static_cast<std::ptrdiff_t>(i + 12));
  }
  return fuzz::JoinParts({sqd, sqi, ReadAll(from + ".sql")});
}

// A *.MSG directory the base code writes: netmail with address kludges, echomail.
Bytes MsgDirSeed(const std::string& scratch) {
  const std::string dir = scratch + "/msg";
  fs::create_directories(dir);
  {
    MsgDirBase b(2);
    b.SetPath(dir);
    if (b.Create(0, 0) != 0 || b.Open() != 0) return {};
    Compose(b, AreaKind::kNet, "Netmail", {"\x01MSGID: 2:5020/1.7 1234abcd"}, "Hello\rSecond line\r");
    (void)b.SaveNewMsg();
    Compose(b, AreaKind::kEcho, "Echo", {}, "AREA:TEST\r\tTabbed\r\x8D soft\r");
    (void)b.SaveNewMsg();
    (void)b.WriteLastRead(2, 1);
  }
  std::vector<Bytes> parts(9);
  for (int n = 1; n <= 8; ++n) parts[static_cast<size_t>(n - 1)] = ReadAll(dir + "/" + std::to_string(n) + ".msg");
  parts[8] = ReadAll(dir + "/lastread");
  return fuzz::JoinParts(parts);
}

// One stored object per object of the dialog file (the bytes from its offset to the
// next one), and the language file's string list whole.
void ResourceSeeds(Corpus& corpus, const std::string& build) {
  const Bytes dlg = ReadAll(build + "/velmora.dlg");
  const Bytes lng = ReadAll(build + "/velmora.lng");
  const Bytes hlp = ReadAll(build + "/velmora.hlp");
  if (!hlp.empty()) corpus.Add("help_file", hlp);
  if (!dlg.empty()) corpus.Add("dialog_file", dlg);
  if (!lng.empty()) {
    corpus.Add("language_file", lng);
    corpus.Add("stream_types", lng);
  }
  if (dlg.size() < 2) return;
  const size_t count = dlg[0] | (size_t{dlg[1]} << 8);
  std::vector<size_t> offsets;
  for (size_t i = 0; i < count && 2 + 2 * i + 1 < dlg.size(); ++i) {
    offsets.push_back(dlg[2 + 2 * i] | (size_t{dlg[3 + 2 * i]} << 8));
  }
  for (size_t i = 0; i < offsets.size(); ++i) {
    const size_t end = i + 1 < offsets.size() ? offsets[i + 1] : dlg.size();
    if (offsets[i] < end && end <= dlg.size()) {
      corpus.Add("stream_types", Bytes(dlg.begin() + static_cast<std::ptrdiff_t>(offsets[i]),
                                       dlg.begin() + static_cast<std::ptrdiff_t>(end)));
    }
  }
}

void SetupSeeds(Corpus& corpus) {
  RegisterSetupStreamTypes();
  SetupData setup;
  SetFirstRunSetup(setup, "/home/fido/");
  std::vector<uint8_t> bytes;
  if (EncodeSetupFile(setup, bytes)) corpus.Add("setup_file", bytes);
  SetupLists& l = setup.Lists;
  for (const auto* list : {&l.MemberGroups, &l.AreaDefs, &l.RobotNames, &l.Akas, &l.Kludges,
                           &l.KeyMacros, &l.XlatCharSets, &l.GroupMemberLists}) {
    if (!*list) continue;
    TMemoryStream s;
    s.Put(list->get());
    if (s.ok()) corpus.Add("stream_types", s.Bytes());
  }
  DisposeSetupLists(setup);
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

std::vector<std::string> SplitLines(const Bytes& bytes) {
  std::vector<std::string> lines;
  std::string line;
  for (uint8_t c : bytes) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (c != '\r') {
      line.push_back(static_cast<char>(c));
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// A Hudson base the base code writes: messages on boards 1 and 2, a reply, a rewrite, a
// deleted message, lastread; the last byte of lastread.bbs (a word's high byte, 0) makes
// the target read board 1 without writing.
Bytes HudsonSeed(const std::string& scratch) {
  const std::string dir = scratch + "/hudson/";
  fs::create_directories(dir);
  for (int board : {1, 2}) {
    HudsonBase b;
    b.SetPath((board == 1 ? "001" : "002") + dir);
    if (b.Open() != 0) return {};
    Compose(b, AreaKind::kEcho, "First", {}, "Line one\r\tTabbed\r" + std::string(300, 'x') + "\r");
    (void)b.SaveNewMsg();
    Compose(b, AreaKind::kNet, "Netmail", {"\x01INTL 1:234/5 2:5020/1", "\x01" "FMPT 7"}, "Hello\r");
    (void)b.SaveNewMsg();
    Compose(b, AreaKind::kEcho, "Re: First", {}, "Answer\r");
    b.SetReplyTo(1);
    (void)b.SaveNewMsg();
    b.SeekMsg(b.GetHighMsgNum() - 2);
    if (b.MsgFound()) {
      b.ReadHeader(false);
      Compose(b, AreaKind::kEcho, "First, edited", {}, std::string(600, 'e') + "\r");
      (void)b.RewriteMsg();
    }
    b.SeekMsg(b.GetHighMsgNum());
    if (b.MsgFound()) (void)b.DeleteMsg();
    (void)b.WriteLastRead(1, 1);
    (void)b.Close();
  }
  std::vector<Bytes> parts;
  for (const char* name : {"msginfo.bbs", "msghdr.bbs", "msgidx.bbs", "msgtoidx.bbs", "msgtxt.bbs", "lastread.bbs"}) {
    parts.push_back(ReadAll(dir + name));
  }
  return fuzz::JoinParts(parts);
}

// The first lines of the real nodelist (up to 16 KB, cut at a line end), a small second
// list, and the index a compile of the two makes.
Bytes NodelistSeed(const std::string& shared, const std::string& scratch) {
  Bytes first = ReadAll(shared + "/fixtures/nodelist/NODELIST.122");
  if (first.empty()) return {};
  constexpr size_t kKeep = 16384;
  if (first.size() > kKeep) {
    size_t end = kKeep;
    while (end > 0 && first[end - 1] != '\n') --end;
    first.resize(end);
  }
  const Bytes second = Text(";A second list\r\nZone,3,Zone_Three,Somewhere,Jane_Doe,-Unpublished-,300\r\n"
                            "Host,712,Net_712,Sydney,John_Roe,61-2-0000,9600,CM\r\n,1,Node_One,Sydney,Ann_Lee,61-2-1111,9600\r\n"
                            "Boss,3:712/1\r\nPoint,5,Point_Five,Sydney,Bob_Poe,61-2-2222,9600\r\n\x1a");
  const std::string dir = scratch + "/nodelist/";
  fs::create_directories(dir);
  fuzz::WriteFile(dir + "NODELIST.001", first);
  fuzz::WriteFile(dir + "NODELIST.002", second);
  { Nodelist nl(dir, {"NODELIST.*"}); }
  return fuzz::JoinParts({first, second, ReadAll(dir + std::string(kNodeNamesName)),
                          ReadAll(dir + std::string(kNodeAddrsName)),
                          ReadAll(dir + std::string(kNodeFilesName))});
}

// The tosser configurations: the layout's fastecho.cfg, the fixtures' fidoconfig with its
// links and areas as the two included files, a squish.cfg.
void TosserSeeds(Corpus& corpus, const std::string& shared) {
  Bytes fastecho{0};
  const Bytes sample = testutil::SampleConfig();
  fastecho.insert(fastecho.end(), sample.begin(), sample.end());
  corpus.Add("tosser_config", fastecho);
  const std::string from = shared + "/fixtures/fidoconfig/";
  std::string config;
  for (const std::string& line : SplitLines(ReadAll(from + "hpt_config_config"))) {
    if (line.rfind("include", 0) == 0) {
      if (line.find("links") != std::string::npos) config += "include inc1\n";
      if (line.find("areas") != std::string::npos) config += "include [INCDIR]inc2\n";
      continue;
    }
    config += line + "\n";
  }
  config = "set INCDIR=./\n" + config;
  Bytes fido = fuzz::JoinParts({Text(config), ReadAll(from + "hpt_config_links"), ReadAll(from + "hpt_config_areas")});
  fido.insert(fido.begin(), 1);
  corpus.Add("tosser_config", fido);
  corpus.Add("tosser_config", Text("\x02" "Address 2:5020/9999.99\nAddress 2:5020/9999 ; main\nSysop Ivan Durak\n"
                                   "NetArea NETMAIL /fido/netmail\nEchoArea LINUX /fido/linux -$ -p2:5020/9999 2:5020/1\n"
                                   "EchoArea LOCAL /fido/local -f -0\nBadArea BAD /fido/bad\nDupeArea DUPES /fido/dupes -$\n"
                                   "EchoArea PASS.THRU /fido/pass -0 2:5020/1\n"));
}

// The text form of a first-run setup with the fixtures' own address and an area.
void TextConfigSeed(Corpus& corpus) {
  SetupData setup;
  SetFirstRunSetup(setup, "/home/fido/");
  std::vector<std::string> ignored;
  std::string error;
  (void)ImportTextSetupText(ExportTextSetupText(setup), setup, ignored, error);
  corpus.Add("text_config", Text(ExportTextSetupText(setup)));
  DisposeSetupLists(setup);
}

// A saved address book of three entries.
void AddressBookSeed(Corpus& corpus) {
  std::unique_ptr<TCollection> book = NewAddressBook();
  book->Insert(new StringPair(std::string(kBuiltInBookName), std::string(kBuiltInBookAddress)));
  book->Insert(new StringPair("Ivan Petrov", "2:5020/1.7"));
  book->Insert(new StringPair("Ann Lee", "3:712/1"));
  corpus.Add("address_book", EncodeAddressBook(*book));
}

// Two texts carrying one uuencoded file in two sections, and a text carrying one whole.
Bytes UudecodeSeed() {
  std::string bytes;
  for (int i = 0; i < 300; ++i) bytes += static_cast<char>(i * 7);
  const std::vector<std::string> whole = UuencodeLines(bytes, "photo.jpg");
  std::string one = "Hello\n";
  for (const std::string& line : whole) one += line + "\n";
  std::string part1 = "section 1 of 2 of file data.bin\n";
  std::string part2 = "section 2 of 2 of file data.bin\n";
  for (size_t i = 0; i < whole.size(); ++i) (i < whole.size() / 2 ? part1 : part2) += whole[i] + "\n";
  return fuzz::JoinParts({Text(part2), Text(part1), Text(one), {}});
}

// Two messages in the export layout.
Bytes TextImportSeed() {
  std::string text;
  ExportHeader h{.areaDescr = "Linux for beginners", .ownAddr = "2:5020/9", .areaTag = "RU.LINUX",
                 .shownNum = 1, .total = 2, .linksText = "", .fromName = "Ivan Petrov",
                 .origAddr = "2:5020/1.7", .dateText = "21 Dec 26", .timeText = "13:45:00",
                 .toName = "All", .subject = "First"};
  text += ExportMsgText(h, {"Line one", "\x01MSGID: 2:5020/1.7 1234abcd", "", "--- Velmora", " * Origin: x (2:5020/1.7)"},
                        false, 0);
  h.shownNum = 2, h.fromName = "Ann Lee", h.origAddr = "3:712/1", h.subject = "Re: First",
  h.dateText = "Mon 22 Dec 26";
  text += ExportMsgText(h, {"Answer"}, false, 0);
  return Text(text);
}

Bytes XlatSeed() {
  std::string text = "; CP866 to KOI8-R\nTranslation table\nversion 1\nfrom CP866\nto KOI8-R\n\n";
  for (int i = 0x80; i < 0x100; ++i) text += std::to_string(i) + " \\" + std::to_string(0x100 + 0x80 - i % 0x80) + "\n";
  return Text(text + "END\n");
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  using namespace velmora;
  if (argc != 4) {
    std::fprintf(stderr, "usage: fuzz_corpus OUT_DIR SHARED_DIR BUILD_DIR\n");
    return 2;
  }
  RegisterResourceTypes();
  Corpus corpus(argv[1]);
  const std::string scratch = fuzz::ScratchDir();
  corpus.Add("jam_base", JamSeed(scratch));
  corpus.Add("jam_base", JamFixtureSeed(argv[2]));
  corpus.Add("msgdir_base", MsgDirSeed(scratch));
  corpus.Add("squish_base", SquishSeed(scratch));
  corpus.Add("squish_base", SquishFixtureSeed(argv[2]));
  ResourceSeeds(corpus, argv[3]);
  SetupSeeds(corpus);
  const Bytes hudson = HudsonSeed(scratch);
  corpus.Add("hudson_base", hudson);
  Bytes hudson_written = hudson;
  hudson_written.push_back(0x05);  // board 2, written
  corpus.Add("hudson_base", hudson_written);
  corpus.Add("nodelist", NodelistSeed(argv[2], scratch));
  TosserSeeds(corpus, argv[2]);
  TextConfigSeed(corpus);
  AddressBookSeed(corpus);
  corpus.Add("uudecode", UudecodeSeed());
  corpus.Add("text_import", TextImportSeed());
  corpus.Add("xlat_file", XlatSeed());
  corpus.Add("fidoaddr", Text("2:5020/1.7\n1:234/5\n5020/12\n.3\n65535:65535/65535.65535\n"
                              "\x01INTL 2:450/1 1:234/5\n\x01" "FMPT 3\n\x01TOPT 9\n"
                              "\x01MSGID: 2:5020/1.7 1234abcd\n\x01MSGID: <abc@example.org> 1\n"));
  corpus.Add("key_decoder", Text("a\x1bOP\x1b[1;5D\x1b[21;5~\x1b[<0;10;5M\x1b[<0;10;5m"
                                 "\x1b[M !!\x1b[200~pasted\x1b[201~\xd0\x90\x1b\x1b[A\x1b[[A\x1bO2P"));
  return 0;
}
