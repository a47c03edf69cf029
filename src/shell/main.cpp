// The program's entry point. Start-up paths and switches come first; until the
// application object lands, the program only answers the usage switch.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if ((argv[i][0] == '-' || argv[i][0] == '/') && argv[i][1] == '?') {
      std::fputs("Velmora 1.52/D32\nUsage: velmora [-?] [-U<n>] [-C<file>]\n", stdout);
      return 0;
    }
  }
  std::fputs("Velmora: the application is not built yet; try velmora -?\n", stdout);
  return 0;
}
