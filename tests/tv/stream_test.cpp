// The stored layout of objects, strings and collections, checked against bytes written
// out by hand from the layout; damaged data; the file and memory streams; peer references.
#include "tv/base/stream.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "platform/fault_io.h"
#include "tv/base/collection.h"
#include "tv/stream_testutil.h"

namespace velmora {
namespace {

using testing::Bytes;
using testing::Cat;
using testing::NamedNode;
using testing::ScratchDir;
using testing::Text;

// Objects go out through Put, which writes a four-byte type number ahead of the data from the
// object's own Store, and come back through Get, which picks the Build function registered for
// that number. That is why SetUp registers the types before each test, and why the fixture for
// peer references adds its own two on top. Most cases run on a byte vector in memory, so damaged
// input is just another literal. The file cases make the same calls on scratch directories and
// with injected faults. A failure shows in the stream's status and info code.
class StreamTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::RegisterTestTypes(); }
};

// An unsorted collection of owned strings (the library's classes are sorted or hold objects).
class PlainStrings : public TCollection {
 public:
  PlainStrings(int32_t limit, int32_t delta) : TCollection(limit, delta, ItemKind::kStrings) {}
  // GetItem and PutItem must mirror each other: a length byte, then the text. No type number is
  // involved, as this class goes through Store and Load directly, not through Put and Get.
  Item GetItem(TStream& s) override { return NewStr(s.ReadStr()); }
  void PutItem(TStream& s, Item item) const override { s.WriteStr(StrItem(item)); }
};

// Calls Store directly, so the result lacks the type number that Put would write in front.
std::vector<uint8_t> Stored(const TObject& obj) {
  TMemoryStream s;
  obj.Store(s);
  EXPECT_EQ(s.Status(), stOk);
  return s.Bytes();
}

TEST_F(StreamTest, CollectionOfStringsMatchesHandBytes) {
  PlainStrings c(4, 2);
  c.Insert(NewStr("one"));
  c.Insert(NewStr(""));
  c.Insert(NewStr("three"));
  auto want = Cat({Bytes({3, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0}),  // Count 3, Limit 4, Delta 2
                   Bytes({3}), Text("one"), Bytes({0}), Bytes({5}), Text("three")});
  EXPECT_EQ(Stored(c), want);

  TMemoryStream in(want);
  // Starts with limit and delta 0, so the 4 and 2 expected below can only come from the loaded
  // header.
  PlainStrings back(0, 0);
  back.Load(in);
  ASSERT_EQ(in.Status(), stOk);
  ASSERT_EQ(back.Count(), 3);
  EXPECT_EQ(StrItem(back.At(0)), "one");
  EXPECT_EQ(StrItem(back.At(1)), "");
  EXPECT_NE(back.At(1), nullptr);  // an empty text is still its own item
  EXPECT_EQ(StrItem(back.At(2)), "three");
  EXPECT_EQ(back.Limit(), 4);
  EXPECT_EQ(back.Delta(), 2);
}

TEST_F(StreamTest, SortedStringCollectionIsType51WithDuplicatesByte) {
  TStringCollection c(10, 5);
  c.Insert(NewStr("beta"));
  c.Insert(NewStr("alpha"));
  c.Insert(NewStr(""));
  TMemoryStream out;
  out.Put(&c);
  // The items are expected in sorted order, not in the order of insertion, so the empty string
  // leads as a lone zero length byte.
  auto want = Cat({Bytes({0x33, 0, 0, 0}),                                    // type 51
                   Bytes({3, 0, 0, 0, 10, 0, 0, 0, 5, 0, 0, 0}),             // 3, 10, 5
                   Bytes({0}), Bytes({5}), Text("alpha"), Bytes({4}), Text("beta"),
                   Bytes({0})});                                             // Duplicates
  EXPECT_EQ(out.Bytes(), want);

  // Duplicates 1, and items out of order in the file: loading keeps the file order.
  auto file = Cat({Bytes({0x33, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0}), Bytes({1}),
                   Text("z"), Bytes({1}), Text("a"), Bytes({1})});
  // The header reads count 2, limit 2, delta 0; after the two strings the last byte sets
  // Duplicates.
  TMemoryStream in(file);
  std::unique_ptr<TStringCollection> back(in.Get<TStringCollection>());
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(in.Status(), stOk);
  ASSERT_EQ(back->Count(), 2);
  EXPECT_EQ(StrItem(back->At(0)), "z");
  EXPECT_EQ(StrItem(back->At(1)), "a");
  EXPECT_TRUE(back->Duplicates);
  EXPECT_EQ(back->Delta(), 0);
  // The position must be at the very end, which shows that the trailing Duplicates byte was
  // consumed too.
  EXPECT_EQ(in.GetPos(), static_cast<int64_t>(file.size()));
}

TEST_F(StreamTest, NestedAndNilObjectsMatchHandBytes) {
  NamedNode outer("x", new NamedNode("y"));
  TCollection list(2, 0);
  list.Insert(new NamedNode("a"));
  list.Insert(nullptr);
  TMemoryStream out;
  out.Put(&outer);
  out.Put(nullptr);
  out.Put(&list);
  // Type 1000 is 0x3E8, hence E8 03 00 00; the 1 after it is the length of the name. A nil object
  // is type number 0 with nothing behind it, both at the top level and inside an object.
  auto want = Cat({Bytes({0xE8, 3, 0, 0, 1}), Text("x"),       // NamedNode "x"
                   Bytes({0xE8, 3, 0, 0, 1}), Text("y"),       //   child NamedNode "y"
                   Bytes({0, 0, 0, 0}),                        //     no child
                   Bytes({0, 0, 0, 0}),                        // nil object
                   Bytes({50, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0}),  // TCollection
                   Bytes({0xE8, 3, 0, 0, 1}), Text("a"), Bytes({0, 0, 0, 0}),
                   Bytes({0, 0, 0, 0})});                      // nil item
  EXPECT_EQ(out.Bytes(), want);

  TMemoryStream in(want);
  std::unique_ptr<NamedNode> a(in.Get<NamedNode>());
  // A stored nil also comes back as null, so a null result alone is no sign of failure; the status
  // checked below tells the two apart.
  std::unique_ptr<TObject> nil(in.Get());
  std::unique_ptr<TCollection> c(in.Get<TCollection>());
  ASSERT_EQ(in.Status(), stOk);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->name, "x");
  auto* child = dynamic_cast<NamedNode*>(a->child.get());
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->name, "y");
  EXPECT_EQ(child->child, nullptr);
  EXPECT_EQ(nil, nullptr);
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->Count(), 2);
  EXPECT_EQ(static_cast<NamedNode*>(c->At(0))->name, "a");
  EXPECT_EQ(c->At(1), nullptr);
}

TEST_F(StreamTest, NumbersAreLittleEndianAndLongStringsAreCut) {
  TMemoryStream s;
  s.Write8(0xAB);
  s.Write16(0x1234);
  s.Write32(0x89ABCDEF);
  s.WriteI32(-2);
  s.WriteStr(std::string(300, 'q'));
  auto b = s.Bytes();
  // The 300 characters are cut to 255, the most a one-byte length can state, so the string takes 1
  // + 255 bytes after the 11 bytes of numbers.
  ASSERT_EQ(b.size(), 1u + 2 + 4 + 4 + 1 + 255);
  EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 12),
            Bytes({0xAB, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89, 0xFE, 0xFF, 0xFF, 0xFF, 255}));
  s.Seek(0);
  EXPECT_EQ(s.Read8(), 0xAB);
  EXPECT_EQ(s.Read16(), 0x1234);
  EXPECT_EQ(s.Read32(), 0x89ABCDEFu);
  EXPECT_EQ(s.ReadI32(), -2);
  EXPECT_EQ(s.ReadStr(), std::string(255, 'q'));
  EXPECT_EQ(s.Status(), stOk);
}

// Every stored form above, cut at every length, fails cleanly: no object, an error
// status, nothing leaked or read out of bounds (the sanitizers watch).
TEST_F(StreamTest, TruncatedStreamsFailCleanly) {
  TStringCollection strings(4, 4);
  strings.Insert(NewStr("alpha"));
  strings.Insert(NewStr("beta"));
  TCollection objects(4, 4);
  objects.Insert(new NamedNode("n", new NamedNode("m")));
  objects.Insert(nullptr);
  // One collection holds plain strings, the other typed objects with a nested child and a nil, so
  // the cuts fall into both kinds of item.
  for (const TObject* obj : {static_cast<const TObject*>(&strings),
                             static_cast<const TObject*>(&objects)}) {
    TMemoryStream full;
    full.Put(obj);
    const auto& bytes = full.Bytes();
    // Runs over each proper prefix but the empty one. Cuts of 1 to 3 bytes already split the type
    // number itself.
    for (size_t cut = 1; cut < bytes.size(); ++cut) {
      TMemoryStream in(std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut));
      std::unique_ptr<TObject> got(in.Get());
      EXPECT_EQ(got, nullptr) << "cut at " << cut;
      EXPECT_EQ(in.Status(), stReadError) << "cut at " << cut;
    }
  }
}

TEST_F(StreamTest, CorruptCountsAndNumbersAreErrors) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int status;
    int32_t info;
  };
  // Behind type 51 come count, limit and delta. The huge count has an equally huge limit, so
  // comparing the two cannot catch it. Count 9 with two bytes left is impossible because even an
  // empty string needs its length byte. A string claiming 200 bytes passes the count check and
  // fails later, as a read past the end. For an unknown type the info is the number itself: 0x3039
  // is 12345.
  const Case cases[] = {
      {"huge count", Bytes({51, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}),
       stReadError, kStreamInfoInvalidData},
      {"negative count", Bytes({51, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 4, 0, 0, 0, 0, 0, 0, 0}),
       stReadError, kStreamInfoInvalidData},
      {"count above limit", Bytes({51, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
       stReadError, kStreamInfoInvalidData},
      {"huge limit", Bytes({51, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0, 0}),
       stReadError, kStreamInfoInvalidData},
      {"count beyond the data", Bytes({51, 0, 0, 0, 9, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
       stReadError, kStreamInfoInvalidData},
      {"string beyond the data", Bytes({51, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 200, 'a'}),
       stReadError, kStreamInfoReadPastEnd},
      {"unknown type", Bytes({0x39, 0x30, 0, 0, 1, 2, 3}), stGetError, 12345},
      {"empty stream", {}, stReadError, kStreamInfoReadPastEnd},
  };
  for (const Case& c : cases) {
    TMemoryStream in(c.bytes);
    std::unique_ptr<TObject> got(in.Get());
    EXPECT_EQ(got, nullptr) << c.what;
    EXPECT_EQ(in.Status(), c.status) << c.what;
    EXPECT_EQ(in.ErrorInfo(), c.info) << c.what;
    // After an error every read yields zeros.
    EXPECT_EQ(in.Read32(), 0u) << c.what;
    EXPECT_EQ(in.ReadStr(), "") << c.what;
  }
}

TEST_F(StreamTest, WrongClassAndDeepNestingAreRefused) {
  TMemoryStream s;
  NamedNode n("x");
  s.Put(&n);
  s.Seek(0);
  // The stream holds a NamedNode while the caller asks for a TStringCollection; the mismatch
  // yields null and an error, not a badly typed pointer.
  EXPECT_EQ(s.Get<TStringCollection>(), nullptr);
  EXPECT_EQ(s.Status(), stGetError);

  // A chain nested far deeper than any real file: refused without exhausting the stack.
  std::vector<uint8_t> deep;
  // Each round appends five bytes, type 1000 and an empty name, so the next node is read as the
  // child of the one before. Loading recurses once per node through NamedNode::Build.
  for (int i = 0; i < 10000; ++i) {
    auto node = Cat({Bytes({0xE8, 3, 0, 0, 0})});
    deep.insert(deep.end(), node.begin(), node.end());
  }
  TMemoryStream in(deep);
  std::unique_ptr<TObject> got(in.Get());
  EXPECT_EQ(got, nullptr);
  EXPECT_EQ(in.Status(), stReadError);
  // The data would also run out at the end of the chain, so the info code is what proves that the
  // depth limit stopped the load.
  EXPECT_EQ(in.ErrorInfo(), kStreamInfoTooDeep);
}

TEST_F(StreamTest, PutRefusesUnregisteredTypes) {
  // One object has a number that was never registered, the other keeps the default StreamType of
  // TObject. Both must be refused.
  class Unregistered : public TObject {
   public:
    uint32_t StreamType() const override { return 4242; }
  } u;
  TObject plain;
  for (const TObject* obj : {static_cast<const TObject*>(&u), static_cast<const TObject*>(&plain)}) {
    TMemoryStream s;
    s.Put(obj);
    EXPECT_EQ(s.Status(), stPutError);
    // Nothing may be written on refusal, not even the type number, or a reader would find a number
    // without usable data.
    EXPECT_TRUE(s.Bytes().empty());
  }
}

// A number may be registered again only with the same Build function, which lets SetUp run before
// each test. Zero is refused because it marks a nil object in the stream.
TEST_F(StreamTest, RegistryRefusesTakenNumbersAndZero) {
  auto other = [](TStream&) -> TObject* { return nullptr; };
  EXPECT_TRUE(RegisterType(NamedNode::kType, "NamedNode", &NamedNode::Build));  // again: fine
  // The plus sign turns the captureless lambda into a plain function pointer.
  EXPECT_FALSE(RegisterType(NamedNode::kType, "Other", +other));
  EXPECT_FALSE(RegisterType(kStreamTStringCollection, "Other", +other));
  EXPECT_FALSE(RegisterType(0, "Zero", +other));
  ASSERT_NE(FindStreamType(NamedNode::kType), nullptr);
  // The refused attempts above must have left the first registration in place.
  EXPECT_EQ(FindStreamType(NamedNode::kType)->load, &NamedNode::Build);
  EXPECT_EQ(FindStreamType(9999), nullptr);
}

TEST_F(StreamTest, RandomGarbageNeverCrashes) {
  // The fixed seed repeats the same inputs on each run, so a failing round can be reproduced.
  std::mt19937 rng(12345);
  const uint32_t types[] = {0, 50, 51, 52, NamedNode::kType, 77};
  for (int round = 0; round < 2000; ++round) {
    std::vector<uint8_t> bytes(4 + rng() % 64);
    // About three bytes in four are below 8. Counts and lengths are then often small enough to get
    // past the first checks and reach the deeper loading code.
    for (auto& b : bytes) b = static_cast<uint8_t>(rng() % 4 == 0 ? rng() : rng() % 8);
    uint32_t type = types[rng() % std::size(types)];
    // Overwrites the first four bytes with a chosen type number, low byte first; purely random
    // numbers would nearly always end at the type lookup.
    for (int i = 0; i < 4; ++i) bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(type >> (8 * i));
    TMemoryStream in(bytes);
    std::unique_ptr<TObject> got(in.Get());
    // Null with status stOk is allowed, since type 0 is a valid nil, so only the failing case is
    // checked.
    if (in.Status() != stOk) {
      EXPECT_EQ(got, nullptr);
    }
  }
}

// ---- Streams on files and memory -----------------------------------------------------

// The same operations through buffers of several sizes give the same bytes as memory.
TEST_F(StreamTest, BufferedFileMatchesMemoryForEveryBufferSize) {
  ScratchDir dir;
  // Buffers of 1, 3 and 7 bytes are smaller than the 12-byte string, so a single write spans
  // several of them, while 4096 holds the whole file.
  for (size_t buf : {0u, 1u, 3u, 7u, 4096u}) {
    std::string path = dir.Path("data" + std::to_string(buf));
    TMemoryStream mem;
    {
      TBufStream file(path, stCreate, buf);
      ASSERT_EQ(file.Status(), stOk);
      for (TStream* s : {static_cast<TStream*>(&file), static_cast<TStream*>(&mem)}) {
        s->WriteStr("hello world");
        s->Write32(0x01020304);
        s->Seek(3);
        s->Write16(0xBEEF);      // overwrite inside what was written
        s->Seek(20);
        s->Write8(7);            // past the end: the gap reads as zeros
        s->Seek(1);
        // The string fills bytes 0 to 11 and the number 12 to 15. Writing 0xBEEF at 3 replaces
        // both letters l with EF BE, so four bytes from position 1 read h, e, EF, BE.
        EXPECT_EQ(s->ReadBytes(4), "he\xEF\xBE") << buf;
        EXPECT_EQ(s->GetSize(), 21) << buf;
        // Truncate cuts at the current position: 18 keeps the 16 written bytes and two zeros of
        // the gap, and drops the 7 at position 20.
        s->Seek(18);
        s->Truncate();
        EXPECT_EQ(s->GetSize(), 18) << buf;
        EXPECT_EQ(s->Status(), stOk) << buf;
      }
    }
    // The block above had to end first, so that the writing stream is gone and its buffered bytes
    // are in the file before it is opened again.
    TBufStream again(path, stOpenRead, buf);
    std::string all = again.ReadBytes(18);
    EXPECT_EQ(std::vector<uint8_t>(all.begin(), all.end()), mem.Bytes()) << buf;
    EXPECT_EQ(again.Read8(), 0);
    EXPECT_EQ(again.Status(), stReadError) << buf;
    EXPECT_EQ(again.ErrorInfo(), kStreamInfoReadPastEnd) << buf;
  }
}

TEST_F(StreamTest, FileOpenModesAndErrors) {
  ScratchDir dir;
  std::string path = dir.Path("f.bin");
  {
    // Must run before the stCreate block below, while the file does not exist yet.
    TBufStream missing(path, stOpenRead);
    EXPECT_EQ(missing.Status(), stInitError);
    EXPECT_EQ(missing.ErrorInfo(), 2);  // file not found
    EXPECT_EQ(missing.Read32(), 0u);
  }
  {
    TBufStream nodir(dir.Path("no/such/f.bin"), stCreate);
    EXPECT_EQ(nodir.Status(), stInitError);
    EXPECT_EQ(nodir.ErrorInfo(), 3);  // path not found
  }
  {
    TBufStream bad(path, 0x1234);
    EXPECT_EQ(bad.Status(), stInitError);
    EXPECT_EQ(bad.ErrorInfo(), kStreamInfoInvalidAccess);
  }
  {
    TBufStream create(path, stCreate);
    create.WriteStr("abc");
  }
  {
    TBufStream ro(path, 0x3D40);  // read-only, deny none
    ASSERT_EQ(ro.Status(), stOk);
    EXPECT_EQ(ro.ReadStr(), "abc");
    ro.Seek(0);
    ro.Write8(1);
    // Write8 may only fill the buffer, so the error is checked after the flush that really tries
    // to write.
    ro.Flush();
    EXPECT_EQ(ro.Status(), stWriteError);
    EXPECT_EQ(ro.ErrorInfo(), 6);  // the descriptor is not open for writing
  }
  {
    TBufStream rw(path, stOpen);
    // Opening with stOpen keeps the contents; moving to the end makes the next string follow "abc"
    // instead of replacing it.
    rw.Seek(rw.GetSize());
    rw.WriteStr("de");
  }
  TBufStream check(path, stOpenRead);
  EXPECT_EQ(check.ReadStr(), "abc");
  EXPECT_EQ(check.ReadStr(), "de");
  EXPECT_EQ(check.Remaining(), 0);
  EXPECT_EQ(check.Status(), stOk);
}

// Failed transfers of the file door set the stream's error with the DOS code; the
// failure of a buffered write shows at the flush that sends it.
TEST_F(StreamTest, FailingTransfersSetTheError) {
  ScratchDir dir;
  std::string path = dir.Path("faults");
  {
    TBufStream s(path, stCreate);
    s.WriteStr("0123456789");
  }
  struct Case {
    const char* what;
    IoOp op;
    int err;
    int status;
    int32_t info;
  };
  const Case cases[] = {
      {"open", IoOp::kOpen, EACCES, stInitError, kDosAccessDenied},
      {"read", IoOp::kRead, EIO, stReadError, kDosGeneralFailure},
      {"write", IoOp::kWrite, ENOSPC, stWriteError, kDosDiskFull},
      {"truncate", IoOp::kTruncate, EPERM, stWriteError, kDosAccessDenied},
  };
  for (const Case& c : cases) {
    FaultInjectingIo faulty;
    // Declared after the faulty door and before the stream. Destruction runs in reverse, so the
    // stream closes while the door it uses still exists.
    ScopedFileIo use(faulty);
    faulty.FailCalls(c.op, 1, -1, c.err);
    // Each case runs the same open, read, write and truncate, with one of them failing. Later
    // calls still run after the failure, so the checks also prove that the first error stays: a
    // failed read must still show as stReadError after the truncate.
    TBufStream s(path, stOpen, 4);
    (void)s.ReadStr();
    s.Seek(0);
    s.Write8(9);
    s.Flush();
    s.Truncate();
    EXPECT_EQ(s.Status(), c.status) << c.what;
    EXPECT_EQ(s.ErrorInfo(), c.info) << c.what;
  }
}

TEST_F(StreamTest, FileNamesAreFoundWhateverTheirCase) {
  ScratchDir dir;
  {
    TBufStream create(dir.Path("Velmora.LNG"), stCreate);
    create.WriteStr("x");
  }
  // Neither name matches the spelling on disk, so both depend on the search that ignores case.
  for (const char* name : {"velmora.lng", "VELMORA.LNG"}) {
    TBufStream s(dir.Path(name), stOpenRead);
    EXPECT_EQ(s.Status(), stOk) << name;
    EXPECT_EQ(s.ReadStr(), "x") << name;
  }
}

TEST_F(StreamTest, ObjectsRoundTripThroughAFile) {
  ScratchDir dir;
  std::string path = dir.Path("objects");
  {
    TStringCollection c(2, 2);
    for (const char* s : {"m", "c", "x", "a"}) c.Insert(NewStr(s));
    // The stored collection takes 25 bytes: 4 for the type, 12 for the header, 8 for the strings
    // and 1 for Duplicates. That is more than the buffer of 16, so saving and loading both cross a
    // buffer boundary.
    TBufStream out(path, stCreate, 16);
    out.Put(&c);
    ASSERT_EQ(out.Status(), stOk);
  }
  TBufStream in(path, stOpenRead, 16);
  std::unique_ptr<TStringCollection> c(in.Get<TStringCollection>());
  ASSERT_NE(c, nullptr);
  std::string joined;
  c->ForEach([&](void* item) { joined += StrItem(item); });
  EXPECT_EQ(joined, "acmx");
  EXPECT_EQ(c->Limit(), 4);  // grew by Delta 2 from 2
}

// ---- Peer references -------------------------------------------------------------------

// A member that points at a sibling.
class Linked : public TObject {
 public:
  static constexpr uint32_t kType = 1001;
  uint32_t StreamType() const override { return kType; }
  void Store(TStream& s) const override { s.PutPeerRef(link); }
  static TObject* Build(TStream& s) {
    auto* l = new Linked;
    // The sibling may not be loaded yet, so the field is handed over by reference and is filled in
    // when the group resolves.
    s.GetPeerRef(l->link);
    return l;
  }
  // Not owned: the group's members vector owns the siblings.
  Linked* link = nullptr;
};

// A group of members; Store and Build as a views group does it.
class Group : public TObject, public PeerIndex {
 public:
  static constexpr uint32_t kType = 1002;
  uint32_t StreamType() const override { return kType; }
  // Indexes start at 1, which leaves 0 free to mean no peer. PeerAt is the inverse and gives null
  // for 0 and for an index past the last member.
  uint32_t IndexOfPeer(const TObject* peer) const override {
    for (size_t i = 0; i < members.size(); ++i)
      if (members[i].get() == peer) return static_cast<uint32_t>(i + 1);
    return 0;
  }
  TObject* PeerAt(uint32_t index) const override {
    return index >= 1 && index <= members.size() ? members[index - 1].get() : nullptr;
  }
  void Store(TStream& s) const override {
    // The scope must be open before the members are stored, because their PutPeerRef calls need
    // this group to turn pointers into indexes.
    PeerScope scope(s, *this);
    s.Write32(static_cast<uint32_t>(members.size()));
    for (const auto& m : members) s.Put(m.get());
  }
  static TObject* Build(TStream& s) {
    auto g = std::make_unique<Group>();
    PeerScope scope(s, *g);
    uint32_t n = s.Read32();
    // Each member takes at least the four bytes of a type number, so a count the remaining data
    // cannot hold is refused before the loop. The group is returned even then; the stream's status
    // makes Get discard it.
    if (!s.CheckCount(n, 4)) return g.release();
    // Stops at the first failed member, so a bad stream does not go on adding null entries.
    for (uint32_t i = 0; i < n && s.ok(); ++i) g->members.emplace_back(s.Get());
    // Has to follow the loop: a reference may name a later sibling, which exists only once all
    // members are loaded.
    scope.Resolve();
    return g.release();
  }
  std::vector<std::unique_ptr<TObject>> members;
};

class PeerRefTest : public StreamTest {
 protected:
  void SetUp() override {
    StreamTest::SetUp();
    ASSERT_TRUE(RegisterType(Linked::kType, "Linked", &Linked::Build));
    ASSERT_TRUE(RegisterType(Group::kType, "Group", &Group::Build));
  }
};

TEST_F(PeerRefTest, MembersPointAtEarlierAndLaterSiblings) {
  Group g;
  for (int i = 0; i < 3; ++i) g.members.emplace_back(new Linked);
  auto* a = static_cast<Linked*>(g.members[0].get());
  auto* b = static_cast<Linked*>(g.members[1].get());
  a->link = static_cast<Linked*>(g.members[2].get());  // a later sibling
  b->link = a;                                         // an earlier one; the third: none
  TMemoryStream s;
  s.Put(&g);
  auto member = [](int ref) { return Bytes({0xE9, 3, 0, 0, ref, 0, 0, 0}); };
  // The first member links to the third and stores 3, the second links to the first and stores 1,
  // the last has no link and stores 0.
  EXPECT_EQ(s.Bytes(), Cat({Bytes({0xEA, 3, 0, 0, 3, 0, 0, 0}), member(3), member(1), member(0)}));

  s.Seek(0);
  std::unique_ptr<Group> back(s.Get<Group>());
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(s.Status(), stOk);
  auto at = [&](int i) { return static_cast<Linked*>(back->members[static_cast<size_t>(i)].get()); };
  // The links must lead to members of the loaded group, not to the objects that were stored.
  EXPECT_EQ(at(0)->link, at(2));
  EXPECT_EQ(at(1)->link, at(0));
  EXPECT_EQ(at(2)->link, nullptr);
}

TEST_F(PeerRefTest, BadReferencesAreCorruptDataAndOutsideAGroupNothing) {
  // Index 5 in a group of two.
  TMemoryStream bad(Bytes({0xEA, 3, 0, 0, 2, 0, 0, 0, 0xE9, 3, 0, 0, 5, 0, 0, 0,
                           0xE9, 3, 0, 0, 0, 0, 0, 0}));
  std::unique_ptr<TObject> g(bad.Get());
  EXPECT_EQ(g, nullptr);
  EXPECT_EQ(bad.Status(), stReadError);
  EXPECT_EQ(bad.ErrorInfo(), kStreamInfoInvalidData);

  // A reference to a member of the wrong class (the member is a NamedNode).
  TMemoryStream wrong(Cat({Bytes({0xEA, 3, 0, 0, 2, 0, 0, 0, 0xE9, 3, 0, 0, 2, 0, 0, 0}),
                           Bytes({0xE8, 3, 0, 0, 0, 0, 0, 0, 0})}));
  // Index 2 is within the group, so only the class can be at fault: the link is a Linked pointer
  // and that member is a NamedNode.
  std::unique_ptr<TObject> w(wrong.Get());
  EXPECT_EQ(w, nullptr);
  EXPECT_EQ(wrong.Status(), stReadError);

  // A member whose load fails after it asked for a peer: nothing is patched.
  TMemoryStream cut(Bytes({0xEA, 3, 0, 0, 2, 0, 0, 0, 0xE9, 3, 0, 0, 2, 0, 0, 0, 0xE9, 3}));
  // The data ends two bytes into the second member's type number, after the first member has asked
  // for index 2.
  std::unique_ptr<TObject> c(cut.Get());
  EXPECT_EQ(c, nullptr);
  EXPECT_EQ(cut.Status(), stReadError);

  // Without a group a reference is written as 0 and read as none.
  Linked lone;
  // The object even points at itself, but without a group there is nothing to number it, so 0 is
  // written.
  lone.link = &lone;
  TMemoryStream s;
  s.Put(&lone);
  EXPECT_EQ(s.Bytes(), Bytes({0xE9, 3, 0, 0, 0, 0, 0, 0}));
  TMemoryStream in(Bytes({0xE9, 3, 0, 0, 1, 0, 0, 0}));
  std::unique_ptr<Linked> l(in.Get<Linked>());
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->link, nullptr);
}

}  // namespace
}  // namespace velmora
