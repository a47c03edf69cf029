// Runs the real crashmail tosser on a configuration of its own inside a scratch
// directory: writes the prefs file with absolute paths, drops packets into its inbound,
// runs TOSS or SCAN, and collects the packets it exports.
//
// Format-neutral: areas are given as crashmail's own base keyword (MSG or JAM) and path.
//
//   ScratchDir dir;
//   CrashmailRig rig(dir.path());
//   rig.SetNetmail("MSG", dir / "netmail");
//   rig.AddEchoArea("TEST.ECHO", "MSG", dir / "echo");
//   ASSERT_TRUE(CrashmailRig::Installed()) << CrashmailRig::kMissing;
//   ASSERT_TRUE(rig.Drop(packet));
//   ASSERT_EQ(rig.Toss(), 0) << rig.Output();
#pragma once

#include <string>
#include <vector>

#include "interop/pkt_testutil.h"

namespace velmora {

class CrashmailRig {
 public:
  static constexpr char kMissing[] =
      "crashmail is not installed: scripts/bootstrap installs the Debian package";
  // The addresses of the rig: crashmail's own AKA and the one uplink it exchanges with.
  static constexpr pkt::PktAddr kOwnAka{2, 450, 1, 0};
  static constexpr pkt::PktAddr kUplink{2, 450, 10, 0};

  // `root` is an existing scratch directory; the rig's own folders are made below it.
  explicit CrashmailRig(std::string root);

  static bool Installed();

  void SetNetmail(const std::string& base_type, const std::string& path);
  void AddEchoArea(const std::string& tag, const std::string& base_type,
                   const std::string& path);

  // Writes the prefs file (again) from the areas given so far.
  [[nodiscard]] bool WritePrefs() const;
  // Writes a packet into the inbound under a new 8-character name.
  [[nodiscard]] bool Drop(const pkt::Packet& p);

  // Run crashmail with the prefs and one command; the exit code (-1 when it could not
  // run). Output() holds what it printed and its log file.
  [[nodiscard]] int Toss();
  [[nodiscard]] int Scan();
  std::string Output() const { return output_; }

  // Every packet crashmail left in its outbound folders (*.pkt, and *.out, *.cut, *.dut,
  // *.hut or *.iut for netmail sent unpacked), decoded; a packet that does not
  // decode adds a failure text to `errors`.
  std::vector<pkt::Packet> ExportedPackets(std::vector<std::string>* errors) const;
  // Names of the files in a directory, sorted.
  static std::vector<std::string> FilesIn(const std::string& dir);

  const std::string& root() const { return root_; }
  std::string inbound() const { return root_ + "/inbound"; }
  std::string outbound() const { return root_ + "/outbound"; }
  std::string prefs_path() const { return root_ + "/crashmail.prefs"; }

 private:
  struct Area {
    std::string tag, base_type, path;
  };
  int Run(const std::string& command);

  std::string root_;
  std::string netmail_type_ = "MSG";
  std::string netmail_path_;
  std::vector<Area> areas_;
  int dropped_ = 0;
  std::string output_;
};

}  // namespace velmora
