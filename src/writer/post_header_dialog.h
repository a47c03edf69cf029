// HeaderEditDialog: the header of a file post (From name and address, To name and
// address, Subject, lines per part) filled in before the file is picked. The To address
// shows only in a netmail area. PostHeader is its record.
//
//   HeaderEditDialog d(LangStr(lngPostUueTitle), /*hideToAddr=*/true);
//   d.SetHeader(DefaultPostHeader(ctx));
//   if (deskTop->ExecView(&d) == cmOK) Post(d.Header());
#pragma once

#include <string>

#include "tv/dialog.h"

namespace velmora {

class NameInputLine;
class TInputLine;

// The lengths of the fields. Addresses take 23 characters, room for a zone, net, node
// and a five-digit point.
inline constexpr int kPostNameMax = 30;
inline constexpr int kPostAddrMax = 23;
inline constexpr int kPostSubjMax = 60;
inline constexpr int kPostLinesFieldMax = 3;
// The history list of the To name.
inline constexpr uint8_t kPostToHistoryId = 15;

// Language strings of the dialog and the command.
inline constexpr uint8_t lngPostUueTitle = 76;
inline constexpr uint8_t lngPostFromLabel = 77;
inline constexpr uint8_t lngPostToLabel = 78;
inline constexpr uint8_t lngPostSubjLabel = 79;
inline constexpr uint8_t lngPostLinesLabel = 80;
inline constexpr uint8_t lngPostNoFile = 98;
inline constexpr uint8_t lngPostFileTitle = 99;
inline constexpr uint8_t lngPostTextTitle = 151;

struct PostHeader {
  std::string FromName;
  std::string FromAddr;
  std::string ToName;
  std::string ToAddr;
  std::string Subject;
  std::string Lines = "150";
};

class HeaderEditDialog : public TDialog {
 public:
  HeaderEditDialog(const std::string& title, bool hideToAddr);
  uint32_t StreamType() const override { return 0; }

  // The fields from a record (each cut to its length) and back.
  void SetHeader(const PostHeader& h);
  PostHeader Header() const;

 private:
  NameInputLine* fromName_ = nullptr;
  TInputLine* fromAddr_ = nullptr;
  NameInputLine* toName_ = nullptr;
  TInputLine* toAddr_ = nullptr;
  TInputLine* subject_ = nullptr;
  TInputLine* lines_ = nullptr;
};

}  // namespace velmora
