// The header dialog of a file post.
#include "writer/post_header_dialog.h"

#include "core/resid.h"
#include "core/ui/name_input.h"
#include "core/ui/resource.h"
#include "tv/button.h"
#include "tv/inputline.h"
#include "tv/label.h"
#include "tv/statictext.h"

namespace velmora {

namespace {

// Lays out a form whose input lines hold the values while it is open: SetHeader copies a record
// into them, the user edits, and Header reads them back. The To address line exists even when
// hidden, so both methods can use its pointer unchecked.
constexpr char kRuleChar = '\xC4';
constexpr int kRuleWidth = 50;

// Cuts the text to the line's limit: with a limit of 60, a 70-character subject keeps its first
// 60. Cursor, scroll and selection return to 0, since old positions could lie past the end of a
// shorter text.
void SetText(TInputLine* line, const std::string& text) {
  line->data = text.substr(0, static_cast<size_t>(line->maxLen));
  line->curPos = line->firstPos = line->selStart = line->selEnd = 0;
}

}  // namespace

// The rectangle gives 54 by 10 cells, and the controls are placed relative to it. The 50-cell rule
// covers columns 2 to 51, leaving one blank cell inside each border.
HeaderEditDialog::HeaderEditDialog(const std::string& title, bool hideToAddr)
    : TDialog(TRect(12, 6, 66, 16), title) {
  options |= ofCentered;
  const std::string rule(kRuleWidth, kRuleChar);
  Insert(new TStaticText(TRect(2, 1, 2 + kRuleWidth, 2), rule));
  fromName_ = new NameInputLine(TRect(9, 2, 33, 3), kPostNameMax);
  Insert(fromName_);
  Insert(new TLabel(TRect(1, 2, 8, 3), LangStr(lngPostFromLabel), fromName_));
  fromAddr_ = new TInputLine(TRect(37, 2, 51, 3), kPostAddrMax);
  Insert(fromAddr_);
  toName_ = new NameInputLine(TRect(9, 3, 33, 4), kPostNameMax);
  Insert(toName_);
  auto* history = new NameHistory(TRect(33, 3, 36, 4), toName_, kPostToHistoryId);
  toName_->companion = history;
  Insert(history);
  Insert(new TLabel(TRect(1, 3, 8, 4), LangStr(lngPostToLabel), toName_));
  toAddr_ = new TInputLine(TRect(37, 3, 51, 4), kPostAddrMax);
  Insert(toAddr_);
  if (hideToAddr) toAddr_->Hide();
  subject_ = new TInputLine(TRect(9, 4, 51, 5), kPostSubjMax);
  Insert(subject_);
  Insert(new TLabel(TRect(1, 4, 8, 5), LangStr(lngPostSubjLabel), subject_));
  Insert(new TStaticText(TRect(2, 5, 2 + kRuleWidth, 6), rule));
  lines_ = new TInputLine(TRect(20, 7, 25, 8), kPostLinesFieldMax);
  Insert(lines_);
  Insert(new TLabel(TRect(2, 7, 19, 8), LangStr(lngPostLinesLabel), lines_));
  Insert(new TButton(TRect(30, 7, 40, 9), LangStr(lngOK), cmOK, bfDefault));
  Insert(new TButton(TRect(40, 7, 50, 9), LangStr(lngCancel), cmCancel, bfNormal));
  // Runs after the last insert, so that typing starts in the From name; the insertion order is
  // also the Tab order.
  SelectNext(false);
}

void HeaderEditDialog::SetHeader(const PostHeader& h) {
  SetText(fromName_, h.FromName);
  SetText(fromAddr_, h.FromAddr);
  SetText(toName_, h.ToName);
  SetText(toAddr_, h.ToAddr);
  SetText(subject_, h.Subject);
  SetText(lines_, h.Lines);
  DrawView();
}

PostHeader HeaderEditDialog::Header() const {
  PostHeader h;
  h.FromName = fromName_->data;
  h.FromAddr = fromAddr_->data;
  h.ToName = toName_->data;
  // A hidden line can still hold text that SetHeader put there; it is dropped, so such a post
  // carries no To address.
  h.ToAddr = (toAddr_->state & sfVisible) != 0 ? toAddr_->data : std::string();
  h.Subject = subject_->data;
  h.Lines = lines_->data;
  return h;
}

}  // namespace velmora
