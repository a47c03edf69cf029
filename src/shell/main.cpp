// The program's entry point: start-up paths and switches first (the usage switch ends
// the run here, before the terminal is touched), then a line saying that this program
// has no full-screen application and how to see the switches; at the end the clipboard
// file Block.tmp in the home directory is erased and the run returns ExitCode.
#include <cstdio>

#include "core/fileio.h"
#include "setup/startup.h"

int main(int argc, char** argv) {
  velmora::InitStartup(argc, argv);
  std::fputs("Velmora: the full-screen program is not built yet; velmora -? shows the switches.\n",
             stdout);
  const std::string block = velmora::HomeDir + "Block.tmp";
  if (velmora::FileExists(block)) (void)velmora::EraseFile(block);
  return velmora::ExitCode;
}
