// The editor window headless, on a real JAM area of a scratch home: loading never
// deletes, every write is checked (a full disk leaves the editor with its text), the
// autosave file of a slot is offered after a crash, the end of editing hands the text
// back to a new reader, the notepad stamps, key tools, edit macros and inserts.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "core/datetime.h"
#include "core/ui/runcommand.h"
#include "platform/fault_io.h"
#include "reader/reader_window.h"
#include "setup/setup_items.h"
#include "shell/area_context.h"
#include "shell/area_open.h"
#include "shell/area_testutil.h"
#include "shell/commands.h"
#include "shell/shell_testutil.h"
#include "tv/keys.h"
#include "tv/tmux_testutil.h"
#include "writer/compose/exchange_file.h"
#include "writer/compose/tool_runner.h"
#include "writer/editor/editor_view.h"
#include "writer/window/editor_files.h"
#include "writer/window/editor_tools.h"
#include "writer/window/editor_window.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::GetFile;
using testing::PutFile;

// The low byte of each code is the character itself, 0x79 for 'y' and 0x6E for 'n'.
constexpr uint16_t kKeyY = 0x1579, kKeyN = 0x316E;

// A clock that stands still unless a test moves it.
class StillClock : public DateClock {
 public:
  LocalDateTime Now() override { return now; }
  std::int64_t MonotonicMs() override { return ms; }
  // The wall time and the monotonic counter are separate: moving ms lets an interval pass while
  // the stamped date and time stay the same.
  LocalDateTime now{2026, 12, 27, 21, 5, 30};
  std::int64_t ms = 1000000;
};

class EditorWindowTest : public ::testing::Test {
 public:
  void SetUp() override {
    InstallReader();
    home.Open();
    InstallReader();
    area = &testing::AddArea(GlobalSetup().Areas, "TEST.AREA", kBaseJam, home / "echo");
    // The base gets its messages before OpenArea, so the area opens on a base that already has
    // content.
    testing::FillBase(testing::AreaBaseSpecForTest(*area), 3);
    OpenArea(area);
    ASSERT_TRUE(FindAreaContext("TEST.AREA", ctx));
  }
  void TearDown() override {
    // The loop walks a copy of the subview list, because Remove changes the list itself. The area
    // window and views that are not windows are left alone.
    for (TView* v : std::vector<TView*>(TProgram::deskTop->Subviews()))
      if (dynamic_cast<TWindow*>(v) != nullptr && v != Hooks().areaWindow) TProgram::deskTop->Remove(v), delete v;
    SetAreaViewerOpener(nullptr);
  }
  // Takes and handles what the event stack and the script hold.
  void Pump(int rounds = 6) {
    // The number of rounds is fixed, so the loop ends even when no event is waiting; an evNothing
    // result just uses up a round.
    for (int i = 0; i < rounds; ++i) {
      TEvent e;
      home.app->GetEvent(e);
      if (e.what != evNothing) home.app->HandleEvent(e);
    }
  }
  // The exchange file has to be written before the editor opens, since the editor takes its text
  // from it. The lines {"Hello", "world"} become "Hello\nworld\n".
  EditorWindow* OpenEditor(const std::vector<std::string>& lines) {
    PutFile(TempDir + "velmora.msg", Join(lines));
    EditorWindow* w = OpenMessageEditor(*ctx, 1);
    Pump(2);  // the reader goes
    return w;
  }
  // Each line gets its LF, the last one too, so an empty list gives an empty file and {""} gives a
  // single LF.
  static std::string Join(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
  }
  void Type(EditorWindow* w, const std::string& text) {
    for (char c : text) {
      // The cast through uint8_t stops sign extension where char is signed: byte 8Dh becomes key
      // 008Dh and not FF8Dh. The key goes straight to the editor view, past the event queue.
      TEvent e = TEvent::Key(static_cast<uint16_t>(static_cast<uint8_t>(c)));
      w->Editor->HandleEvent(e);
    }
  }
  testing::ShellHome home;
  AreaItem* area = nullptr;
  // Points at the context of the open area. A test that deletes its editor and opens the area
  // again has to fetch it anew.
  AreaContext* ctx = nullptr;
};

// ---- Files ---------------------------------------------------------------------------

TEST(EditorFiles, LinesGoBackWithLfAndTheSoftBreakOnlyInMessages) {
  // The literal is split after \x8D because 'b' is a hexadecimal digit and would otherwise be read
  // as part of the escape.
  const std::vector<std::string> lines = {"a\x8D" "b", "", "c"};
  EXPECT_EQ(EditorFileBytes(lines, EditorFileKind::kMessage), "aHb\n\nc\n");
  EXPECT_EQ(EditorFileBytes(lines, EditorFileKind::kPlain), "a\x8D" "b\n\nc\n");
  testing::TempDir dir;
  // One file mixes CRLF, a lone CR, a lone LF and a last line without an end; each of them must
  // give exactly one line, with no empty one between CR and LF.
  PutFile(dir / "t", "one\r\ntwo\rthree\nfour");
  std::vector<std::string> read;
  ASSERT_EQ(ReadEditorFile(dir / "t", read), 0);
  EXPECT_EQ(read, (std::vector<std::string>{"one", "two", "three", "four"}));
  EXPECT_TRUE(fs::exists(dir / "t")) << "reading never deletes";
}

TEST(EditorFiles, AFailedWriteLeavesTheOldFileWhole) {
  testing::TempDir dir;
  PutFile(dir / "velmora.msg", "old text\n");
  FaultInjectingIo faulty;
  // The fault is set up first and becomes active with ScopedFileIo below. It concerns writes, so
  // GetFile can still read the old content back.
  faulty.FailCalls(IoOp::kWrite, 1, -1, ENOSPC);
  ScopedFileIo use(faulty);
  EXPECT_NE(WriteEditorFile(dir / "velmora.msg", {"new", "text"}, EditorFileKind::kMessage), 0);
  EXPECT_EQ(GetFile(dir / "velmora.msg"), "old text\n");
}

TEST(EditorFiles, TheAutosaveFileOfTheSlotElseTheNewestOfAFreeSlot) {
  testing::TempDir dir;
  const std::string t = dir.path() + "/";
  // Writing the file sets its time to now, so the time is moved back afterwards. A larger hours
  // value means an older file.
  auto age = [&](int slot, int hours) {
    PutFile(AutosaveFileName(t, slot), "x\n");
    fs::last_write_time(AutosaveFileName(t, slot), fs::file_time_type::clock::now() - std::chrono::hours(hours));
  };
  PutFile(t + "autosave.7", "not a slot\n");
  // The flags tell which slots are free, indexed by slot number. The file present has the suffix
  // 7, outside the three slots, so the result is empty.
  EXPECT_EQ(FindAutosaveFile(t, 0, {false, true, true}), "");
  age(2, 3);
  age(1, 1);
  EXPECT_EQ(FindAutosaveFile(t, 0, {false, true, true}), t + "autosave.1") << "the newest of the free slots";
  // Slot 2 is three hours old and slot 1 only one, yet slot 2 is chosen because the flag of slot 1
  // is now false.
  EXPECT_EQ(FindAutosaveFile(t, 0, {false, false, true}), t + "autosave.2") << "slot 1 is taken";
  // The file of slot 0 is the oldest of the three and its flag is false, but it wins because slot
  // 0 is the one asked for.
  age(0, 5);
  EXPECT_EQ(FindAutosaveFile(t, 0, {false, true, true}), t + "autosave.0") << "its own slot first";
}

// ---- The message editor ----------------------------------------------------------------

TEST_F(EditorWindowTest, AnUnmodifiedQuitAnswersYesAndTheReaderComesBackToSave) {
  EditorWindow* w = OpenEditor({"Hello", "world"});
  EXPECT_EQ(ctx->ReaderWin, nullptr);
  EXPECT_EQ(ctx->EditorWin, w);
  TEvent quit = TEvent::Command(evCommand, cmQuit);
  w->HandleEvent(quit);  // no question: nothing was changed
  ASSERT_NE(ctx->ReaderWin, nullptr);
  EXPECT_EQ(ctx->ComposedBack, 1) << "the rebuild in mode 12";
  EXPECT_EQ(GetFile(TempDir + "velmora.msg"), "Hello\nworld\n");
}

TEST_F(EditorWindowTest, TheCloseBoxOfAModifiedMessageAsksAsEscDoes) {
  EditorWindow* w = OpenEditor({"Hello"});
  Type(w, "X");
  // The answer is queued before the event is handled: the question runs inside HandleEvent and
  // reads its key there.
  home.driver->PushKey(kKeyN);  // No: abandon
  TEvent close = TEvent::Command(evCommand, cmClose);
  w->HandleEvent(close);
  ASSERT_NE(ctx->ReaderWin, nullptr) << "a reader returns";
  EXPECT_EQ(ctx->ComposedBack, 0) << "mode 13: the message is dropped";
  Pump();
  EXPECT_EQ(ctx->EditorWin, nullptr);
}

TEST_F(EditorWindowTest, AFullDiskKeepsTheEditorAndItsText) {
  EditorWindow* w = OpenEditor({"Hello"});
  Type(w, "Typed ");
  {
    FaultInjectingIo faulty;
    faulty.FailCalls(IoOp::kWrite, 1, -1, ENOSPC);
    ScopedFileIo use(faulty);
    home.driver->PushKey(kbEnter);  // OK of the error box
    // Screens are collected from here on, so the text of the error box can still be looked for
    // after the box has closed.
    home.driver->logScreens = true;
    w->FinishEdit(kEditAnswerSave);
  }
  EXPECT_EQ(ctx->ReaderWin, nullptr) << "nothing goes on to saving";
  EXPECT_EQ(ctx->EditorWin, w);
  // Lines count from 1. The typed text stands before "Hello" because the cursor starts at the
  // beginning of the line.
  EXPECT_EQ(w->Editor->Editor().LineAt(1), "Typed Hello");
  EXPECT_EQ(GetFile(TempDir + "velmora.msg"), "Hello\n") << "the old exchange file is whole";
  EXPECT_NE(home.driver->seen.find("Could not write"), std::string::npos);
}

TEST_F(EditorWindowTest, AnAutosaveLeftByACrashIsOfferedAndLoaded) {
  StillClock clock;
  ScopedDateClock use(clock);
  GlobalSetup().Record.AutosaveMinutes = 2;
  EditorWindow* w = OpenEditor({"Start"});
  Type(w, "Lost? ");
  TEvent tick = TEvent::Command(evBroadcast, cmAutosaveTick);
  w->HandleEvent(tick);
  EXPECT_FALSE(fs::exists(w->AutosaveName)) << "not before the two minutes";
  // Two minutes are 120000 ms; 121000 ms puts the next tick just past the interval, while the tick
  // before came with no time elapsed.
  clock.ms += 121 * 1000;
  w->HandleEvent(tick);
  // The name is copied because the window's own field is cleared further down, and the file is
  // still checked after the window is gone.
  const std::string autosave = w->AutosaveName;
  ASSERT_EQ(GetFile(autosave), "Lost? Start\n");
  // The window is dropped without closing, as a crash would leave it: the file stays.
  const std::string kept = GetFile(autosave);
  // With the name emptied and the links between window and context cut on both sides, the delete
  // below has neither an autosave file nor a context to act on.
  w->AutosaveName.clear();
  ctx->EditorWin = nullptr;
  w->Context = nullptr;
  TProgram::deskTop->Remove(w);
  delete w;
  ASSERT_EQ(GetFile(autosave), kept);
  // The offer to restore comes up while the editor is opening, so the answer must already be
  // waiting. The exchange file still holds "Start", so "Lost? Start" can only come from the
  // autosave file.
  home.driver->PushKey(kKeyY);  // restore it
  EditorWindow* again = OpenMessageEditor(*ctx, 3);
  EXPECT_EQ(again->Editor->Editor().LineAt(1), "Lost? Start");
  EXPECT_EQ(again->Editor->Editor().CurLine, 1);
  EXPECT_TRUE(fs::exists(autosave)) << "loading deletes nothing";
  TEvent quit = TEvent::Command(evCommand, cmQuit);
  again->HandleEvent(quit);
  home.driver->PushKey(kbEsc);  // the save menu of the new reader
  Pump();
  EXPECT_EQ(GetFile(TempDir + "velmora.msg"), "Lost? Start\n");
  EXPECT_FALSE(fs::exists(autosave)) << "gone once the text is in the exchange file";
}

// ---- The notepad -------------------------------------------------------------------------

TEST_F(EditorWindowTest, TwoOpeningsStampTwiceAndTheFileKeeps8Dh) {
  StillClock clock;
  ScopedDateClock use(clock);
  PutFile(HomeDir + "Scriblet", "note \x8D here\n");
  for (int i = 0; i < 2; ++i) {
    OpenNotepad();
    EditorWindow* pad = ScribletWindow();
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->Editor->Editor().CurLine, 3 + 2 * i) << "on the empty line under the stamp";
    TEvent quit = TEvent::Command(evCommand, cmQuit);
    pad->HandleEvent(quit);
    Pump();
    EXPECT_EQ(ScribletWindow(), nullptr);
  }
  const std::string stamp = std::string(6, '\xC4') + "< 27-12-2026 21:05:30 >" + std::string(36, '\xC4');
  EXPECT_EQ(GetFile(HomeDir + "Scriblet"), "note \x8D here\n" + stamp + "\n\n" + stamp + "\n\n");
}

// ---- Key tools, macros, inserts ----------------------------------------------------------

TEST_F(EditorWindowTest, AKeyToolSeesTheTextAndOnlyWith40hComesBack) {
  std::vector<std::string> ran;
  // The replacement holds a reference to the local ran, so it must not outlive this test; the end
  // of the test installs a runner without captures.
  EditorToolRun() = [&](const std::string& line, AreaContext*) {
    ran.push_back(line);
    PutFile(TempDir + "velmora.msg", GetFile(TempDir + "velmora.msg") + "added by the tool\n");
  };
  constexpr uint16_t kKeyF9 = 0x4300;
  for (int32_t flags : {int32_t(kMacroEditor), int32_t(kMacroEditor | kMacroReloadFile)}) {
    GlobalSetup().Lists.KeyMacros->FreeAll();
    GlobalSetup().Lists.KeyMacros->Insert(new KeyMacro("spell @file", kKeyF9, flags, nullptr));
    // This entry has the same key and the editor flag, so the missing @ is what keeps it from
    // running.
    GlobalSetup().Lists.KeyMacros->Insert(new KeyMacro("no token here", kKeyF9, kMacroEditor, nullptr));
    EditorWindow* w = OpenEditor({"Hello"});
    TEvent key = TEvent::Key(kKeyF9);
    w->Editor->HandleEvent(key);
    ASSERT_EQ(ran.size(), 1u) << "only the entry with @";
    EXPECT_EQ(ran[0], "spell @file");
    const bool reload = (flags & kMacroReloadFile) != 0;
    EXPECT_EQ(w->Editor->Editor().LineCount(), reload ? 2 : 1) << flags;
    // Each round needs a clean start: an empty record for the count of one, no old editor, and the
    // area open again with a freshly fetched context.
    ran.clear();
    TProgram::deskTop->Remove(w);
    delete w;
    OpenArea(area);
    ASSERT_TRUE(FindAreaContext("TEST.AREA", ctx));
  }
  EditorToolRun() = [](const std::string& command, AreaContext* c) {
    RunToolCommand(c, command, ExchangeFileName());
  };
}

TEST_F(EditorWindowTest, EditMacrosRunThenTypeAndTypedTextStaysInTheLine) {
  constexpr uint16_t kKeyF8 = 0x4200;
  TCollection& macros = *GlobalSetup().Lists.EditMacros;
  macros.FreeAll();
  // Three entries share one key and are taken in order: the $RUN entry runs and lets the search go
  // on, and the first plain text ends it.
  macros.Insert(new NumberedString("$RUN true", kKeyF8));
  macros.Insert(new NumberedString("Regards", kKeyF8));
  macros.Insert(new NumberedString("never typed", kKeyF8));
  EditorWindow* w = OpenEditor({"Hi"});
  // Columns count from 0, so column 4 lies two past the end of "Hi". The gap is filled with two
  // blanks, and 4 plus the 7 letters of "Regards" gives column 11.
  w->Editor->Editor().CurCol = 4;
  TEvent key = TEvent::Key(kKeyF8);
  w->Editor->HandleEvent(key);
  EXPECT_EQ(w->Editor->Editor().LineAt(1), "Hi  Regards") << "the $RUN line ran, the next one typed";
  EXPECT_EQ(w->Editor->Editor().CurCol, 11);
  // A line at the limit takes no more.
  w->Editor->Editor().SetLines({std::string(250, 'x')});
  w->Editor->Editor().CurCol = 250;
  TEvent again = TEvent::Key(kKeyF8);
  w->Editor->HandleEvent(again);
  EXPECT_EQ(w->Editor->Editor().LineAt(1), std::string(250, 'x'));
}

TEST_F(EditorWindowTest, TheDateGoesInAtTheCursorOrAfterAShortLine) {
  StillClock clock;
  ScopedDateClock use(clock);
  EditorWindow* w = OpenEditor({"ab", "abc"});
  EditorTools tools(*w->Editor, ctx);
  EditorText& t = w->Editor->Editor();
  t.CurLine = 1;
  t.CurCol = 1;
  tools.InsertDateTime(true);
  EXPECT_EQ(t.LineAt(1), "a27-12-2026b");
  EXPECT_EQ(t.CurCol, 1) << "the cursor stays";
  t.CurLine = 2;
  // Column 40 is far past the three characters of "abc". Here the text joins the end of the line
  // without filling blanks, unlike the typed macro text.
  t.CurCol = 40;
  tools.InsertDateTime(false);
  EXPECT_EQ(t.LineAt(2), "abc21:05:30");
}

TEST_F(EditorWindowTest, AReadFileIsSplitNeverCutAndABadOneInsertsNothing) {
  EditorWindow* w = OpenEditor({"top"});
  EditorTools tools(*w->Editor, ctx);
  EditorText& t = w->Editor->Editor();
  const std::string longLine(300, 'q');
  PutFile(home / "in.txt", "first\n" + longLine + "\n");
  t.CurLine = 1;
  tools.ReadFileIn(home / "in.txt");
  // The pieces are joined before counting, so the test does not depend on where the long line is
  // split. No other inserted or existing text here contains a 'q'.
  std::string all;
  for (const std::string& l : t.Lines()) all += l;
  EXPECT_NE(t.Lines()[0].find("--in.txt--"), std::string::npos);
  EXPECT_EQ(std::count(all.begin(), all.end(), 'q'), 300) << "every byte of the long line arrived";
  for (const std::string& l : t.Lines()) EXPECT_LE(l.size(), 255u);
  // Too large: refused with a message, nothing inserted.
  const std::vector<std::string> before = t.Lines();
  // One byte over the limit is the smallest size that must be refused.
  PutFile(home / "big.txt", std::string(kInsertFileMaxBytes + 1, 'b'));
  home.driver->PushKey(kbEnter);
  tools.ReadFileIn(home / "big.txt");
  EXPECT_EQ(t.Lines(), before);
  // A read error: nothing inserted.
  FaultInjectingIo faulty;
  faulty.FailCalls(IoOp::kRead, 1, -1, EIO);
  ScopedFileIo io(faulty);
  home.driver->PushKey(kbEnter);
  // The same file was read in successfully above, so the injected read error is the only
  // difference.
  tools.ReadFileIn(home / "in.txt");
  EXPECT_EQ(t.Lines(), before);
}

TEST_F(EditorWindowTest, ExitMacroEndsTheEditingWithTheQuestion) {
  constexpr uint16_t kKeyF7 = 0x4100;
  GlobalSetup().Lists.EditMacros->FreeAll();
  GlobalSetup().Lists.EditMacros->Insert(new NumberedString("$exit", kKeyF7));
  EditorWindow* w = OpenEditor({"Hi"});
  // The typed character makes the text modified, which is what brings up the question when the
  // macro ends the editing.
  Type(w, "x");
  home.driver->PushKey(kbEsc);  // Cancel of the question: editing goes on
  TEvent key = TEvent::Key(kKeyF7);
  w->Editor->HandleEvent(key);
  EXPECT_EQ(ctx->EditorWin, w);
  EXPECT_EQ(ctx->ReaderWin, nullptr);
  home.driver->PushKey(kKeyY);
  TEvent again = TEvent::Key(kKeyF7);
  w->Editor->HandleEvent(again);
  EXPECT_NE(ctx->ReaderWin, nullptr);
  EXPECT_EQ(GetFile(TempDir + "velmora.msg"), "xHi\n");
}

// The insert through the editor and the exchange file: uudecode restores every size.
TEST_F(EditorWindowTest, UuencodedInsertsDecodeByteForByte) {
  ASSERT_EQ(std::system("command -v uudecode >/dev/null"), 0) << "sharutils is not installed";
  // A full uuencoded line carries 45 bytes. The sizes cover no data, a single byte, one short of a
  // line, exactly one and two lines, two lines with 10 bytes over, and 100 full lines.
  for (size_t size : {0u, 1u, 44u, 45u, 90u, 100u, 4500u}) {
    SCOPED_TRACE(size);
    std::string bytes(size, '\0');
    // Since 131 is odd, the pattern runs through all 256 byte values before repeating; it starts
    // 7, 138, 13.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + 7) & 0xFF);
    PutFile(home / "data.bin", bytes);
    EditorWindow* w = OpenEditor({"Here it comes:", "Bye"});
    EditorTools tools(*w->Editor, ctx);
    w->Editor->Editor().CurLine = 1;
    // Column 14 is the end of "Here it comes:", so the insert lands between the two lines of text
    // and the decoder has to find it there.
    w->Editor->Editor().CurCol = 14;
    tools.InsertUuFile(home / "data.bin");
    ASSERT_EQ(w->SaveToFile(), 0);
    // The original is removed so that the file compared below can only be the one uudecode wrote.
    // The command changes to the home directory first because the output goes to the current one.
    fs::remove(home / "data.bin");
    const std::string cmd = "cd " + testing::Quote(home.path()) + " && uudecode " + TempDir + "velmora.msg";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << GetFile(TempDir + "velmora.msg");
    EXPECT_EQ(GetFile(home / "data.bin"), bytes);
    TProgram::deskTop->Remove(w);
    delete w;
    OpenArea(area);
    ASSERT_TRUE(FindAreaContext("TEST.AREA", ctx));
  }
}

}  // namespace
}  // namespace velmora
