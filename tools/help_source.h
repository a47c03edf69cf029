// The source of velmora.hlp: UTF-8 text files of topics. ".topic Name 1100" starts the
// topic of help context 1100; the lines after it join into paragraphs wrapped to the
// window, an empty line ends a paragraph (and shows as one), a line beginning with a
// blank stays as it is; "{text:Name}" is a reference to the topic Name, "{text:#65520}"
// one to a context by number, "{{" a plain "{". This reads the files, converts them to
// CP866 and resolves the references; every fault is "file:line: what".
//
//   HelpSource src;
//   AddHelpSource("areas.txt", text, src);      // for each file
//   if (!FinishHelpSource(src)) for (auto& e : src.errors) ...;
//   std::string bytes = BuildHelpFile(std::move(src.topics));
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/help_format.h"

namespace velmora {

struct HelpSource {
  std::vector<std::pair<uint32_t, HelpTopicData>> topics;  // context, topic
  std::vector<std::string> errors;
  // Names and contexts of the topics, and the references still to resolve.
  std::map<std::string, uint32_t> names;
  struct PendingRef {
    size_t topic;
    size_t ref;
    std::string target;
    std::string where;  // file:line
  };
  std::vector<PendingRef> pending;
};

// Reads one file of topics into src; false when it added errors.
bool AddHelpSource(const std::string& fileName, std::string_view utf8, HelpSource& src);
// Resolves the references; with checkContexts every help context the program lists
// (core/resid.h) must have a topic. False when there are errors.
[[nodiscard]] bool FinishHelpSource(HelpSource& src, bool checkContexts);

}  // namespace velmora
