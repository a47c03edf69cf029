// The program's entry point: start-up paths and switches first (the usage switch ends
// the run here, before the terminal is touched); the full-screen application follows
// once it exists.
#include <cstdio>

#include "setup/startup.h"

int main(int argc, char** argv) {
  velmora::InitStartup(argc, argv);
  std::fputs("Velmora: the full-screen program is not built yet; velmora -? shows the switches.\n",
             stdout);
  return velmora::ExitCode;
}
