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
#include "msgbase/jam/jam_base.h"
#include "msgbase/msgdir/msgdir_base.h"
#include "msgbase/squish/squish_base.h"
#include "setup/setup_collections.h"
#include "setup/setup_file.h"
#include "setup/setup_items.h"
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
  corpus.Add("fidoaddr", Text("2:5020/1.7\n1:234/5\n5020/12\n.3\n65535:65535/65535.65535\n"
                              "\x01INTL 2:450/1 1:234/5\n\x01" "FMPT 3\n\x01TOPT 9\n"
                              "\x01MSGID: 2:5020/1.7 1234abcd\n\x01MSGID: <abc@example.org> 1\n"));
  corpus.Add("key_decoder", Text("a\x1bOP\x1b[1;5D\x1b[21;5~\x1b[<0;10;5M\x1b[<0;10;5m"
                                 "\x1b[M !!\x1b[200~pasted\x1b[201~\xd0\x90\x1b\x1b[A\x1b[[A\x1bO2P"));
  return 0;
}
