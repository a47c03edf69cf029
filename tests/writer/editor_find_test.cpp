// Find and replace on the text model: case-insensitive Cyrillic, whole words at a line
// start and later on the line, and replace-all runs that end whatever they replace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/strutil.h"
#include "writer/editor/editor_find.h"

namespace velmora {
namespace {

using Lines = std::vector<std::string>;

class CountingUi : public FindReplaceUi {
 public:
  explicit CountingUi(std::vector<ReplaceAnswer> answers = {}) : answers_(std::move(answers)) {}
  void ShowHit() override { ++hits; }
  ReplaceAnswer AskReplace() override {
    ++asked;
    if (answers_.empty()) return ReplaceAnswer::kYes;
    ReplaceAnswer a = answers_.front();
    answers_.erase(answers_.begin());
    return a;
  }
  void NotFound() override { ++not_found; }
  int hits = 0, asked = 0, not_found = 0;

 private:
  std::vector<ReplaceAnswer> answers_;
};

TEST(EditorFind, FindCases) {
  struct Case {
    const char* name;
    Lines text;
    std::string find;
    uint32_t options;
    int32_t col, line;              // the cursor before
    bool found;
    int32_t hit_col, hit_line;      // where the match starts
  };
  // "Привет" and "ПРИВЕТ" in CP866.
  const std::string privet = "\xAF\xE0\xA8\xA2\xA5\xE2";
  const std::string PRIVET = "\x8F\x90\x88\x82\x85\x92";
  const uint32_t fwd = kFindForward;
  const Case cases[] = {
      {"Cyrillic in capitals finds small letters", {"x", "say " + privet}, PRIVET, fwd, 0, 1, true, 4, 2},
      {"case-sensitive does not", {"x", "say " + privet}, PRIVET, fwd | kFindCaseSensitive, 0, 1, false, 0, 0},
      {"whole word: only a word's beginning at the line start", {"mailer mail"}, "mail",
       fwd | kFindWholeWords, 0, 1, true, 7, 1},
      {"whole word: a later occurrence on the line", {"xmail mailx mail."}, "mail",
       fwd | kFindWholeWords, 0, 1, true, 12, 1},
      {"whole word: none", {"mailer", "emails"}, "mail", fwd | kFindWholeWords, 0, 1, false, 0, 0},
      {"from the cursor forward", {"ab ab ab"}, "ab", fwd | kFindFromCursor, 3, 1, true, 3, 1},
      {"from the cursor backward skips the match just found", {"ab ab ab"}, "ab",
       kFindFromCursor, 5, 1, true, 0, 1},
      {"backward from the end", {"ab", "ab ab"}, "ab", 0, 0, 1, true, 3, 2},
      {"backward whole words tries every occurrence", {"mail mailx"}, "mail", kFindWholeWords,
       0, 1, true, 0, 1},
      {"empty text finds nothing", {"abc"}, "", fwd, 0, 1, false, 0, 0},
  };
  for (const Case& c : cases) {
    EditorText t;
    t.SetLines(c.text);
    t.CurCol = c.col;
    t.CurLine = c.line;
    ASSERT_EQ(t.FindInText(c.options, c.find), c.found) << c.name;
    if (!c.found) {
      EXPECT_EQ(t.CurCol, c.col) << c.name;
      EXPECT_FALSE(t.HasBlock()) << c.name;
      continue;
    }
    EXPECT_EQ(t.BlockStart, (TextPos{c.hit_col, c.hit_line})) << c.name;
    EXPECT_EQ(t.CurLine, c.hit_line) << c.name;
    EXPECT_EQ(t.CurCol, c.hit_col + static_cast<int32_t>(c.find.size())) << c.name;
  }
}

// "a" replaced by "aa" every time, forward and backward, from the cursor and from the
// text's end: each run replaces each original "a" once and ends, without a message.
TEST(EditorFind, ReplaceAllEndsEvenWhenTheReplacementHoldsTheSearchText) {
  const Lines text = {"a banana", "", "aa"};
  const Lines doubled = {"aa baanaanaa", "", "aaaa"};
  struct Case {
    uint32_t options;
    int32_t col, line;
    Lines expected;
    int replaced;
  };
  const Case cases[] = {
      {kFindForward, 0, 1, doubled, 6},
      {kFindForward | kFindFromCursor, 4, 1, {"a banaanaa", "", "aaaa"}, 4},
      {0, 0, 1, doubled, 6},
      // Backward from the cursor the "a" just left of it is the match a forward search
      // would have left the cursor behind: it is skipped.
      {kFindFromCursor, 4, 1, {"aa banana", "", "aa"}, 1},
  };
  for (const Case& c : cases) {
    EditorText t;
    t.SetLines(text);
    t.CurCol = c.col;
    t.CurLine = c.line;
    SearchState st{c.options | kFindReplace | kFindAll, "a", "aa"};
    CountingUi ui;
    EXPECT_EQ(RunFindReplace(t, st, 0, ui), c.replaced) << c.options;
    EXPECT_EQ(t.Lines(), c.expected) << c.options;
    EXPECT_EQ(ui.not_found, 0) << c.options;
    EXPECT_EQ(ui.asked, 0);
    // Each replacement is one undo.
    for (int i = 0; i < c.replaced; ++i) ASSERT_TRUE(t.Undo());
    EXPECT_EQ(t.Lines(), text);
  }
}

TEST(EditorFind, AskingSkipsOnNoAndStopsOnCancel) {
  EditorText t;
  t.SetLines({"cat cat cat cat"});
  SearchState st;
  st.FindText = "cat";
  st.ReplaceText = "dog";
  st.FindOptions = kFindForward | kFindReplace | kFindAll | kFindAsk;
  CountingUi ui({ReplaceAnswer::kYes, ReplaceAnswer::kNo, ReplaceAnswer::kYes, ReplaceAnswer::kCancel});
  EXPECT_EQ(RunFindReplace(t, st, 0, ui), 2);
  EXPECT_EQ(t.LineAt(1), "dog cat dog cat");
  EXPECT_EQ(ui.asked, 4);
  // A single find that finds nothing says so.
  st.FindOptions = kFindForward;
  st.FindText = "bird";
  CountingUi quiet;
  EXPECT_EQ(RunFindReplace(t, st, 0, quiet), 0);
  EXPECT_EQ(quiet.not_found, 1);
}

// The undo of a case-insensitive replacement gives back the letters in their own case;
// a replacement that would pass 255 bytes is skipped.
TEST(EditorFind, ReplacementUndoAndTheLineLimit) {
  EditorText t;
  t.SetLines({"Hello HELLO", std::string(248, 'x') + " hello"});
  SearchState st;
  st.FindText = "hello";
  st.ReplaceText = "bye-bye";
  st.FindOptions = kFindForward | kFindReplace | kFindAll;
  CountingUi ui;
  EXPECT_EQ(RunFindReplace(t, st, 0, ui), 2);
  EXPECT_EQ(t.LineAt(1), "bye-bye bye-bye");
  EXPECT_EQ(t.LineAt(2), std::string(248, 'x') + " hello");
  t.Undo();
  t.Undo();
  EXPECT_EQ(t.LineAt(1), "Hello HELLO");
}

}  // namespace
}  // namespace velmora
