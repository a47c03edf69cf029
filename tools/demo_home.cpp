// velmora_demo_home: makes a demo home directory for Velmora with the program's own base
// and setup writers: a setup file with the areas as own definitions, the built resource
// files, JAM and *.MSG areas of Cyrillic (CP866) and ASCII echomail, a JAM area with real
// headers of a public FidoNet area (DEMO.JAM ends with a reply thread, quotes, emphasis,
// shown kludges and a message of control bytes), a netmail area with names and addresses of a real
// nodelist, a Hudson board, a copy of a real Squish area, personal mail, lastread
// pointers part way and one empty area, the help file, the shipped screen savers and an
// archive directory for the area archives. Everything is fixed (seed and dates), so
// every run makes the same areas. Prints "TAG TOTAL UNREAD" for each area.
//
//   velmora_demo_home HOME BUILD_DIR SHARED_DIR
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/fileio.h"
#include "core/textlines.h"
#include "msgbase/basespec.h"
#include "msgbase/factory.h"
#include "setup/area_list.h"
#include "setup/setup_file.h"
#include "setup/setup_items.h"

namespace fs = std::filesystem;
using namespace velmora;

namespace {

constexpr const char* kUserName = "Demo User";
constexpr uint32_t kSeed = 20261227;
constexpr int kBlogMessages = 300;
constexpr int kDemoJamPlain = 40;  // plain messages of DEMO.JAM before its extras

struct DemoArea {
  std::string tag;
  std::string path;
  std::string description;
  uint8_t type;
  char group;
  uint8_t kind;
};

struct Message {
  std::string from, to, subj, date, time;
  FidoAddr orig, dest;
  std::vector<std::string> kludges;
  std::vector<std::string> lines;
  int32_t replyTo = 0;  // number of the message answered (the base numbers from 1)
};

std::mt19937& Rng() {
  static std::mt19937 rng(kSeed);
  return rng;
}
size_t Pick(size_t n) { return static_cast<size_t>(Rng()() % n); }

// Words in CP866: "привет", "сообщение", "сеть", "узел", "почта", "линукс", "вопрос",
// "ответ", "сегодня", "хорошо".
const std::vector<std::string> kCyrillicWords = {
    "\xAF\xE0\xA8\xA2\xA5\xE2", "\xE1\xAE\xAE\xA1\xE9\xA5\xAD\xA8\xA5", "\xE1\xA5\xE2\xEC",
    "\xE3\xA7\xA5\xAB", "\xAF\xAE\xE7\xE2\xA0", "\xAB\xA8\xAD\xE3\xAA\xE1",
    "\xA2\xAE\xAF\xE0\xAE\xE1", "\xAE\xE2\xA2\xA5\xE2", "\xE1\xA5\xA3\xAE\xA4\xAD\xEF",
    "\xE5\xAE\xE0\xAE\xE8\xAE"};
const std::vector<std::string> kAsciiWords = {
    "mail", "node", "point", "tosser", "echo", "netmail", "reply", "today", "fine",
    "linux", "modem", "packet", "nodelist", "archive", "question", "answer"};

std::vector<std::string> Paragraphs(const std::vector<std::string>& words, int lines) {
  std::vector<std::string> out;
  for (int i = 0; i < lines; ++i) {
    std::string line;
    const int n = 6 + static_cast<int>(Pick(6));
    for (int w = 0; w < n; ++w) line += (w ? " " : "") + words[Pick(words.size())];
    out.push_back(line);
  }
  return out;
}

std::string Date(int day) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "12-%02d-26", 1 + day % 27);
  return buf;
}

bool WriteMessages(const std::string& spec, const std::vector<Message>& msgs, AreaKind kind) {
  std::unique_ptr<MsgBase> base;
  if (!OpenOrCreateMsgBase(spec, base)) return false;
  for (const Message& m : msgs) {
    base->NewMsg();
    base->SetAreaKind(kind);
    base->SetFrom(m.from);
    base->SetTo(m.to);
    base->SetSubj(m.subj);
    base->SetDate(m.date);
    base->SetTime(m.time);
    base->SetOrig(m.orig);
    base->SetDest(m.dest);
    if (kind == AreaKind::kNet) base->SetPrivate(true);
    if (m.replyTo != 0) base->SetReplyTo(m.replyTo);
    for (const std::string& k : m.kludges) base->PutKludge(k);
    for (const std::string& l : m.lines) base->PutLine(l);
    if (base->SaveNewMsg() != 0) return false;
  }
  return CloseMsgBase(base);
}

std::string MsgId(const FidoAddr& a, int n) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "MSGID: %u:%u/%u.%u %08x", a.zone, a.net, a.node, a.point,
                0x5f000000u + static_cast<unsigned>(n));
  return buf;
}

std::vector<Message> EchoMessages(const std::vector<std::string>& words, int count,
                                  int personalEvery, const std::string& subjectWord) {
  const std::vector<std::string> senders = {"Ivan Petrov", "Anna Sidorova", "John Smith",
                                            "Maria Ivanova", "Kurt Berger", "Olga Orlova"};
  std::vector<Message> msgs;
  for (int i = 1; i <= count; ++i) {
    Message m;
    m.from = senders[Pick(senders.size())];
    m.to = personalEvery > 0 && i % personalEvery == 0 ? kUserName : "All";
    m.subj = subjectWord + " " + words[Pick(words.size())] + " #" + std::to_string(i);
    m.date = Date(i);
    m.time = std::to_string(10 + i % 12) + ":" + std::to_string(10 + i % 50);
    m.orig = FidoAddr{2, 5020, static_cast<uint16_t>(100 + Pick(50)), 0};
    m.dest = FidoAddr{2, 5020, 1, 0};
    m.kludges = {MsgId(m.orig, i), "PID: velmora_demo_home"};
    m.lines = Paragraphs(words, 3 + static_cast<int>(Pick(6)));
    m.lines.push_back("--- demo");
    msgs.push_back(std::move(m));
  }
  return msgs;
}

// What DEMO.JAM shows beyond plain text, after its 40 messages (numbers 41 to 46): a
// thread (41 answered by 42 and 43, 42 answered by 44) with quotes of two depths and
// REPLY kludges, emphasis of every kind, a message whose kludges the reader can show,
// and one holding control bytes (ESC sequences that would clear a terminal, BEL, BS, FF)
// that the screen must show as glyphs.
std::vector<Message> DemoJamExtras(int first) {
  const FidoAddr ivan{2, 5020, 101, 0}, anna{2, 5020, 102, 0}, kurt{2, 5020, 103, 0};
  auto make = [&](const std::string& from, const FidoAddr& orig, const std::string& subj, int day,
                  int32_t replyTo) {
    Message m;
    m.from = from;
    m.to = "All";
    m.subj = subj;
    m.date = Date(day);
    m.time = "20:" + std::to_string(10 + day);
    m.orig = orig;
    m.dest = FidoAddr{2, 5020, 1, 0};
    m.replyTo = replyTo;
    m.kludges = {MsgId(orig, first + day), "PID: velmora_demo_home"};
    return m;
  };
  // The REPLY kludge names the MSGID of the message answered.
  auto answers = [](Message& m, const Message& parent) {
    m.kludges.push_back("REPLY:" + parent.kludges[0].substr(std::string("MSGID:").size()));
  };
  std::vector<Message> msgs;
  Message root = make("Ivan Petrov", ivan, "Demo thread: emphasis", 1, 0);
  root.lines = {"Hello All,", "", "This text has *bold*, /italic/, _underlined_ and #hidden# words,",
                "and */bold italic/*, *_bold underlined_* and _an_underscored phrase_.",
                "A star inside a word (a*b*c) stays as it is.", "", "Ivan", "", "--- demo",
                " * Origin: Demo node (2:5020/101)"};
  msgs.push_back(root);
  Message reply = make("Anna Sidorova", anna, "Re: Demo thread: emphasis", 2, first);
  reply.to = "Ivan Petrov";
  answers(reply, root);
  reply.lines = {"Hello Ivan,", "IP> This text has *bold*, /italic/, _underlined_ and #hidden# words,",
                 "IP> and */bold italic/*, *_bold underlined_*.", "Quoted once above; below an older quote:",
                 ">> A line quoted twice.", "Thanks!", "", "... Tagline before the tearline", "--- demo",
                 " * Origin: Anna's point (2:5020/102)"};
  msgs.push_back(reply);
  Message second = make("Kurt Berger", kurt, "Re: Demo thread: emphasis", 3, first);
  second.to = "Ivan Petrov";
  answers(second, root);
  second.lines = {"IP> Hello All,", "A second answer to the first message.", "--- demo"};
  msgs.push_back(second);
  Message deeper = make("Ivan Petrov", ivan, "Re: Re: Demo thread: emphasis", 4, first + 1);
  deeper.to = "Anna Sidorova";
  answers(deeper, reply);
  deeper.lines = {"AS> Thanks!", "You are welcome.", "--- demo"};
  msgs.push_back(deeper);
  Message kludges = make("Olga Orlova", anna, "Kludges to show", 5, 0);
  kludges.kludges.push_back("TZUTC: 0300");
  kludges.kludges.push_back("CHRS: CP866 2");
  kludges.lines = {"This message carries MSGID, PID, TZUTC and CHRS kludges;",
                   "View, Kludges in the menu shows them as lines.", "--- demo"};
  msgs.push_back(kludges);
  Message control = make("John Smith", kurt, "Control bytes", 6, 0);
  control.lines = {"Escape: [\x1b[2J] clear-screen sequence, bell: [\x07], backspace: [\x08].",
                   "Form feed: [\x0c], other: [\x01\x02\x03\x1f].", "\x1b[H\x1b[2JThe screen stays.",
                   "--- demo"};
  msgs.push_back(control);
  return msgs;
}

// Sets the reply links of the new messages in DEMO.JAM: each parent's first reply, and
// the next-reply chain of its later answers.
bool LinkReplies(const std::string& spec, const std::vector<Message>& msgs, int32_t firstNum) {
  std::unique_ptr<MsgBase> base;
  if (!OpenMsgBase(spec, base)) return false;
  bool ok = true;
  for (size_t i = 0; i < msgs.size(); ++i) {
    const int32_t parent = msgs[i].replyTo, self = firstNum + static_cast<int32_t>(i);
    if (parent == 0) continue;
    base->SeekMsg(parent);
    base->ReadHeader(true);
    int32_t at = base->GetReplyFirst();
    if (at == 0) {
      base->SetReplyFirst(self);
      ok = ok && base->WriteHeader() == 0;
      continue;
    }
    for (int guard = 0; guard < 100; ++guard) {
      base->SeekMsg(at);
      base->ReadHeader(true);
      if (base->GetReplyNext() == 0) break;
      at = base->GetReplyNext();
    }
    base->SetReplyNext(self);
    ok = ok && base->WriteHeader() == 0;
  }
  return CloseMsgBase(base) && ok;
}

// The first headers of the real area: names, subjects, dates, origin addresses.
std::vector<Message> BlogMessages(const std::string& shared, const std::string& scratch) {
  std::vector<Message> msgs;
  const std::string src = shared + "/fixtures/jam-blog-mtw/BLOG-MTW";
  fs::create_directories(scratch);
  for (const char* ext : {".jhr", ".jdx", ".jlr"})
    fs::copy_file(src + ext, scratch + "/BLOG-MTW" + ext, fs::copy_options::overwrite_existing);
  fs::permissions(scratch, fs::perms::owner_all, fs::perm_options::add);
  for (const char* ext : {".jhr", ".jdx", ".jlr"})
    fs::permissions(scratch + "/BLOG-MTW" + ext, fs::perms::owner_read | fs::perms::owner_write);
  CreateEmptyFile(scratch + "/BLOG-MTW.jdt");
  std::unique_ptr<MsgBase> base;
  if (!OpenMsgBase(std::string("J") + scratch + "/BLOG-MTW", base)) return msgs;
  base->SeekMsg(-1);
  for (int i = 1; i <= kBlogMessages && base->MsgFound(); ++i, base->SeekNext()) {
    base->ReadHeader(true);
    Message m;
    m.from = base->GetFrom();
    m.to = base->GetTo();
    m.subj = base->GetSubj();
    m.date = base->GetDate();
    m.time = base->GetTime();
    base->GetOrig(m.orig);
    m.kludges = {MsgId(m.orig, i), "CHRS: CP866 2"};
    m.lines = Paragraphs(i % 2 ? kCyrillicWords : kAsciiWords, 4 + static_cast<int>(Pick(8)));
    msgs.push_back(std::move(m));
  }
  CloseMsgBase(base);
  fs::remove_all(scratch);
  return msgs;
}

// A copy of the real Squish area, writable, so that the program may read and answer in it.
bool CopySquishArea(const std::string& shared, const std::string& path) {
  const std::string src = shared + "/fixtures/squish-ru-linux-chainik/ru.linux.chainik";
  std::error_code ec;
  for (const char* ext : {".sqd", ".sqi", ".sql"}) {
    if (!fs::exists(src + ext)) continue;  // the lastread file may be missing
    fs::copy_file(src + ext, path + ext, fs::copy_options::overwrite_existing, ec);
    if (ec) return false;
    fs::permissions(path + ext, fs::perms::owner_read | fs::perms::owner_write, ec);
  }
  return true;
}

struct Node {
  std::string name;
  FidoAddr addr;
};

// Sysops and addresses of zone 2 from the nodelist (fields: keyword, number, system,
// location, sysop, ...; blanks written as '_').
std::vector<Node> NodelistSysops(const std::string& file, size_t want) {
  std::vector<Node> nodes;
  FILE* f = std::fopen(file.c_str(), "rb");
  if (f == nullptr) return nodes;
  char buf[512];
  uint16_t zone = 0, net = 0;
  while (nodes.size() < want && std::fgets(buf, sizeof buf, f) != nullptr) {
    std::string line(buf);
    if (line.empty() || line[0] == ';') continue;
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t i = 0; i <= line.size(); ++i) {
      if (i == line.size() || line[i] == ',') {
        fields.push_back(line.substr(start, i - start));
        start = i + 1;
      }
    }
    if (fields.size() < 5) continue;
    const uint16_t number = static_cast<uint16_t>(std::atoi(fields[1].c_str()));
    if (fields[0] == "Zone") zone = number, net = number;
    else if (fields[0] == "Region" || fields[0] == "Host") net = number;
    std::string sysop = fields[4];
    for (char& c : sysop) if (c == '_') c = ' ';
    if (zone == 2 && fields[0].empty() && !sysop.empty())
      nodes.push_back(Node{sysop, FidoAddr{zone, net, number, 0}});
  }
  std::fclose(f);
  return nodes;
}

std::vector<Message> NetmailMessages(const std::vector<Node>& nodes) {
  std::vector<Message> msgs;
  for (size_t i = 0; i < nodes.size(); ++i) {
    Message m;
    m.from = nodes[i].name;
    m.to = kUserName;
    m.subj = std::string("Netmail ") + kAsciiWords[Pick(kAsciiWords.size())];
    m.date = Date(static_cast<int>(i));
    m.time = std::string("09:") + std::to_string(10 + i);
    m.orig = nodes[i].addr;
    m.dest = FidoAddr{2, 5020, 9999, 1};
    m.kludges = {MsgId(m.orig, static_cast<int>(i))};
    m.lines = Paragraphs(kAsciiWords, 3);
    msgs.push_back(std::move(m));
  }
  return msgs;
}

void SetLastRead(const std::string& spec, uint8_t type, int position) {
  std::unique_ptr<MsgBase> base;
  if (!OpenMsgBase(spec, base)) return;
  base->SeekMsg(-1);
  for (int i = 1; i < position && base->MsgFound(); ++i) base->SeekNext();
  if (position > 0 && base->MsgFound()) base->WriteLastRead(base->GetMsgNum(), LastReadKey(type));
  CloseMsgBase(base);
}

void PrintCounts(const DemoArea& a) {
  std::unique_ptr<MsgBase> base;
  const std::string spec = MakeBaseSpec(a.type, a.path);
  if (!OpenMsgBase(spec, base)) return (void)std::printf("%s - -\n", a.tag.c_str());
  const int32_t total = base->GetMsgCount(false);
  int32_t lastRead = base->ReadLastRead(LastReadKey(a.type));
  if (lastRead > base->GetHighMsgNum()) lastRead = base->GetHighMsgNum();
  const int32_t unread = total == 0 ? 0 : base->CountUnread(lastRead, nullptr);
  std::printf("%s %d %d\n", a.tag.c_str(), total, unread);
  CloseMsgBase(base);
}

int WriteSetup(const std::string& home, const std::vector<DemoArea>& areas) {
  SetupData& setup = GlobalSetup();
  SetFirstRunSetup(setup, home);
  setup.Record.TosserCfgTime = 1;
  setup.Record.InComeFlag = home + "incoming.flg";
  // Area archives go to archive/ of the home, packed and unpacked with arj.
  setup.Record.ArchiveWorkDir = home + "archive";
  ItemAt<MemberGroup>(*setup.Lists.MemberGroups, 0).UserName = kUserName;
  setup.LeftPanel.Groups.assign("*");
  setup.RightPanel.Groups.assign("*");
  for (const DemoArea& a : areas) {
    auto* def = new AreaDef(a.tag, a.path, a.description, a.type, a.group, 0, 1, a.kind, 0, 0);
    if (setup.Lists.AreaDefs->Insert(def) < 0) delete def;
  }
  CreateEmptyFile(setup.Record.InComeFlag);
  return SaveSetup(setup, SetupPaths{home + "velmora.cfg", home});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: velmora_demo_home HOME BUILD_DIR SHARED_DIR\n");
    return 2;
  }
  std::string home = argv[1];
  if (home.back() != '/') home += '/';
  const std::string build = argv[2], shared = argv[3];
  fs::create_directories(home + "jam");
  fs::create_directories(home + "msg/demo");
  fs::create_directories(home + "msg/netmail");
  fs::create_directories(home + "hudson");
  fs::create_directories(home + "squish");
  fs::create_directories(home + "archive");
  for (const char* res : {"velmora.lng", "velmora.dlg", "velmora.hlp"})
    fs::copy_file(build + "/" + res, home + res, fs::copy_options::overwrite_existing);
  // The shipped savers, chosen by none: the user picks them in the setup.
  // (A directory is copied with its files only when asked to recurse.)
  fs::copy(build + "/ssavers", home + "ssavers",
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  SetJamUserName(kUserName);

  const std::vector<DemoArea> areas = {
      {"NETMAIL", home + "msg/netmail/", "Netmail", kBaseMsgDir, 'A', kKindNetmail},
      {"DEMO.JAM", home + "jam/demo_jam", "\x84\xA5\xAC\xAE \xA2 JAM", kBaseJam, 'B', kKindEcho},
      {"DEMO.ASCII", home + "jam/demo_ascii", "Demo echo in ASCII", kBaseJam, 'B', kKindEcho},
      {"BLOG-MTW", home + "jam/blog-mtw", "Real headers, generated text", kBaseJam, 'B', kKindEcho},
      {"DEMO.MSG", home + "msg/demo/", "Demo echo in *.MSG", kBaseMsgDir, 'C', kKindEcho},
      {"DEMO.EMPTY", home + "jam/demo_empty", "An empty area", kBaseJam, 'C', kKindEcho},
      {"DEMO.HUDSON", home + "hudson/", "Demo echo in Hudson, board 1", kBaseHudson + 1, 'C',
       kKindEcho},
      {"RU.LINUX.CHAINIK", home + "squish/ru.linux.chainik", "A real Squish area", kBaseSquish,
       'B', kKindEcho},
  };
  bool ok = WriteMessages(MakeBaseSpec(kBaseMsgDir, areas[0].path),
                          NetmailMessages(NodelistSysops(shared + "/fixtures/nodelist/NODELIST.122", 12)),
                          AreaKind::kNet);
  std::vector<Message> demoJam = EchoMessages(kCyrillicWords, kDemoJamPlain, 9, "\x8E \xE2\xAE\xAC,");
  const std::vector<Message> extras = DemoJamExtras(kDemoJamPlain + 1);
  demoJam.insert(demoJam.end(), extras.begin(), extras.end());
  ok = ok && WriteMessages(MakeBaseSpec(kBaseJam, areas[1].path), demoJam, AreaKind::kEcho);
  ok = ok && LinkReplies(MakeBaseSpec(kBaseJam, areas[1].path), extras, kDemoJamPlain + 1);
  ok = ok && WriteMessages(MakeBaseSpec(kBaseJam, areas[2].path),
                           EchoMessages(kAsciiWords, 25, 0, "About"), AreaKind::kEcho);
  ok = ok && WriteMessages(MakeBaseSpec(kBaseJam, areas[3].path),
                           BlogMessages(shared, home + "tmp-blog"), AreaKind::kEcho);
  ok = ok && WriteMessages(MakeBaseSpec(kBaseMsgDir, areas[4].path),
                           EchoMessages(kAsciiWords, 15, 4, "Re:"), AreaKind::kEcho);
  ok = ok && WriteMessages(MakeBaseSpec(kBaseJam, areas[5].path), {}, AreaKind::kEcho);
  ok = ok && WriteMessages(MakeBaseSpec(areas[6].type, areas[6].path),
                           EchoMessages(kAsciiWords, 20, 0, "Board"), AreaKind::kEcho);
  ok = ok && CopySquishArea(shared, areas[7].path);
  if (!ok) {
    std::fprintf(stderr, "velmora_demo_home: a demo base could not be written\n");
    return 1;
  }
  SetLastRead(MakeBaseSpec(kBaseJam, areas[1].path), kBaseJam, 10);
  SetLastRead(MakeBaseSpec(kBaseJam, areas[3].path), kBaseJam, 250);
  SetLastRead(MakeBaseSpec(kBaseMsgDir, areas[4].path), kBaseMsgDir, 5);
  SetLastRead(MakeBaseSpec(areas[6].type, areas[6].path), areas[6].type, 8);
  if (int code = WriteSetup(home, areas); code != 0) {
    std::fprintf(stderr, "velmora_demo_home: velmora.cfg could not be written (%d)\n", code);
    return 1;
  }
  for (const DemoArea& a : areas) PrintCounts(a);
  return 0;
}
