// The save menu's choices that change the composed message.
#include "writer/save/save_choices.h"

#include <array>
#include <memory>

#include "core/resid.h"
#include "core/ui/resource.h"
#include "reader/msg_attrs.h"
#include "reader/msg_header_view.h"
#include "reader/reader_window.h"
#include "setup/area_list.h"
#include "shell/area_context.h"
#include "tv/base/byteorder.h"
#include "tv/dialog.h"
#include "tv/program.h"
#include "shell/commands.h"

namespace velmora {

namespace {

constexpr size_t kTaglinePrefix = 4;   // "... "
constexpr size_t kOriginPrefix = 10;   // " * Origin:"
// Check boxes of dialog 22 that only netmail has: Dir, Hub, Imm.
constexpr uint32_t kNetmailOnlyAttrs = kAttrDirect | kAttrHub | kAttrImmediate;

}  // namespace

bool ReplaceTagline(std::vector<std::string>& body, const std::string& text) {
  for (auto it = body.rbegin(); it != body.rend(); ++it) {
    if (it->compare(0, kTaglinePrefix, "... ") == 0 && it->size() >= kTaglinePrefix) {
      *it = "... " + text;
      return true;
    }
  }
  return false;
}

bool ReplaceOriginLine(std::vector<std::string>& body, const std::string& text, const std::string& address) {
  for (auto it = body.rbegin(); it != body.rend(); ++it) {
    if (it->size() >= kOriginPrefix && it->compare(0, kOriginPrefix, " * Origin:") == 0) {
      *it = " * Origin: " + text + " (" + address + ")";
      return true;
    }
  }
  return false;
}

void RunComposedAttributes(ReaderWindow& reader) {
  if (TProgram::application == nullptr) return;
  std::unique_ptr<TDialog> d(LoadDialogAs<TDialog>(dlgAttributes));
  std::array<uint8_t, 4> record{};
  if (d == nullptr || d->DataSize() != record.size()) return;
  MsgHeaderInfo& h = reader.Context.Header;
  StoreLE32(record.data(), h.Attrs);
  d->SetData(record.data());
  if (TProgram::application->ExecView(d.get()) != cmOK) return;
  d->GetData(record.data());
  uint32_t word = LoadLE32(record.data());
  if (reader.Context.Area->Kind != kKindNetmail) word = (word & ~kNetmailOnlyAttrs) | (h.Attrs & kNetmailOnlyAttrs);
  h.Attrs = word;
  h.AttrText = CutText(AttrSummary(word), kHeaderAttrMax);
  if (reader.HeaderPanel != nullptr) reader.HeaderPanel->DrawView();
}

}  // namespace velmora

namespace velmora {

// The header form, the choice lists and the reopening of the home area belong to
// composing; until they are part of the program these choices bring the menu back.
void RunComposedHeaderForm(ReaderWindow& reader) {
  if (TProgram::application != nullptr)
    TProgram::application->PutEvent(TEvent::Command(evCommand, cmMsgComposed));
  (void)reader;
}

void ChangeComposedEndLine(ReaderWindow& reader, bool origin) {
  (void)reader;
  (void)origin;
}

void ReturnToHomeArea(ReaderWindow& reader) { (void)reader; }

}  // namespace velmora
