// ChoiceDialog, the template choice and the attribute dialog.
#include "writer/compose/compose_dialogs.h"

#include <memory>

#include "core/resid.h"
#include "core/ui/resource.h"
#include "setup/setup_collections.h"
#include "setup/setup_file.h"
#include "setup/setup_items.h"
#include "tv/button.h"
#include "tv/cluster.h"
#include "tv/dialog.h"
#include "tv/listbox.h"
#include "tv/program.h"

namespace velmora {

namespace {

// Runs the small modal dialogs of composing and turns OK into a result. Both list choosers fill a
// temporary string collection, let RunChoice show it, and map the returned index to a text. The
// choosers and the attribute dialog write their output only after OK, so a cancel leaves the
// caller's value as it was.
constexpr uint8_t kLangTemplates = 58;
// Together 0x3800. A bit's place in the word is also its box's place in the cluster, so one mask
// disables all three.
constexpr uint32_t kNetmailOnlyAttrs = 0x0800 | 0x1000 | 0x2000;

uint16_t Run(TDialog* d) {
  if (TProgram::application == nullptr) return cmCancel;
  return TProgram::application->ExecView(d);
}

// Runs the choice over a list it owns; the focused index on OK, -1 otherwise.
int32_t RunChoice(const std::string& title, TCollection& list) {
  TListBox* box = nullptr;
  std::unique_ptr<TDialog> d(ChoiceDialog(title, &box));
  TListBoxRec rec{&list, 0};
  box->SetData(&rec);
  const uint16_t result = Run(d.get());
  box->GetData(&rec);
  // The collection belongs to the caller, so the box lets go of it before the dialog is destroyed.
  box->NewList(nullptr);
  // OK on an empty list would still report selection 0, hence the count test.
  if (result != cmOK || list.Count() == 0) return -1;
  return rec.selection;
}

}  // namespace

TDialog* ChoiceDialog(const std::string& title, TListBox** listOut) {
  auto* d = new TDialog(TRect(9, 4, 63, 17), title);
  auto* box = new TListBox(TRect(3, 2, 51, 9), 1, nullptr);
  d->Insert(box);
  d->Insert(new TButton(TRect(16, 10, 26, 12), LangStr(lngOK), cmOK, bfDefault));
  d->Insert(new TButton(TRect(26, 10, 36, 12), LangStr(lngCancel), cmCancel, bfNormal));
  d->SelectNext(false);
  // Selected last, so the list and not a button has the focus at the start.
  box->Select();
  if (listOut != nullptr) *listOut = box;
  return d;
}

bool ChooseFromList(uint8_t titleLang, const TCollection& strings, std::string& chosen) {
  TCollection copy(10, 10, ItemKind::kStrings);
  for (int32_t i = 0; i < strings.Count(); ++i) copy.Insert(NewStr(StringAt(strings, i)));
  const int32_t at = RunChoice(LangStr(titleLang), copy);
  if (at < 0 || at >= copy.Count()) return false;
  chosen = StrItem(copy.At(at));
  return true;
}

bool ChooseTemplate(std::string& file) {
  const TCollection* templates = GlobalSetup().Lists.Templates.get();
  if (templates == nullptr) return false;
  TCollection names(10, 10, ItemKind::kStrings);
  // Names go in pair by pair in the same order, so the chosen index also finds the pair. The user
  // sees First and the caller gets Second.
  for (int32_t i = 0; i < templates->Count(); ++i) names.Insert(NewStr(ItemAt<StringPair>(*templates, i).First));
  const int32_t at = RunChoice(LangStr(kLangTemplates), names);
  if (at < 0 || at >= templates->Count()) return false;
  file = ItemAt<StringPair>(*templates, at).Second;
  return true;
}

bool EditAttributes(uint32_t& attrs, bool netmail) {
  std::unique_ptr<TDialog> d(LoadDialogAs<TDialog>(dlgAttributes));
  if (!d) return false;
  if (!netmail) {
    d->ForEach([](TView* v) {
      if (auto* c = dynamic_cast<TCheckBoxes*>(v)) c->SetButtonState(kNetmailOnlyAttrs, false);
    });
  }
  // The dialog works on a copy, and attrs changes only after OK.
  uint32_t value = attrs;
  d->SetData(&value);
  if (Run(d.get()) != cmOK) return false;
  d->GetData(&value);
  attrs = value;
  return true;
}

}  // namespace velmora
