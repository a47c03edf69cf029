// Requesting from the sender of a message the files its text mentions (the reader's
// cmRequestFiles): the names found in the shown lines, the user's choice in a check list,
// and one netmail request per five names, written into a netmail area through a base of
// its own, so that the reader's base and message stay as they are.
//
//   std::vector<std::string> items = MentionedFileItems({"Get NODELIST.ZIP now"});
//   // {"NODELIST.ZIP  now"}: the name, a blank and the rest of the line
//   std::vector<std::string> subjects = FileRequestSubjects({"A.ZIP", "B.ZIP"});   // {"A.ZIP B.ZIP "}
//
// A name is a word around a full stop (digits, Latin and Cyrillic letters and the marks
// ! # - . / @ _ ~) shorter than 13 characters with one full stop, at most 8 characters
// before it and 1 to 3 after it; only words of digits, Latin letters and ! - . @ _ ~ are
// offered.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/fidoaddr.h"
#include "msgbase/msgbase.h"
#include "setup/area_list.h"

namespace velmora {

struct AreaContext;

// Language strings of the check list: its title and the label of its list.
inline constexpr uint8_t lngRequestFilesTitle = 73;
inline constexpr uint8_t lngRequestFilesLabel = 68;
// The names one request carries, and the name that asks for the list of files.
inline constexpr size_t kNamesPerFileRequest = 5;
inline constexpr char kFileListRequest[] = "FILES";

// The check-list items of the lines: each name found, followed by a blank and the rest
// of its line, in the order found. "FILES" is not among them.
std::vector<std::string> MentionedFileItems(const std::vector<std::string>& lines);

// The first word of an item (up to its first blank): the name it requests.
std::string RequestedName(const std::string& item);

// The subjects of the requests for `names`: five names to a subject, each name followed
// by a blank.
std::vector<std::string> FileRequestSubjects(const std::vector<std::string>& names);

// Who the requests go to and come from.
struct FileRequestParties {
  FidoAddr Orig;  // the main own address
  std::string FromName;
  FidoAddr Dest;  // the sender of the message
  std::string ToName;
};

// One request: a netmail without text whose subject lists the names, with the
// FileRequest attribute. SaveNewMsg's result.
[[nodiscard]] MsgBaseCode WriteFileRequestMsg(MsgBase& base, const FileRequestParties& parties,
                                              const std::string& subject);

struct FileRequestResult {
  std::vector<std::string> Written;  // the subjects of the requests stored
  MsgBaseCode Code = 0;              // the failed save's code, 0 when all were stored
  std::string Failed;                // the subject that could not be stored
  bool Ok() const { return Failed.empty(); }
};

// The requests for every subject in turn into `base` of the netmail area `area`, each
// counted there once stored; the first failure stops them.
FileRequestResult WriteFileRequests(MsgBase& base, AreaItem& area, const FileRequestParties& parties,
                                    const std::vector<std::string>& subjects);

// What the box after a failure says: the code and the requests that were written.
std::string FileRequestFailureText(const FileRequestResult& r);

// The reader's cmRequestFiles on the shown message of `ctx`.
void RequestMentionedFiles(AreaContext& ctx);

}  // namespace velmora
