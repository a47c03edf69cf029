// Posting a file into the area being read: a binary file uuencoded in sections, or a text
// file cut into parts of N lines, one message per section or part, subjects numbered
// "[i/m] ". Every part is built in memory before the first message is written, so a
// file that cannot be read posts nothing; the posting stops at the first part that
// could not be saved, and only saved parts are signalled, copied and counted.
//
//   PostReport r = PostParts(ctx, header, PostMode::kText, SplitTextFile(text, 150));
//   if (!r.Ok()) ShowError(PostFailureText(r));
//
// The reader's cmPostUue and cmPostText run PostFileAsMsgs, which asks for the header
// (HeaderEditDialog) and the file first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "msgbase/msgbase_errors.h"
#include "writer/post_header_dialog.h"
#include "writer/text_split.h"

namespace velmora {

struct AreaContext;
class ReaderWindow;

enum class PostMode : uint8_t {
  kUuencode = 0,  // cmPostUue
  kText = 1,      // cmPostText
};

// The kludge that names the encoder of a uuencoded post.
inline constexpr char kUueVerKludge[] = "\x01UUEVER: Velmora uuencoder 1.0";

struct PostReport {
  size_t Parts = 0;         // parts to post
  size_t Stored = 0;        // parts saved, from the first on
  MsgBaseCode Code = 0;     // the failed save's code (Stored < Parts)
  int SignalErrors = 0;     // saved parts whose echomail list or flag could not be written
  std::vector<std::string> CopyFailures;  // carbon copies not made
  bool Ok() const { return Stored == Parts; }
};

// The dialog's defaults for a post into the context's area: the profile's user name;
// the first own address in netmail, else the area's own address; in netmail the sender
// and address of the message being read, else the WhoTo setting; its subject; "150".
PostHeader DefaultPostHeader(const AreaContext& ctx);

// The lines of part `i` of `m` as they go into its message after the kludges: for a
// text post the bar, the part's lines and the closing rule; then the tearline.
std::vector<std::string> PostPartBody(PostMode mode, size_t i, size_t m, const TextPart& part);

// Writes each part as one message of the context's base, in order, stopping at the
// first failed save; the remembered message is made current again afterwards.
PostReport PostParts(AreaContext& ctx, const PostHeader& header, PostMode mode,
                     const std::vector<TextPart>& parts);

// The line an error box shows for a failed or partly failed post.
std::string PostFailureText(const PostReport& r);

// The command: the header dialog, the file dialog, the parts, the messages, the reader
// and its list shown again.
void PostFileAsMsgs(ReaderWindow& reader, PostMode mode);

}  // namespace velmora
