// Prints each argument on a line of its own, "[" and "]" around it, so a test sees
// exactly what a command line handed over.
#include <cstdio>

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) std::printf("[%s]\n", argv[i]);
  return 0;
}
