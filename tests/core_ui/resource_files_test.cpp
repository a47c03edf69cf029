// How the run ends when a resource file is missing or damaged (through the probe
// program), the language compiler's refusals, and the language file the build made.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/resid.h"
#include "core/ui/resource.h"
#include "core/ui/ui_paths.h"
#include "platform/temp_dir_testutil.h"
#include "run_program_testutil.h"
#include "tv/base/byteorder.h"
#include "tv/base/stream.h"
#include "tv/base/stream_types.h"
#include "tv/base/stringlist.h"

namespace velmora {
namespace {

using testing::GetFile;
using testing::PutFile;
using testing::RunProgram;
using testing::TempDir;

// The fatal line of a file of the probe's home: the one place it looked in.
std::string FatalLine(const TempDir& dir, const std::string& name) {
  // The / binds tighter than the +, so dir / name is joined into a path before the text around it
  // is added. The newline belongs to the expected text because callers compare the whole output.
  return "FATAL: Could not open resource file " + name + " (tried " + dir / name + ")\n";
}

std::string Probe(const TempDir& dir, const std::string& args) {
  // The directory is quoted but args is not, so that args can carry several words, as in "lang 13
  // held".
  return std::string(RESOURCE_PROBE) + " '" + dir.path() + "' " + args;
}

// Gives a dialog test a valid language file, so that the dialog file is the only thing wrong in
// that home. The stream is closed when the function returns, before the probe starts.
void WriteSmallLangFile(const TempDir& dir) {
  TStrListMaker maker;
  ASSERT_TRUE(maker.Put(13, "Yes"));
  TBufStream s(dir / "velmora.lng", stCreate);
  s.Put(&maker);
}

// A dialog file of count offsets followed by the given bytes.
std::string DialogFile(const std::vector<uint16_t>& offsets, const std::string& body) {
  // The header is two bytes for the count and two for each offset. With one object it is 4 bytes
  // long, which is why the cases below place their object at offset 4.
  std::string bytes(2 + 2 * offsets.size(), '\0');
  StoreLE16(reinterpret_cast<uint8_t*>(bytes.data()), static_cast<uint16_t>(offsets.size()));
  for (size_t i = 0; i < offsets.size(); ++i)
    StoreLE16(reinterpret_cast<uint8_t*>(bytes.data()) + 2 + 2 * i, offsets[i]);
  return bytes + body;
}

TEST(ResourceFatal, AMissingOrUnreadableLanguageFileEndsWithTheFatalLineAndCodeZero) {
  struct Case {
    const char* what;
    const char* contents;  // nullptr: no file
  };
  // The last content starts with type number 33h, which is 51, while a string list is stored as
  // 52. It holds zero bytes, so its length of 11 (4 + 7) is passed explicitly; a plain C string
  // would end after the first byte.
  const Case cases[] = {{"missing", nullptr},
                        {"empty", ""},
                        {"no string list", "\x33\x00\x00\x00garbage"}};
  for (const Case& c : cases) {
    TempDir dir;
    if (c.contents != nullptr)
      PutFile(dir / "velmora.lng", std::string(c.contents, c.contents[0] ? 11 : 0));
    auto run = RunProgram(Probe(dir, "lang 13"));
    // The fatal line goes with exit code 0, so the code alone cannot tell this end from a normal
    // one; the exact output has to be compared as well.
    EXPECT_EQ(run.exit_code, 0) << c.what;
    EXPECT_EQ(run.out, FatalLine(dir, "velmora.lng")) << c.what;
  }
}

TEST(ResourceFatal, TheTerminalIsGivenBackBeforeTheFatalLine) {
  TempDir dir;
  // The extra word makes the probe run with a program holding the terminal. Its release is
  // reported on standard error, which leaves standard output exactly the fatal line.
  auto run = RunProgram(Probe(dir, "lang 13 held"));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, FatalLine(dir, "velmora.lng"));
  EXPECT_EQ(run.err, "terminal released\n");
  // Without a program nothing is released.
  EXPECT_EQ(RunProgram(Probe(dir, "lang 13")).err, "");
}

TEST(ResourceFatal, AMissingDialogFileEndsWithTheFatalLine) {
  TempDir dir;
  // Without a language file the fatal line could name velmora.lng instead of the dialog file this
  // test is about.
  WriteSmallLangFile(dir);
  auto run = RunProgram(Probe(dir, "dialog 0"));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, FatalLine(dir, "velmora.dlg"));
}

// An installed program: a file missing in the home comes from the share directory, one in
// the home wins, and the fatal line names every place looked in.
TEST(ResourceFatal, ResourcesFromTheHomeElseTheShareDirectory) {
  TempDir home, share;
  // These are globals of the test process itself, not of a probe, so the old values are kept and
  // put back for the tests that follow.
  const std::string old_home = HomeDir, old_share = ShareDir;
  HomeDir = home.path() + "/";
  ShareDir = share.path() + "/";
  EXPECT_EQ(ResourceFile("velmora.lng"), home / "velmora.lng");   // neither: the home's name
  EXPECT_EQ(ResourceFatalLine("velmora.lng"),
            "FATAL: Could not open resource file velmora.lng (tried " + home / "velmora.lng" +
                ", " + share / "velmora.lng" + ")");
  PutFile(share / "velmora.lng", "x");
  EXPECT_EQ(ResourceFile("velmora.lng"), share / "velmora.lng");
  EXPECT_EQ(ResourceFatalLine("velmora.lng"),   // there, but damaged
            "FATAL: Could not open resource file velmora.lng (tried " + share / "velmora.lng" + ")");
  PutFile(home / "velmora.lng", "x");
  EXPECT_EQ(ResourceFile("velmora.lng"), home / "velmora.lng");
  ShareDir = HomeDir;   // a share directory equal to the home is looked in once
  EXPECT_EQ(ResourcePlaces("velmora.dlg"), std::vector<std::string>{home / "velmora.dlg"});
  // The checks above are all EXPECT, so a failed one still reaches these two lines and the globals
  // are restored.
  HomeDir = old_home;
  ShareDir = old_share;
}

TEST(ResourceFatal, ADamagedDialogFileEndsWithCode219) {
  // One object at offset 4: a string list with type 52 and an empty body.
  std::string list(4, '\0');
  // The object begins with its type as four little-endian bytes, and six zero bytes of body
  // follow, ten bytes in all.
  StoreLE32(reinterpret_cast<uint8_t*>(list.data()), kStreamTStringList);
  list += std::string(6, '\0');  // no string data, no index entries
  struct Case {
    const char* what;
    std::string file;
    const char* n;
    int exit_code;
    const char* out;  // start of standard output
  };
  // The sizes decide each case. The sound file has 4 + 10 = 14 bytes, so offset 400 lies outside
  // it. The cut object keeps its type and 3 of 6 body bytes. A count of 10h needs a header of 2 +
  // 2 * 16 = 34 bytes, but that file has 4. An empty table is not damage: number 0 then ends
  // normally.
  const Case cases[] = {
      {"sound object", DialogFile({4}, list), "0", 0, "object 52"},
      {"number outside the table", DialogFile({4}, list), "1", 219, "Runtime error 219"},
      {"negative number", DialogFile({4}, list), "-1", 219, "Runtime error 219"},
      {"offset past the end", DialogFile({400}, list), "0", 219, "Runtime error 219"},
      {"unregistered type", DialogFile({4}, std::string("\x99\x99\0\0", 4)), "0", 219,
       "Runtime error 219"},
      {"cut object", DialogFile({4}, list.substr(0, 7)), "0", 219, "Runtime error 219"},
      {"table longer than the file", std::string("\x10\x00\x04\x00", 4), "0", 219,
       "Runtime error 219"},
      {"no objects", DialogFile({}, ""), "0", 0, "object 0"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteSmallLangFile(dir);
    PutFile(dir / "velmora.dlg", c.file);
    auto run = RunProgram(Probe(dir, std::string("dialog ") + c.n + " held"));
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what;
    // rfind with position 0 matches only at the very start, so this is a prefix test; the text
    // after "Runtime error 219" is left open.
    EXPECT_EQ(run.out.rfind(c.out, 0), 0u) << c.what << ": " << run.out;
    // Only the damaged-file end is required to release the terminal here; what the normal cases
    // write to standard error is not checked.
    if (c.exit_code == 219) {
      EXPECT_EQ(run.err, "terminal released\n") << c.what;
    }
  }
}

// ---- The language compiler ---------------------------------------------------------

// A sound source: every used id with a short text.
std::string SoundSource() {
  std::string src = "# a comment\n\n";
  // A maximum length of 0 marks an id that is not used. The used ones get texts such as "t144", at
  // most four characters, which fit even the narrowest limit tested below, 6.
  for (int id = 0; id < kLangIdLimit; ++id)
    if (LangMaxLength(id) > 0) src += std::to_string(id) + ": t" + std::to_string(id) + "\n";
  return src;
}

// Replaces the first match only, and returns the source unchanged if there is none; a pattern that
// no longer matches would leave a sound source, and the case expecting a refusal would then fail.
std::string Replace(std::string src, const std::string& from, const std::string& to) {
  size_t at = src.find(from);
  if (at != std::string::npos) src.replace(at, from.size(), to);
  return src;
}

TEST(LangCompiler, RefusesBadSourcesAndLeavesNoOutput) {
  struct Case {
    const char* what;
    std::string source;
    const char* message;
  };
  // Each case puts one error into a sound source. The long texts have 11, 19 and 7 characters
  // against limits of 8, 14 and 6. The missing-id pattern includes both line ends and puts one
  // back, so the whole line goes and its neighbours stay separate.
  const Case cases[] = {
      {"duplicate id", SoundSource() + "40: again\n", "id 40 is given twice"},
      {"unused id", SoundSource() + "21: nobody asks\n", "id 21 is not a used id"},
      {"id beyond 187", SoundSource() + "188: too far\n", "id 188 is not a used id"},
      {"missing id", Replace(SoundSource(), "\n40: t40\n", "\n"), "id 40 has no text"},
      {"button too long", Replace(SoundSource(), "13: t13", "13: Yes, please"),
       "longer than 8"},
      {"title too long", Replace(SoundSource(), "132: t132", "132: A very long warning"),
       "longer than 14"},
      {"of word too long", Replace(SoundSource(), "144: t144", "144: out of:"),
       "longer than 6"},
      {"no CP866 code", Replace(SoundSource(), "40: t40", "40: \xE2\x82\xAC"), "CP866"},
      {"not a line", SoundSource() + "just words\n", "expected"},
  };
  for (const Case& c : cases) {
    // Each case has its own directory, so an out.lng found at the end can only come from this run
    // of the compiler.
    TempDir dir;
    PutFile(dir / "src.txt", c.source);
    auto run = RunProgram(std::string(LANG_COMPILER) + " '" + (dir / "src.txt") + "' '" +
                          (dir / "out.lng") + "'");
    EXPECT_EQ(run.exit_code, 1) << c.what;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "out.lng")) << c.what;
  }
}

TEST(LangCompiler, ConvertsToCp866AndKeepsQuotedBlanks) {
  TempDir dir;
  std::string src = Replace(SoundSource(), "40: t40", "40: Также послано в %s");
  // Blanks at the ends of a text survive only inside quotes; the quotes themselves are not part of
  // the stored string, as the check on id 106 shows.
  src = Replace(src, "106: t106", "106: \" not sent \"");
  src = Replace(src, "144: t144", "144: из");
  PutFile(dir / "src.txt", src);
  auto run = RunProgram(std::string(LANG_COMPILER) + " '" + (dir / "src.txt") + "' '" +
                        (dir / "velmora.lng") + "'");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  RegisterTvBaseTypes();
  TBufStream s(dir / "velmora.lng", stOpenRead);
  std::unique_ptr<TStringList> list(s.Get<TStringList>());
  ASSERT_TRUE(list != nullptr);
  // CP866 takes one byte for each Cyrillic letter where the UTF-8 source has two, while blanks and
  // %s are the same in both. The two letters of id 144 likewise come back as two bytes.
  EXPECT_EQ(list->Get(40), "\x92\xA0\xAA\xA6\xA5 \xAF\xAE\xE1\xAB\xA0\xAD\xAE \xA2 %s");
  EXPECT_EQ(list->Get(106), " not sent ");
  EXPECT_EQ(list->Get(144), "\xA8\xA7");
  EXPECT_EQ(list->Get(21), "");
}

// ---- The files the build made ------------------------------------------------------

TEST(BuiltLanguageFile, HoldsATextForEveryUsedIdAndNoneForTheOthers) {
  RegisterTvBaseTypes();
  TBufStream s(std::string(VELMORA_BUILD_DIR) + "/velmora.lng", stOpenRead);
  std::unique_ptr<TStringList> list(s.Get<TStringList>());
  ASSERT_TRUE(list != nullptr) << "build/velmora.lng is missing or damaged";
  for (int id = 0; id < kLangIdLimit; ++id) {
    std::string text = list->Get(static_cast<uint16_t>(id));
    if (LangMaxLength(id) == 0) {
      EXPECT_EQ(text, "") << id;
    } else {
      EXPECT_FALSE(text.empty()) << id;
      // The text is CP866, one byte a character, so size() can be compared directly with a limit
      // given in characters.
      EXPECT_LE(text.size(), static_cast<size_t>(LangMaxLength(id))) << id;
    }
  }
  // The texts that callers format take exactly one string parameter.
  for (uint8_t id : {uint8_t{123}, uint8_t{161}, lngLockWait})
    EXPECT_NE(list->Get(id).find("%s"), std::string::npos) << int(id);
}

}  // namespace
}  // namespace velmora
