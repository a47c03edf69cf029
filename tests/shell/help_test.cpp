// Help: the compiler's bytes for a small source against bytes written by hand from the
// file layout, broken sources refused with file:line, the built velmora.hlp giving
// every help context of the program a topic, the layout at two widths, the viewer's
// references and history on the headless driver, and damaged files.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/help_format.h"
#include "core/resid.h"
#include "platform/temp_dir_testutil.h"
#include "shell/help_file.h"
#include "shell/help_viewer.h"
#include "shell/commands.h"
#include "shell_testutil.h"
#include "tv/keys.h"
#include "tv/menuview.h"

namespace velmora {
namespace {

void Le32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

int Compile(const testing::TempDir& dir, const std::string& source, std::string* err = nullptr) {
  testing::PutFile(dir / "src.txt", source);
  const std::string cmd = std::string(HELP_COMPILER) + " " + (dir / "out.hlp") + " " + (dir / "src.txt") +
                          " 2>" + (dir / "err");
  int rc = std::system(cmd.c_str());
  if (err != nullptr) *err = testing::GetFile(dir / "err");
  return WEXITSTATUS(rc);
}

TEST(HelpCompilerTest, TwoTopicsGiveTheBytesOfTheLayout) {
  testing::TempDir dir;
  ASSERT_EQ(Compile(dir, ".topic One 10\nHello {two:Two}\n.topic Two 20\n Plain\n"), 0);
  std::string want = "FBHF";
  Le32(want, 92);  // 100 bytes - 8
  Le32(want, 72);  // the index
  // 12: topic 10, one wrapped paragraph "Hello two" + CR, one reference to 20 at 7, 3 long.
  Le32(want, 7007);
  Le32(want, 1);
  Le32(want, 10);
  want += '\x01';
  want += "Hello two\r";
  Le32(want, 1);
  Le32(want, 20);
  Le32(want, 7);
  want += '\x03';
  // 48: topic 20, one unwrapped paragraph " Plain" + CR, no references.
  Le32(want, 7007);
  Le32(want, 1);
  Le32(want, 7);
  want += '\x00';
  want += " Plain\r";
  Le32(want, 0);
  // 72: the index of two contexts and their positions.
  Le32(want, 7008);
  Le32(want, 2);
  Le32(want, 2);
  Le32(want, 10);
  Le32(want, 20);
  Le32(want, 12);
  Le32(want, 48);
  EXPECT_EQ(testing::GetFile(dir / "out.hlp"), want);
}

TEST(HelpCompilerTest, BrokenSourcesAreRefusedWithTheirLineAndNoOutput) {
  struct Case {
    const char* source;
    const char* where;
  };
  for (const Case& c : std::vector<Case>{{"text first\n.topic A 1\n", "src.txt:1"},
                                         {".topic A\nx\n", "src.txt:1"},
                                         {".topic A 1\nsee {b:Nowhere}\n", "src.txt:2"},
                                         {".topic A 1\nsee {b:A\n", "src.txt:2"},
                                         {".topic A 1\n.topic B 1\n", "src.txt:2"},
                                         {".topic A 1\n\xE2\x82\xAC\n", "src.txt:2"},  // the euro sign
                                         {".topic A 70000\n", "src.txt:1"}}) {
    testing::TempDir dir;
    std::string err;
    EXPECT_EQ(Compile(dir, c.source, &err), 1) << c.source;
    EXPECT_NE(err.find(c.where), std::string::npos) << c.source << err;
    EXPECT_FALSE(std::filesystem::exists(dir / "out.hlp")) << c.source;
  }
}

// The contexts velmora.dlg gives its views and menu items.
void CollectContexts(TView* v, std::vector<uint16_t>& out) {
  if (v == nullptr) return;
  if (v->helpCtx != 0) out.push_back(v->helpCtx);
  if (auto* menu = dynamic_cast<TMenuView*>(v); menu != nullptr && menu->menu != nullptr) {
    std::function<void(TMenu*)> walk = [&](TMenu* m) {
      for (TMenuItem* i = m->items; i != nullptr; i = i->next) {
        if (i->helpCtx != 0) out.push_back(i->helpCtx);
        if (i->subMenu != nullptr) walk(i->subMenu);
      }
    };
    walk(menu->menu);
  }
  if (auto* g = dynamic_cast<TGroup*>(v))
    for (TView* sub : g->Subviews()) CollectContexts(sub, out);
}

TEST(HelpFileTest, EveryContextOfTheProgramHasATopicAndEveryReferenceResolves) {
  testing::ShellHome home;
  const std::string bytes = testing::GetFile(std::string(VELMORA_BUILD_DIR) + "/velmora.hlp");
  HelpFileData data;
  ASSERT_TRUE(DecodeHelpFile(bytes, data));
  std::vector<uint16_t> contexts;
  for (const HelpContextInfo& c : kHelpContexts) contexts.push_back(c.context);
  for (int n = 0; n < kDialogCount; ++n) {
    std::unique_ptr<TObject> obj(LoadDialog(n));
    CollectContexts(dynamic_cast<TView*>(obj.get()), contexts);
  }
  for (uint16_t c : contexts) EXPECT_TRUE(ReadHelpTopic(bytes, data, c).has_value()) << c;
  for (const HelpIndexEntry& e : data.index) {
    std::optional<HelpTopicData> t = DecodeHelpTopic(bytes, static_cast<size_t>(e.position));
    ASSERT_TRUE(t.has_value()) << e.context;
    for (const HelpCrossRef& r : t->refs) {
      if (r.ref < kHelpNoFollow) {
        EXPECT_TRUE(ReadHelpTopic(bytes, data, r.ref).has_value()) << e.context << "->" << r.ref;
      }
    }
  }
}

HelpTopicData Topic(std::vector<HelpParagraph> ps, std::vector<HelpCrossRef> refs = {}) {
  return HelpTopicData{std::move(ps), std::move(refs)};
}

TEST(HelpFileTest, TopicsAreLaidOutForTheWidth) {
  const std::string text = "Velmora reads and writes the mail of a FidoNet node or point, fast.\r";
  HelpTopicData t = Topic({{text, true}, {" keep   as is\r", false}, {"\r", false}},
                          {{7, 56, 5}});  // "point"
  HelpLayout wide = LayoutHelpTopic(t, 70);
  EXPECT_EQ(wide.lines, (std::vector<std::string>{text.substr(0, text.size() - 1), " keep   as is", ""}));
  EXPECT_EQ(wide.refPlaces[0].line, 0);
  EXPECT_EQ(wide.refPlaces[0].column, 55);
  HelpLayout narrow = LayoutHelpTopic(t, 20);
  EXPECT_EQ(narrow.lines, (std::vector<std::string>{"Velmora reads and ", "writes the mail of ", "a FidoNet node or ",
                                                     "point, fast.", " keep   as is", ""}));
  EXPECT_EQ(narrow.refPlaces[0].line, 3);
  EXPECT_EQ(narrow.refPlaces[0].column, 0);
  // A width below 1 still advances: one character a line (the closing CR one of its own).
  EXPECT_EQ(LayoutHelpTopic(Topic({{"ab c\r", true}}), 0).lines, (std::vector<std::string>{"a", "b", " ", "c", ""}));
}

TEST(HelpFileTest, OnlyExactContextsAndSoundFilesGiveTheirTopics) {
  std::vector<std::pair<uint32_t, HelpTopicData>> topics = {{10, Topic({{"ten\r", false}})},
                                                             {30, Topic({{"thirty\r", false}}, {{10, 1, 6}, {10, 5, 9}})}};
  const std::string bytes = BuildHelpFile(topics);
  HelpFile file = HelpFile::FromBytes(bytes);
  EXPECT_EQ(file.GetTopic(10).paragraphs[0].text, "ten\r");
  // 20 is not stored: no help, never the topic of 30.
  EXPECT_EQ(file.GetTopic(20).paragraphs[0].text, NoHelpTopic().paragraphs[0].text);
  // The reference outside the text (5 + 9 > 7) is dropped.
  EXPECT_EQ(file.GetTopic(30).refs.size(), 1u);
  // Damage anywhere gives the no-help topic, never a crash or a huge allocation.
  std::vector<std::string> damaged = {"", "FBH", "XXXX" + bytes.substr(4), bytes.substr(0, bytes.size() - 3)};
  std::string bigIndex = bytes;
  bigIndex[bigIndex.size() - 20] = '\xFF';  // Size of the index
  bigIndex[bigIndex.size() - 19] = '\xFF';
  damaged.push_back(bigIndex);
  std::string bigCount = bytes;
  bigCount[16] = '\xFF';  // the first topic's paragraph count
  bigCount[19] = '\x7F';
  damaged.push_back(bigCount);
  for (size_t cut = 0; cut < bytes.size(); cut += 3) damaged.push_back(bytes.substr(0, cut));
  for (const std::string& d : damaged) {
    HelpFile f = HelpFile::FromBytes(d);
    HelpTopicData t = f.GetTopic(10);
    EXPECT_TRUE(t.paragraphs.size() == 1) << d.size();
  }
  HelpFile bad = HelpFile::FromBytes(bigCount);
  EXPECT_EQ(bad.GetTopic(10).paragraphs[0].text, NoHelpTopic().paragraphs[0].text);
}

// A chain of topics 100, 101, ... each with one reference to the next, and one to FFF0h.
std::string ChainFile(int n) {
  std::vector<std::pair<uint32_t, HelpTopicData>> topics;
  for (int i = 0; i < n; ++i) {
    const std::string text = "Go next and stop\r";
    topics.push_back({static_cast<uint32_t>(100 + i),
                      Topic({{text, true}}, {{static_cast<uint32_t>(101 + i), 4, 4}, {0xFFF0, 13, 4}})});
  }
  return BuildHelpFile(topics);
}

TEST(HelpViewerTest, TabFollowsAndAltF1GoesBackThroughTwoHundredTopics) {
  testing::ShellHome home;
  home.Open();
  HelpFile file = HelpFile::FromBytes(ChainFile(205));
  HelpWindow w(file, 100);
  HelpViewer& v = *w.viewer;
  EXPECT_EQ(v.Selected(), 1);
  v.NextRef();
  EXPECT_EQ(v.Selected(), 2);
  v.FollowRef();  // FFF0h is never followed
  EXPECT_EQ(v.CurrentContext(), 100u);
  v.NextRef();  // after the last, the first
  EXPECT_EQ(v.Selected(), 1);
  v.PrevRef();
  EXPECT_EQ(v.Selected(), 2);
  v.PrevRef();
  for (int i = 0; i < 201; ++i) v.FollowRef();
  EXPECT_EQ(v.CurrentContext(), 301u);
  EXPECT_EQ(v.HistoryCount(), kHelpHistoryMax);
  for (int i = 0; i < 199; ++i) v.GoBack();
  EXPECT_EQ(v.CurrentContext(), 102u);  // the oldest kept
  v.GoBack();
  EXPECT_EQ(v.CurrentContext(), 102u);
  EXPECT_EQ(v.TextCursor().x, 3);  // the cursor stood on the followed reference
}

TEST(HelpViewerTest, KeysOnTheHeadlessScreenAndScrollRestoredOnReturn) {
  testing::ShellHome home;
  home.Open();
  std::vector<std::pair<uint32_t, HelpTopicData>> topics;
  std::vector<HelpParagraph> ps;
  for (int i = 0; i < 40; ++i) ps.push_back({"line " + std::to_string(i) + "\r", false});
  ps.push_back({"see Other\r", false});
  const int32_t at = 40 * 8 - 10 + 5;  // "line 0\r".."line 9\r" are 7 bytes, the rest 8
  topics.push_back({1100, Topic(ps, {{1200, at, 5}})});
  topics.push_back({1200, Topic({{"The other topic.\r", false}})});
  topics.push_back({hcContents, Topic({{"Contents here.\r", false}})});
  HelpFile file = HelpFile::FromBytes(BuildHelpFile(topics));
  home.driver->PushKey(kbTab);    // the one reference, scrolled into view
  home.driver->PushKey(kbEnter);  // followed
  home.driver->PushKey(kbAltF1);  // back, at the same scroll
  home.driver->PushKey(kbEsc);
  HelpWindow w(file, 1100);
  home.driver->logScreens = true;
  EXPECT_EQ(TProgram::deskTop->ExecView(&w), cmClose);
  EXPECT_NE(home.driver->seen.find("The other topic."), std::string::npos);
  EXPECT_EQ(w.viewer->CurrentContext(), 1100u);
  EXPECT_GT(w.viewer->delta.y, 0);
  EXPECT_NE(home.driver->seen.find("see Other"), std::string::npos);
  w.viewer->HandleEvent(*std::make_unique<TEvent>(TEvent::Command(evCommand, cmDefault)));
  EXPECT_EQ(w.viewer->CurrentContext(), static_cast<uint32_t>(hcContents));
}

}  // namespace
}  // namespace velmora
