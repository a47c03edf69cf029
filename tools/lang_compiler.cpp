// velmora_lngc SOURCE OUTPUT: compiles the language source (UTF-8 text, one line per id)
// into velmora.lng, the stored string list of the UI library. Any error in the source
// is reported with its line, no output is left behind, and the exit code is 1, so the
// build stops.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "lang_source.h"
#include "tv/base/stream.h"
#include "tv/base/stream_types.h"
#include "tv/base/stringlist.h"

namespace {

bool WriteStringList(const velmora::LangSource& src, const std::string& output) {
  velmora::RegisterTvBaseTypes();
  velmora::TStrListMaker maker;
  for (const auto& [id, text] : src.texts)
    if (!maker.Put(id, text)) {
      std::fprintf(stderr, "%s: the texts exceed the string list's 64 KiB\n", output.c_str());
      return false;
    }
  velmora::TBufStream s(output, velmora::stCreate);
  s.Put(&maker);
  s.Flush();
  return s.ok();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: velmora_lngc SOURCE OUTPUT\n", stderr);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  velmora::LangSource src;
  if (!velmora::ParseLangSource(text.str(), &src)) {
    for (const std::string& e : src.errors) std::fprintf(stderr, "%s: %s\n", argv[1], e.c_str());
    return 1;
  }
  if (!WriteStringList(src, argv[2])) {
    std::remove(argv[2]);
    std::fprintf(stderr, "%s: cannot be written\n", argv[2]);
    return 1;
  }
  return 0;
}
