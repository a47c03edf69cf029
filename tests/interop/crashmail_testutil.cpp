// The crashmail rig: prefs file, inbound packets, one run, exported packets.
#include "interop/crashmail_testutil.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

// Drives the external tosser as a child process inside one scratch root, so that what it does can
// be checked through files. A caller registers areas and drops packets first; Toss and Scan then
// both go through Run, which rewrites the prefs from the current members, spawns the program,
// waits for it and gathers its output and log. ExportedPackets afterwards decodes whatever packets
// lie in the outgoing folders. All steps meet only in the folders below root_, so packets from an
// earlier run still there are returned again.
extern char** environ;

namespace velmora {
namespace fs = std::filesystem;

namespace {

constexpr char kProgram[] = "crashmail";

// A file that can't be opened gives an empty string, so a missing log does not fail the caller.
std::string Slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Adds no escaping: the value must not hold a double quote itself.
std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// Empty PATH entries are skipped, and an unset PATH falls back to the two standard folders.
bool OnPath(const char* name) {
  const char* path = getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return true;
  }
  return false;
}

}  // namespace

CrashmailRig::CrashmailRig(std::string root) : root_(std::move(root)) {
  for (const char* sub : {"inbound", "outbound", "temp", "createpkt", "packets"}) {
    std::error_code ec;
    fs::create_directories(root_ + "/" + sub, ec);
  }
  netmail_path_ = root_ + "/netmail";
}

bool CrashmailRig::Installed() { return OnPath(kProgram); }

void CrashmailRig::SetNetmail(const std::string& base_type, const std::string& path) {
  netmail_type_ = base_type;
  netmail_path_ = path;
}

void CrashmailRig::AddEchoArea(const std::string& tag, const std::string& base_type,
                               const std::string& path) {
  areas_.push_back({tag, base_type, path});
}

// The file is truncated and written whole each time, so areas added between two runs count from
// the next run on.
bool CrashmailRig::WritePrefs() const {
  const std::string own = kOwnAka.ToString();
  const std::string up = kUplink.ToString();
  std::ofstream f(prefs_path(), std::ios::trunc);
  f << "SYSOP \"Rig Sysop\"\n"
    << "LOGFILE " << Quoted(root_ + "/crashmail.log") << "\nLOGLEVEL 4\n"
    << "DUPEFILE " << Quoted(root_ + "/crashmail.dupes") << " 200\nDUPEMODE IGNORE\n"
    << "DEFAULTZONE " << kOwnAka.zone << "\n"
    << "INBOUND " << Quoted(inbound()) << "\n"
    << "OUTBOUND " << Quoted(outbound()) << "\n"
    << "TEMPDIR " << Quoted(root_ + "/temp") << "\n"
    << "CREATEPKTDIR " << Quoted(root_ + "/createpkt") << "\n"
    << "PACKETDIR " << Quoted(root_ + "/packets") << "\n"
    << "STATSFILE " << Quoted(root_ + "/crashmail.stats") << "\n"
    << "AKA " << own << "\n"
    << "DOMAIN \"FidoNet\"\n"
    << "NODE " << up << " \"\" \"\"\n"
    << "ROUTE \"*:*/*.*\" " << up << " " << own << "\n"
    << "NETMAIL \"NETMAIL\" " << own << " " << netmail_type_ << " " << Quoted(netmail_path_)
    << "\n"
    << "AREA \"BAD\" " << own << " MSG " << Quoted(root_ + "/bad") << "\n";
  for (const Area& a : areas_) {
    f << "AREA " << Quoted(a.tag) << " " << own << " " << a.base_type << " "
      << Quoted(a.path) << "\nEXPORT %" << up << "\n";
  }
  return static_cast<bool>(f);
}

bool CrashmailRig::Drop(const pkt::Packet& p) {
  char name[16];
  // The counter rises before use and even if the write fails, so no name repeats within a rig: the
  // first packet is 00001001.pkt, 12 characters that fit the buffer.
  std::snprintf(name, sizeof name, "%08x.pkt", 0x1000 + ++dropped_);
  return pkt::WritePacketFile(inbound() + "/" + name, p);
}

int CrashmailRig::Toss() { return Run("TOSS"); }
int CrashmailRig::Scan() { return Run("SCAN"); }

int CrashmailRig::Run(const std::string& command) {
  // Cleared first, so a run that never starts leaves no output of the previous one.
  output_.clear();
  if (!WritePrefs()) return -1;
  const std::string out_path = root_ + "/crashmail.out";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // File actions run in the order added: descriptor 1 must already be the output file when 2 is
  // made its copy.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // The child resolves the prefs path after this change of folder, so root_ has to be absolute.
  posix_spawn_file_actions_addchdir_np(&actions, root_.c_str());
  std::string prefs = prefs_path();
  std::string settings = "SETTINGS";
  std::string cmd = command;
  char* argv[] = {const_cast<char*>(kProgram), settings.data(), prefs.data(), cmd.data(),
                  nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, kProgram, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  output_ = Slurp(out_path) + "\n--- log ---\n" + Slurp(root_ + "/crashmail.log");
  // Death by a signal also gives -1, but unlike a failed start it leaves output_ filled.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<pkt::Packet> CrashmailRig::ExportedPackets(std::vector<std::string>* errors) const {
  std::vector<std::string> paths;
  std::error_code ec;
  for (const char* sub : {"outbound", "packets", "createpkt"}) {
    // A folder that can't be read ends only its own loop, as the next constructor sets ec anew.
    for (auto it = fs::recursive_directory_iterator(root_ + "/" + sub, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      // Echomail bundles stay *.pkt (no packer); unpacked netmail is a *.out file, or
      // *.cut, *.dut, *.hut, *.iut by its flavour (crash, direct, hold, immediate).
      const std::string ext = it->path().extension().string();
      const bool netmail = ext == ".out" || ext == ".cut" || ext == ".dut" || ext == ".hut" || ext == ".iut";
      if (it->is_regular_file() && (ext == ".pkt" || netmail)) {
        paths.push_back(it->path().string());
      }
    }
  }
  // Sorting whole paths makes the result repeatable and puts createpkt before outbound before
  // packets, whatever the search order.
  std::sort(paths.begin(), paths.end());
  std::vector<pkt::Packet> packets;
  for (const std::string& path : paths) {
    pkt::Packet p;
    std::string why;
    if (pkt::ReadPacketFile(path, &p, &why)) {
      packets.push_back(std::move(p));
    } else {
      // `errors` must not be null once a packet fails to decode; the remaining files are still
      // read.
      errors->push_back(path + ": " + why);
    }
  }
  return packets;
}

// Does not descend, but names of subfolders are listed too; a missing directory gives an empty
// list.
std::vector<std::string> CrashmailRig::FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace velmora
