// The nodelist engine of the run: made once at start on the nodelist directory and the
// masks of the nodelist files, it compiles the index when the files changed, then finds
// nodes by sysop name and by address and reads a node's full nodelist line.
//
//   Nodelist nl("/fido/nodelist/", {"NODELIST.*"});   // compiles when needed
//   if (nl.Open()) {
//     if (nl.FindByName("Ward Dossche", true) && nl.ReadNodeLine())
//       use(nl.Addr, nl.SysopName, nl.System, nl.Flags);
//     nl.Close();
//   }
//
// The index (nodelist_format.h) is valid when velmora.ncl lists exactly the files that
// the masks find now, each with its time stamp unchanged, and velmora.ncn and
// velmora.nca hold whole records, one address record per name record. A compile writes
// velmora.ncn and velmora.nca whole under temporary names and puts them in place, then
// writes velmora.ncl last; the old velmora.ncl is removed before anything else, so a
// compile that fails or dies part way leaves no velmora.ncl and the next start compiles
// again.
//
// After Open the object has a current record: `Current` is its position in the current
// `Order`, and ReadRecord fills `Addr`, `LineRef` and `SysopName` from it. The browser
// moves by setting `Current` and calling ReadRecord.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/fidoaddr.h"
#include "core/fileio.h"

namespace velmora {

// The orders a find leaves the object in.
inline constexpr uint8_t kNodeOrderName = 0;      // velmora.ncn directly
inline constexpr uint8_t kNodeOrderAddress = 1;   // through velmora.nca

class NodeIndexBuilder;

// One index record as the browser's rows show it.
struct NodeRow {
  FidoAddr Addr;
  uint32_t LineRef = 0;
  std::string SysopName;  // index form
};

class Nodelist {
 public:
  // Keeps the directory (a '/' is added when it has none) and the masks, in their
  // order, runs the freshness check and compiles when the index is not valid.
  Nodelist(std::string node_path, std::vector<std::string> node_lists);
  Nodelist(const Nodelist&) = delete;
  Nodelist& operator=(const Nodelist&) = delete;

  // Rebuilds the three index files and NodelistFiles; true (and IndexValid) on success.
  bool Compile();

  // Opens the index for lookups and loads record 0 of the current order; false when
  // the index is not valid, is already open, or its files cannot be opened or do not
  // hold whole records.
  [[nodiscard]] bool Open();
  void Close();

  // Searches a sysop name given first name first ("John Smith"; its last word is moved
  // to the front, underscores kept). True when found and, with `unique`, no neighbour
  // bears the same name exactly; otherwise the nearest record after the key is current.
  bool FindByName(std::string_view name, bool unique);
  // Searches an address in address order.
  bool FindByAddress(const FidoAddr& a);

  // Loads record `Current` of the current order. False, with the fields emptied, when
  // the index is not open, `Current` or the record number it leads to is out of range,
  // or the read fails.
  bool ReadRecord();
  // Record `index` of the current order without making it current (Current and the
  // fields stay as they are); nullopt when it is out of range or cannot be read.
  std::optional<NodeRow> RecordAt(int32_t index);
  // Fills the detail fields and SysopName (as written in the line) from the nodelist
  // line of the current record. False, with those fields emptied, when the file or the
  // line cannot be read.
  bool ReadNodeLine();
  // The binary search under both finds, in the current order.
  bool Search(bool unique);

  bool IndexValid() const { return index_valid_; }
  bool IsOpen() const { return is_open_; }
  int32_t RecordCount() const { return record_count_; }
  const std::string& NodePath() const { return node_path_; }
  const std::vector<std::string>& NodeLists() const { return node_lists_; }
  // The compiled nodelist files in the order of velmora.ncl; FileNo indexes it.
  const std::vector<std::string>& NodelistFiles() const { return nodelist_files_; }

  // The current record and, after ReadNodeLine, its line.
  FidoAddr Addr;
  uint32_t LineRef = 0;      // LineOffset in the low 24 bits, FileNo in the high 8
  std::string SysopName;     // index form after ReadRecord, as written after ReadNodeLine
  std::string Keyword;
  std::string System;
  std::string Location;
  std::string Phone;
  std::string Speed;
  std::string Flags;
  int32_t Current = 0;
  uint8_t Order = kNodeOrderName;
  bool Found = false;        // the last search found its key

 private:
  bool CheckFresh();
  bool ListedFilesUnchanged();
  bool MasksFindListedFiles() const;
  bool IndexFilesWhole() const;
  std::vector<std::string> FilesToCompile() const;
  bool CompileFile(const std::string& name, NodeIndexBuilder& builder,
                   std::string& ncl);
  bool WriteIndex(NodeIndexBuilder& builder, const std::string& ncl);
  int CompareKey() const;
  bool NeighbourHasSameName(int32_t pos, const std::string& name);
  void ClearRecord();
  void ClearDetails();
  bool ReadAt(FileRecord& file, int64_t offset, void* dest, size_t count);

  std::string node_path_;
  std::vector<std::string> node_lists_;
  std::vector<std::string> nodelist_files_;
  bool index_valid_ = false;
  bool is_open_ = false;
  bool has_record_ = false;  // ReadRecord loaded the fields from a record
  int32_t record_count_ = 0;
  std::string name_key_;     // the folded key of FindByName
  FidoAddr addr_key_;
  FileRecord names_;         // velmora.ncn, records of 47 bytes
  FileRecord addrs_;         // velmora.nca, records of 4 bytes
};

}  // namespace velmora
