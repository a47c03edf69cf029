// The key-macro dialogs: the key dialog's record and stored form, naming a recording,
// edits on a copy, and the played macro stopped before its keys are freed.
#include "setup/dialogs/key_macro_dialogs.h"

#include <cstring>

#include "setup/dialogs/dialog_parts.h"
#include "setup_dialogs/setup_dialogs_testutil.h"
#include "tv/base/stream.h"
#include "tv/view.h"

namespace velmora {
namespace {

using testing::AltKey;

// Playback as the shell keeps it; stopping reads the played keys, so stopping after
// they were freed is a use after free under ASan.
class FakePlayback : public MacroPlayback {
 public:
  bool IsPlaying(const LongIntList* keys) const override { return keys != nullptr && keys == playing; }
  void StopPlayback() override {
    if (playing != nullptr && playing->Count() > 0) lastKey = playing->Value(0);
    playing = nullptr;
    ++stops;
  }
  const LongIntList* playing = nullptr;
  int32_t lastKey = 0;
  int stops = 0;
};

std::unique_ptr<LongIntList> Keys(std::initializer_list<int32_t> codes) {
  auto keys = std::make_unique<LongIntList>(1, 1);
  for (int32_t c : codes) keys->Append(c);
  return keys;
}

class KeyMacroTest : public testing::SetupDialogScene {
 protected:
  void SetUp() override {
    SetupDialogScene::SetUp();
    s.Lists.KeyMacros->FreeAll();
  }
  KeyMacro& Macro(int i) { return ItemAt<KeyMacro>(*s.Lists.KeyMacros, i); }
  // The idle moment at which the dialog asks for the recording's name.
  void Idle() {
    TEvent nothing{};
    nothing.what = evNothing;
    h.driver->PushEvent(nothing);
  }
};

TEST_F(KeyMacroTest, TheKeyDialogRecordAndItsStoredForm) {
  KeysDialog d;
  ASSERT_EQ(d.DataSize(), kKeysRecordSize);
  std::vector<uint8_t> rec(92, 0);
  rec[0] = 4;
  std::memcpy(&rec[1], "Edit", 4);         // Name at 0, counted, 80 characters
  rec[81] = 5;
  std::memcpy(&rec[82], "15360", 5);       // KeyText at 81, counted, 6 characters
  rec[88] = 0x02; rec[89] = 0x01;          // Flags at 88, little-endian: 0102h
  d.SetData(rec.data());
  std::vector<uint8_t> back(92, 0xEE);
  d.GetData(back.data());
  EXPECT_EQ(back, rec);

  RegisterKeysDialogType();
  TMemoryStream out;
  out.Put(&d);
  const std::vector<uint8_t> bytes = out.Bytes();
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), (std::vector<uint8_t>{0x6E, 0x08, 0, 0}));
  TMemoryStream in(bytes);
  std::unique_ptr<KeysDialog> loaded(in.Get<KeysDialog>());
  ASSERT_NE(loaded, nullptr);
  loaded->SetData(rec.data());
  std::fill(back.begin(), back.end(), 0);
  loaded->GetData(back.data());
  EXPECT_EQ(back, rec);
}

TEST_F(KeyMacroTest, TheKeysButtonIsOffForAnEntryWithoutRecordedKeys) {
  auto empty = Keys({});
  auto d = PrepareKeysDialog(false, empty.get());
  ASSERT_NE(d->KeysButton(), nullptr);
  EXPECT_TRUE(d->KeysButton()->GetState(sfDisabled));
  EXPECT_TRUE(PrepareKeysDialog(false, nullptr)->KeysButton()->GetState(sfDisabled));
  auto some = Keys({0x3B00});
  EXPECT_FALSE(PrepareKeysDialog(false, some.get())->KeysButton()->GetState(sfDisabled));
}

TEST_F(KeyMacroTest, ARecordingIsNamedOrFreedAndAnEmptyKeyTextIsNoStartKey) {
  Idle();
  Key(kbEsc);           // the key dialog of the recording: cancelled
  Key(AltKey('K'));
  StoreRecordedMacro(s, Keys({0x1E61, 0x1C0D}), nullptr);
  EXPECT_EQ(s.Lists.KeyMacros->Count(), 0);

  Idle();
  Key(kbEnter);         // "Macro", no start key
  Key(AltKey('K'));
  StoreRecordedMacro(s, Keys({0x1E61, 0x1C0D}), nullptr);
  ASSERT_EQ(s.Lists.KeyMacros->Count(), 1);
  EXPECT_EQ(Macro(0).Name, "Macro");
  EXPECT_EQ(Macro(0).Key, 0);
  ASSERT_NE(Macro(0).Keys, nullptr);
  EXPECT_EQ(Macro(0).Keys->Count(), 2);

  Idle();
  Key(kbTab);
  Key(kbF2);            // pressed in the key line: 15360
  Key(kbTab);           // on to the flags, where Enter presses OK
  Key(kbEnter);
  Key(AltKey('K'));
  StoreRecordedMacro(s, Keys({0x3B00}), nullptr);
  ASSERT_EQ(s.Lists.KeyMacros->Count(), 2);
  EXPECT_EQ(Macro(1).Key, 0x3C00);
  KeyMacroListBox box(TRect(0, 0, 33, 5), nullptr);
  box.Show(s.Lists.KeyMacros.get());
  box.SetRange(2);
  EXPECT_EQ(box.GetText(1, 33).substr(31 - 2), "F2");
}

TEST_F(KeyMacroTest, EditsWorkOnACopyAndTheMacroThatPlaysStopsFirst) {
  s.Lists.KeyMacros->Insert(new KeyMacro("Keys", 0x3B00, 0, Keys({0x1E61, 0x3062, 0x2E63})));
  const std::string before = Save();
  // Delete a key in the keys list, then cancel the key dialog: nothing changed.
  Key(AltKey('E'));
  Key(AltKey('Y'));     // the keys button
  Key(AltKey('D'));
  Key(AltKey('K'));     // OK of the keys list
  Key(kbEsc);
  Key(AltKey('K'));
  RunKeyMacroDialog(s, nullptr);
  EXPECT_EQ(Save(), before);

  // The same ending in OK while this macro plays: playback stops, the key is gone.
  FakePlayback playback;
  playback.playing = Macro(0).Keys.get();
  Key(AltKey('E'));
  Key(AltKey('Y'));
  Key(AltKey('D'));
  Key(AltKey('K'));
  Key(AltKey('K'));
  Key(AltKey('K'));
  RunKeyMacroDialog(s, &playback);
  EXPECT_EQ(playback.stops, 1);
  EXPECT_EQ(Macro(0).Keys->Count(), 2);
  EXPECT_EQ(Macro(0).Keys->Value(0), 0x3062);

  // A macro that opened the dialog deletes itself: playback ends before the keys go.
  playback.playing = Macro(0).Keys.get();
  Key(AltKey('D'));
  Key(AltKey('K'));
  RunKeyMacroDialog(s, &playback);
  EXPECT_EQ(s.Lists.KeyMacros->Count(), 0);
  EXPECT_EQ(playback.stops, 2);
  EXPECT_EQ(playback.lastKey, 0x3062);
}

}  // namespace
}  // namespace velmora
