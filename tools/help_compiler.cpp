// velmora_hlpc [--check-contexts] OUTPUT SOURCE...: compiles the help texts (UTF-8,
// help_source.h) into velmora.hlp. Any error is reported as file:line, no output is
// left behind, and the exit code is 1, so the build stops. With --check-contexts every
// help context of the program must have a topic.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "help_source.h"

int main(int argc, char** argv) {
  int first = 1;
  bool check = false;
  if (argc > 1 && std::strcmp(argv[1], "--check-contexts") == 0) {
    check = true;
    ++first;
  }
  if (argc - first < 2) {
    std::fputs("usage: velmora_hlpc [--check-contexts] OUTPUT SOURCE...\n", stderr);
    return 2;
  }
  const char* output = argv[first];
  velmora::HelpSource src;
  for (int i = first + 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "%s: cannot be read\n", argv[i]);
      return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    (void)velmora::AddHelpSource(argv[i], text.str(), src);
  }
  if (!velmora::FinishHelpSource(src, check) || !src.errors.empty()) {
    for (const std::string& e : src.errors) std::fprintf(stderr, "%s\n", e.c_str());
    std::remove(output);
    return 1;
  }
  const std::string bytes = velmora::BuildHelpFile(std::move(src.topics));
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "%s: cannot be written\n", output);
    std::remove(output);
    return 1;
  }
  return 0;
}
