// The dialog file's layout written byte for byte, and the 64 KiB limit of its positions.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ui/dialog_file_format.h"
#include "tv/base/stream.h"
#include "tv/dialog_registry.h"
#include "tv/statictext.h"

namespace velmora {
namespace {

// A registered object with a known stored form: a collection of no items.
class Empty : public TObject {
 public:
  uint32_t StreamType() const override { return 50; }  // TCollection
  void Store(TStream& s) const override {
    s.Write32(0);  // count
    s.Write32(0);  // limit
    s.Write32(0);  // delta
  }
};

TEST(DialogFileFormat, CountThenPositionsThenTheStoredObjects) {
  RegisterDialogTypes();
  Empty a, b;
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(WriteDialogFile({&a, nullptr, &b}, &bytes, &error)) << error;
  const std::vector<uint8_t> want = {
      3, 0,                       // three objects
      8, 0, 24, 0, 28, 0,         // at 8, 24 and 28
      50, 0, 0, 0, 0, 0, 0, 0,    // object 0: type 50, count 0
      0, 0, 0, 0, 0, 0, 0, 0,     //   limit 0, delta 0
      0, 0, 0, 0,                 // object 1: none (type 0)
      50, 0, 0, 0, 0, 0, 0, 0,    // object 2
      0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(bytes, want);
}

TEST(DialogFileFormat, RefusesAFileBeyondSixteenBitPositionsAndUnstorableObjects) {
  RegisterDialogTypes();
  std::vector<std::unique_ptr<TStaticText>> texts;
  std::vector<const TObject*> objects;
  for (int i = 0; i < 300; ++i) {  // about 300 bytes each
    texts.push_back(std::make_unique<TStaticText>(TRect(0, 0, 10, 1), std::string(250, 'x')));
    objects.push_back(texts.back().get());
  }
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_FALSE(WriteDialogFile(objects, &bytes, &error));
  EXPECT_NE(error.find("64 KiB"), std::string::npos) << error;
  objects.resize(150);
  EXPECT_TRUE(WriteDialogFile(objects, &bytes, &error)) << error;
  EXPECT_LE(bytes.size(), kMaxDialogFileSize);

  TObject unregistered;  // type 0: not streamable
  EXPECT_FALSE(WriteDialogFile({&unregistered}, &bytes, &error));
  EXPECT_NE(error.find("cannot be stored"), std::string::npos) << error;
}

}  // namespace
}  // namespace velmora
