// The factory: the type letter of a base spec picks the format (either case), the rest
// of the base spec reaches SetPath, and a reference stays null whenever no usable base exists.
#include "msgbase/factory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "msgbase/basespec.h"
#include "msgbase/memory_base.h"

namespace velmora {
namespace {

// Which maker ran last, and how the next base it makes behaves.
struct MakerLog {
  BaseFormat last = BaseFormat::kUnknown;
  bool exists = true;
  MsgBaseCode open_code = kMsgBaseOk;
};
MakerLog g_log;

template <BaseFormat F>
std::unique_ptr<MsgBase> MakeLogged() {
  g_log.last = F;
  auto base = std::make_unique<MemoryBase>();
  base->SetExists(g_log.exists);
  base->SetOpenCode(g_log.open_code);
  return base;
}

std::unique_ptr<MsgBase> MakeNothing() { return nullptr; }

class FactoryTest : public ::testing::Test {
 protected:
  FactoryTest() { g_log = MakerLog(); }
  ScopedBaseMaker hudson_{BaseFormat::kHudson, MakeLogged<BaseFormat::kHudson>};
  ScopedBaseMaker jam_{BaseFormat::kJam, MakeLogged<BaseFormat::kJam>};
  ScopedBaseMaker msgdir_{BaseFormat::kMsgDir, MakeLogged<BaseFormat::kMsgDir>};
  ScopedBaseMaker squish_{BaseFormat::kSquish, MakeLogged<BaseFormat::kSquish>};
};

MemoryBase& AsMemory(std::unique_ptr<MsgBase>& base) {
  return static_cast<MemoryBase&>(*base);
}

TEST_F(FactoryTest, TypeLetterInEitherCasePicksTheFormat) {
  const struct {
    const char* spec;
    BaseFormat format;
    const char* path;
  } cases[] = {
      {"H005/fido/hudson/", BaseFormat::kHudson, "005/fido/hudson/"},
      {"h005/fido/hudson/", BaseFormat::kHudson, "005/fido/hudson/"},
      {"J/fido/jam/area", BaseFormat::kJam, "/fido/jam/area"},
      {"j/fido/jam/area", BaseFormat::kJam, "/fido/jam/area"},
      {"F/fido/netmail/", BaseFormat::kMsgDir, "/fido/netmail/"},
      {"f/fido/netmail/", BaseFormat::kMsgDir, "/fido/netmail/"},
      {"S/fido/squish/area", BaseFormat::kSquish, "/fido/squish/area"},
      {"s/fido/squish/area", BaseFormat::kSquish, "/fido/squish/area"},
      {"J", BaseFormat::kJam, ""},
  };
  for (const auto& c : cases) {
    g_log.last = BaseFormat::kUnknown;
    std::unique_ptr<MsgBase> base;
    ASSERT_TRUE(NewMsgBase(c.spec, base)) << c.spec;
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(g_log.last, c.format) << c.spec;
    EXPECT_EQ(AsMemory(base).path(), c.path) << c.spec;
    EXPECT_EQ(AsMemory(base).open_calls(), 0) << "NewMsgBase opens nothing";
    EXPECT_EQ(BaseSpecFormat(c.spec), c.format);
  }
}

TEST_F(FactoryTest, UnknownLetterGivesNoBase) {
  for (const char* spec : {"X/fido/area", "", "?", "1/fido", " J/fido"}) {
    g_log.last = BaseFormat::kUnknown;
    std::unique_ptr<MsgBase> base = std::make_unique<MemoryBase>();
    EXPECT_FALSE(NewMsgBase(spec, base)) << spec;
    EXPECT_EQ(base, nullptr) << spec;
    base = std::make_unique<MemoryBase>();
    EXPECT_FALSE(OpenMsgBase(spec, base)) << spec;
    EXPECT_EQ(base, nullptr) << spec;
    EXPECT_FALSE(OpenOrCreateMsgBase(spec, base)) << spec;
    EXPECT_EQ(base, nullptr) << spec;
    EXPECT_EQ(g_log.last, BaseFormat::kUnknown) << spec;
  }
}

TEST_F(FactoryTest, PathOfUpTo128CharactersIsTakenWholeALongerOneGivesNoBase) {
  const std::string path(128, 'p');
  std::unique_ptr<MsgBase> base;
  ASSERT_TRUE(NewMsgBase("J" + path, base));
  EXPECT_EQ(AsMemory(base).path(), path);
  // Cut to 128 the longer path would name another directory.
  EXPECT_FALSE(NewMsgBase("J" + path + "/sub", base));
  EXPECT_EQ(base, nullptr);
  base = std::make_unique<MemoryBase>();
  EXPECT_FALSE(OpenOrCreateMsgBase("J" + path + "/sub", base));
  EXPECT_EQ(base, nullptr);
}

TEST_F(FactoryTest, FailedConstructionGivesNoBase) {
  ScopedBaseMaker nothing(BaseFormat::kJam, MakeNothing);
  std::unique_ptr<MsgBase> base;
  EXPECT_FALSE(NewMsgBase("J/area", base));
  EXPECT_EQ(base, nullptr);
}

TEST_F(FactoryTest, OpenAndOpenOrCreate) {
  const struct {
    const char* name;
    bool create_allowed;
    bool exists;
    MsgBaseCode open_code;
    bool ok;
    int creates;
  } cases[] = {
      {"open: present base", false, true, kMsgBaseOk, true, 0},
      {"open: missing base is not created", false, false, kMsgBaseOk, true, 0},
      {"open: a failed Open disposes the base", false, true, 2, false, 0},
      {"open or create: present base", true, true, kMsgBaseOk, true, 0},
      {"open or create: missing base is created, then opened", true, false, kMsgBaseOk,
       true, 1},
      {"open or create: a failed Open after Create disposes", true, false, 5, false, 1},
  };
  for (const auto& c : cases) {
    g_log.exists = c.exists;
    g_log.open_code = c.open_code;
    std::unique_ptr<MsgBase> base;
    const bool ok = c.create_allowed ? OpenOrCreateMsgBase("S/area", base)
                                     : OpenMsgBase("S/area", base);
    EXPECT_EQ(ok, c.ok) << c.name;
    EXPECT_EQ(base != nullptr, c.ok) << c.name;
    if (base) {
      EXPECT_EQ(AsMemory(base).create_calls(), c.creates) << c.name;
      EXPECT_EQ(AsMemory(base).open_calls(), 1) << c.name;
    }
  }
}

TEST_F(FactoryTest, CloseAndDispose) {
  std::unique_ptr<MsgBase> base;
  EXPECT_FALSE(CloseMsgBase(base));
  DisposeMsgBase(base);
  EXPECT_EQ(base, nullptr);
  ASSERT_TRUE(OpenMsgBase("F/netmail", base));
  EXPECT_TRUE(CloseMsgBase(base));
  EXPECT_EQ(base, nullptr);
}

TEST(BaseSpec, MadeFromAreaBaseType) {
  const struct {
    uint8_t type;
    const char* want;
  } cases[] = {
      {1, "F/fido/area"}, {2, "S/fido/area"}, {3, "J/fido/area"},
      {31, "H001/fido/area"}, {35, "H005/fido/area"}, {230, "H200/fido/area"},
      {0, ""}, {4, ""}, {30, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(MakeBaseSpec(c.type, "/fido/area"), c.want) << +c.type;
}

}  // namespace
}  // namespace velmora
