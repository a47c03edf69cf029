// The twit filter: the lists of senders (or origin addresses), recipients and subjects
// whose messages the reader skips, read from velmora.twt in the home directory and grown
// by the reader's twit commands, which append a line to the file.
//
//   LoadTwitFile(HomeDir + "velmora.twt");
//   if (TwitFilterOn() && IsTwit(ctx.Header)) ...           // skip the message
//   AppendTwitEntry(file, TwitKind::kName, header.FromName);  // cmTwitName
#pragma once

#include <set>
#include <string>
#include <string_view>

#include "reader/msg_header_info.h"

namespace velmora {

enum class TwitKind { kName, kTo, kSubj };

// Each value upper-cased, at most once; iterated in sorted order.
struct TwitLists {
  std::set<std::string> names;
  std::set<std::string> tos;
  std::set<std::string> subjs;
  bool on = false;  // TwitFilterOn
};
TwitLists& Twits();
inline bool TwitFilterOn() { return Twits().on; }

// The file name in the home directory.
std::string TwitFileName();
// Empties the lists and reads the file (missing or unreadable: the lists stay as far as
// they were filled); the filter is on when any list holds a value.
void LoadTwitFile(const std::string& path);
// The parsing of one line of the file into the lists; other keywords are ignored.
void AddTwitLine(std::string_view line, TwitLists& lists);
bool MatchTwitEntry(std::string_view text, const std::set<std::string>& list);
bool IsTwit(const MsgHeaderInfo& header);

// The value as it may be stored: bytes below 20h dropped (one line in the file), ',' and
// ';' written as '*' (a value is one mask, not a list); empty when nothing is left but
// '*' and blanks (it would hide every message).
std::string SafeTwitValue(std::string_view value);
// Appends "TwitName "/"TwitTo "/"TwitSubj " + the safe value to the file (created when
// missing) and the value to the list; the filter is switched on. False when the value is
// refused or the file cannot be written (the list is then left as it was).
bool AppendTwitEntry(const std::string& path, TwitKind kind, std::string_view value);

}  // namespace velmora
