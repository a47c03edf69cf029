// Running the real JAM peers in tests: the 32-bit news server over a JAM base inside a
// private network namespace with only loopback, driven by a small NNTP client in Python
// on plain sockets, and the tosser on packets the test writes. A missing peer is a
// failure, never a skip.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace velmora::testing {

// The folder scripts/bootstrap unpacks the peers into: $VELMORA_PEERS, by default
// /opt/velmora-peers.
inline std::string PeersDir() {
  const char* dir = std::getenv("VELMORA_PEERS");
  return dir && *dir ? dir : "/opt/velmora-peers";
}
inline const std::string kJamNntpd = PeersDir() + "/jamnntpd/usr/sbin/jamnntpd";
inline const std::string kJamNntpdShare = PeersDir() + "/jamnntpd/usr/share/jamnntpd";

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The NNTP session a test asks for: every article of the group is written to
// `out` as "ARTICLE n", its header lines, an empty line, its body lines and "."; an
// article the server refuses as "REFUSED n <answer>", one whose request cost the
// connection as "DROPPED n"; then, when `post` names a file, that article (bytes as
// they stand) is posted and the articles are listed again under "AFTER". `only` (a
// comma-separated list) limits the session to those article numbers.
inline const char* kNntpClientScript = R"PY(
import socket, sys, time
port, group, out, post = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
only = [int(n) for n in sys.argv[5].split(',')] if sys.argv[5] != '-' else None
class Refused(Exception):
    pass
class Session:
    # One NNTP connection: status lines, multi-line answers with dot-unstuffing.
    def __init__(self):
        self.sock = socket.create_connection(('127.0.0.1', port), timeout=10)
        self.file = self.sock.makefile('rwb')
        self.status()
    def line(self):
        text = self.file.readline(2049)
        if not text:
            raise EOFError
        if len(text) > 2048:
            raise Refused(b'line too long')
        return text[:-2] if text.endswith(b'\r\n') else text.rstrip(b'\r\n')
    def status(self):
        text = self.line()
        if text[:1] in (b'4', b'5'):
            raise Refused(text)
        return text
    def command(self, text):
        self.file.write(text.encode() + b'\r\n')
        self.file.flush()
        return self.status()
    def block(self):
        lines = []
        while True:
            text = self.line()
            if text == b'.':
                return lines
            lines.append(text[1:] if text.startswith(b'..') else text)
    def group(self):
        words = self.command('GROUP ' + group).split()
        return int(words[2]), int(words[3])
    def article(self, n):
        self.command('ARTICLE %d' % n)
        return self.block()
    def post(self, path):
        if not self.command('POST').startswith(b'3'):
            sys.exit(4)
        with open(path, 'rb') as article:
            for text in article:
                if not text.endswith(b'\r\n'):
                    text = text.rstrip(b'\r\n') + b'\r\n'
                self.file.write(b'.' + text if text.startswith(b'.') else text)
        self.file.write(b'.\r\n')
        self.file.flush()
        self.status()
    def quit(self):
        self.command('QUIT')
        self.sock.close()
def connect():
    for i in range(100):
        try:
            c = Session()
            c.group()
            return c
        except OSError:
            time.sleep(0.1)
    sys.exit(3)
s = connect()
f = open(out, 'wb')
def fetch(n):
    # The server may drop the connection (its child process dies); one new connection
    # and one more try, so that the test sees what it serves on a fresh session.
    global s
    for attempt in range(2):
        try:
            return s.article(n)
        except Refused as e:
            f.write(b'REFUSED %d %s\n' % (n, e.args[0]))
            return None
        except (OSError, EOFError):
            f.write(b'DROPPED %d\n' % n)
            s = connect()
    return None
def dump():
    first, last = s.group()
    for n in (only if only else range(first, last + 1)):
        lines = fetch(n)
        if lines is None:
            continue
        f.write(b'ARTICLE %d\n' % n)
        for line in lines:
            f.write(line + b'\n')
        f.write(b'.\n')
dump()
if post != '-':
    s.post(post)
    f.write(b'AFTER\n')
    dump()
s.quit()
f.close()
)PY";

// Serves the JAM base `base_path` as `group` and runs the client script; true when the
// whole session ran. `dir` receives the configuration, the log and `out`.
inline bool RunJamNntpd(const std::string& dir, const std::string& group,
                        const std::string& base_path, const std::string& out,
                        const std::string& post_file, const std::string& only = "-") {
  WriteText(dir + "/groups", group + " A 2:5020/1 " + base_path + "\n");
  WriteText(dir + "/allow", "127.0.0.1 * *\n");
  WriteText(dir + "/users", "");
  WriteText(dir + "/xlat", std::string("chsdir ") + kJamNntpdShare + "\n" +
                               "read CP866 utf-8 unicode/xlat/866_utf.chs -keepsoftcr\n"
                               "defaultread CP866\n"
                               "post koi8-r CP866 xlat/koi_866.chs\n"
                               "defaultpost koi8-r\n");
  WriteText(dir + "/client.py", kNntpClientScript);
  const std::string port = "5119";
  const std::string server = std::string(kJamNntpd) + " -p " + port + " -g " + dir +
                             "/groups -a " + dir + "/allow -u " + dir + "/users -x " + dir +
                             "/xlat -l " + dir + "/log -noecholog -noencode -def_flowed off";
  const std::string inner = "ip link set lo up && (" + server + " & echo $! > " + dir +
                            "/pid) && timeout 60 python3 " + dir + "/client.py " + port + " " +
                            group + " " + out + " " + post_file + " " + only + "; rc=$?; kill $(cat " +
                            dir + "/pid); exit $rc";
  // Without root the namespace needs a user namespace of its own.
  const std::string unshare = ::geteuid() == 0 ? "unshare --net" : "unshare --net --map-root-user";
  const std::string cmd = "timeout 90 " + unshare + " sh -c '" + inner + "' >" + dir +
                          "/session.txt 2>&1";
  return std::system(cmd.c_str()) == 0;
}

struct NntpArticle {
  int number = 0;
  std::vector<std::string> headers;
  std::vector<std::string> body;
  bool after_post = false;

  // The value of the first header of this name (without the name and ": ").
  std::string Header(const std::string& name) const {
    for (const auto& h : headers) {
      if (h.size() > name.size() + 1 && h.compare(0, name.size(), name) == 0 &&
          h[name.size()] == ':') {
        return h.substr(name.size() + 2);
      }
    }
    return "";
  }
};

inline std::vector<NntpArticle> ParseNntpDump(const std::string& text) {
  std::vector<NntpArticle> out;
  std::istringstream in(text);
  std::string line;
  bool after = false;
  while (std::getline(in, line)) {
    if (line == "AFTER") {
      after = true;
    } else if (line.rfind("ARTICLE ", 0) == 0) {
      NntpArticle a;
      a.number = std::atoi(line.c_str() + 8);
      a.after_post = after;
      bool in_body = false;
      while (std::getline(in, line) && line != ".") {
        if (!in_body && line.empty()) {
          in_body = true;
        } else {
          (in_body ? a.body : a.headers).push_back(line);
        }
      }
      out.push_back(std::move(a));
    }
  }
  return out;
}

}  // namespace velmora::testing

namespace velmora::testing {

// One message of a type 2+ packet (FTS-0001 with the FSC-0039 capability word).
struct PktMessage {
  std::string from, to, subject, date = "07 Mar 24  18:05:00";
  std::string text;  // lines ended by CR, AREA line and kludges included
};

// A packet from 2:5020/2 to 2:5020/1 holding `msgs`.
inline std::string MakePacket(const std::vector<PktMessage>& msgs) {
  std::string p;
  auto w16 = [&p](unsigned v) {
    p += static_cast<char>(v & 0xFF);
    p += static_cast<char>((v >> 8) & 0xFF);
  };
  w16(2); w16(1);                          // origNode, destNode
  w16(2024); w16(2); w16(7);               // year, month (0-11), day
  w16(18); w16(5); w16(0);                 // hour, minute, second
  w16(0); w16(2);                          // baud, packet type 2
  w16(5020); w16(5020);                    // origNet, destNet
  p += '\xFE'; p += '\x01';                // product code low, major revision
  p += std::string(8, '\0');               // password
  w16(2); w16(2);                          // QOrigZone, QDestZone
  w16(0);                                  // auxNet
  w16(0x0100);                             // capability word, byte-swapped copy
  p += '\0'; p += '\0';                    // product code high, minor revision
  w16(0x0001);                             // capability word
  w16(2); w16(2);                          // origZone, destZone
  w16(0); w16(0);                          // origPoint, destPoint
  p += std::string(4, '\0');               // product data
  for (const PktMessage& m : msgs) {
    w16(2);                                // message type
    w16(2); w16(1); w16(5020); w16(5020);  // origNode, destNode, origNet, destNet
    w16(0); w16(0);                        // attribute, cost
    p += m.date; p += '\0';
    p += m.to; p += '\0';
    p += m.from; p += '\0';
    p += m.subject; p += '\0';
    p += m.text; p += '\0';
  }
  w16(0);
  return p;
}

// Tosses the packets of `in` with crashmail into the JAM area TEST.ECHO at `jam_base`.
inline bool RunCrashmailToss(const std::string& dir, const std::string& jam_base) {
  for (const char* sub : {"/in", "/out", "/tmp", "/netmail", "/bad"}) {
    std::filesystem::create_directories(dir + sub);
  }
  WriteText(dir + "/crashmail.prefs",
            "SYSOP \"Test Sysop\"\n"
            "LOGFILE \"" + dir + "/crashmail.log\"\n"
            "LOGLEVEL 3\n"
            "DUPEFILE \"" + dir + "/dupes\" 200\n"
            "DUPEMODE IGNORE\n"
            "INBOUND \"" + dir + "/in\"\n"
            "OUTBOUND \"" + dir + "/out\"\n"
            "TEMPDIR \"" + dir + "/tmp\"\n"
            "CREATEPKTDIR \"" + dir + "/tmp\"\n"
            "PACKETDIR \"" + dir + "/out\"\n"
            "STATSFILE \"" + dir + "/stats\"\n"
            "AKA 2:5020/1\n"
            "DOMAIN \"FidoNet\"\n"
            "NODE 2:5020/2 \"\" \"\"\n"
            "ROUTE \"*:*/*.*\" 2:5020/2 2:5020/1\n"
            "NETMAIL \"NETMAIL\" 2:5020/1 MSG \"" + dir + "/netmail\"\n"
            "AREA \"BAD\" 2:5020/1 MSG \"" + dir + "/bad\"\n"
            "AREA \"TEST.ECHO\" 2:5020/1 JAM \"" + jam_base + "\"\n"
            "EXPORT %2:5020/2\n");
  const std::string cmd = "cd " + dir + " && timeout 60 crashmail SETTINGS " + dir +
                          "/crashmail.prefs TOSS >" + dir + "/crashmail.out 2>&1";
  return std::system(cmd.c_str()) == 0;
}

}  // namespace velmora::testing
