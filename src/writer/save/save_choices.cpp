// The save menu's choices that change the composed message.
#include "writer/save/save_choices.h"

#include "core/fidoaddr.h"
#include "core/textlines.h"
#include "reader/header_form.h"
#include "reader/load_current_msg.h"
#include "reader/msg_attrs.h"
#include "reader/msg_header_view.h"
#include "reader/own_address.h"
#include "reader/reader_window.h"
#include "setup/area_list.h"
#include "setup/setup_file.h"
#include "shell/area_context.h"
#include "writer/compose/compose_dialogs.h"
#include "writer/compose/compose_start.h"
#include "writer/compose/own_address.h"
#include "writer/save/composed_save.h"

namespace velmora {

namespace {

// Lets the save menu alter the composed message held in the reader's context. The attribute and
// header choices work on Context.Header, while the tagline and origin choices copy the text lines
// into a vector, change one line there and rebuild the collection from it. After a rebuild the
// lines go through FinishTextLines before ShowLoaded and DrawView show them.
constexpr size_t kTaglinePrefix = 4;   // "... "
constexpr size_t kOriginPrefix = 10;   // " * Origin:"
constexpr uint8_t kLangTaglineTitle = 92, kLangOriginTitle = 104;

// The old lines are freed before the new ones go in, so body must hold its own strings and not
// point into the collection.
void PutBody(AreaContext& ctx, const std::vector<std::string>& body) {
  ctx.TextLines->FreeAll();
  for (const std::string& line : body) ctx.TextLines->Insert(NewStr(line));
}

}  // namespace

// Searches from the end, so an earlier line that starts the same way, in a quoted message for
// instance, stays as it is. A line shorter than the prefix simply compares unequal.
bool ReplaceTagline(std::vector<std::string>& body, const std::string& text) {
  for (auto it = body.rbegin(); it != body.rend(); ++it) {
    if (it->compare(0, kTaglinePrefix, "... ") == 0) {
      *it = "... " + text;
      return true;
    }
  }
  return false;
}

bool ReplaceOriginLine(std::vector<std::string>& body, const std::string& text, const std::string& address) {
  for (auto it = body.rbegin(); it != body.rend(); ++it) {
    if (it->compare(0, kOriginPrefix, " * Origin:") == 0) {
      *it = " * Origin: " + text + " (" + address + ")";
      return true;
    }
  }
  return false;
}

void RunComposedAttributes(ReaderWindow& reader) {
  MsgHeaderInfo& h = reader.Context.Header;
  // When the dialog returns false, AttrText and the panel are left as they were.
  if (!EditAttributes(h.Attrs, reader.Context.Area->Kind == kKindNetmail)) return;
  h.AttrText = CutText(AttrSummary(h.Attrs), kHeaderAttrMax);
  if (reader.HeaderPanel != nullptr) reader.HeaderPanel->DrawView();
}

void RunComposedHeaderForm(ReaderWindow& reader) {
  const MsgHeaderInfo& h = reader.Context.Header;
  const HeaderFormData data{h.FromName, AddrToStr(h.OrigAddr), h.ToName, AddrToStr(h.DestAddr), h.Subject};
  ShowHeaderForm(reader, data, FormField::kToName);
  reader.HeaderPanel->State = kPanelFormAgain;
}

void ChangeComposedEndLine(ReaderWindow& reader, bool origin) {
  AreaContext& ctx = reader.Context;
  const TCollection* list = origin ? GlobalSetup().Lists.Origins.get() : GlobalSetup().Lists.Taglines.get();
  std::string chosen;
  // Without a list no dialog opens, and without a choice the text is not touched.
  if (list == nullptr || !ChooseFromList(origin ? kLangOriginTitle : kLangTaglineTitle, *list, chosen)) return;
  std::vector<std::string> body = ContextBody(ctx);
  if (body.empty()) return;
  const bool changed = origin ? ReplaceOriginLine(body, chosen, GetOwnAddress(ctx)) : ReplaceTagline(body, chosen);
  // With no tagline or origin line to replace, the collection is not rebuilt; the chosen text is
  // not appended instead.
  if (!changed) return;
  PutBody(ctx, body);
  FinishTextLines(*ctx.TextLines);
  reader.ShowLoaded();
  reader.DrawView();
}

}  // namespace velmora
