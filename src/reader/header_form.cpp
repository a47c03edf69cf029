// The header form on the header panel: its lines, its keys and the address completion.
#include "reader/header_form.h"

#include <array>
#include <optional>
#include <string_view>

#include "core/fidoaddr.h"
#include "core/strutil.h"
#include "core/ui/name_input.h"
#include "nodelist/address_book.h"
#include "nodelist/nodelist.h"
#include "reader/address_pick.h"
#include "reader/msg_header_view.h"
#include "reader/own_aka_choice.h"
#include "setup/setup_collections.h"
#include "setup/setup_file.h"
#include "setup/setup_items.h"
#include "shell/area_context.h"
#include "shell/commands.h"
#include "shell/shell_state.h"
#include "tv/base/cp866.h"
#include "tv/keys.h"
#include "writer/compose/compose_start.h"
#include "writer/compose/own_address.h"

namespace velmora {

namespace {

// The address lines are one column wider than the names' 17 so that a point address of
// 17 characters shows whole (the line's first column is a blank); longer ones scroll.
struct FieldPlace {
  int col, row, width;
  // The limit on the text, apart from the width on the screen: an address line is 18 columns wide
  // but holds 23 characters.
  size_t max;
};
// The entries stand in the order of FormField, as do the slots of Lines and the texts in
// ShowFormOnPanel, so one index serves them together; a change of order in one needs the same
// change in the others.
constexpr std::array<FieldPlace, 5> kPlaces = {{
    {7, 1, 33, kFormNameMax},
    {44, 1, 18, kFormAddrMax},
    {7, 2, 33, kFormNameMax},
    {44, 2, 18, kFormAddrMax},
    {7, 3, 70, kFormSubjectMax},
}};

// Gives the addresses of the panel's own pointers rather than the pointers, so that
// ShowFormOnPanel can fill them and DisposeFormOnPanel can null them in a loop.
std::array<TInputLine**, 5> Lines(MsgHeaderPanel& p) {
  return {&p.FromNameLine, &p.FromAddrLine, &p.ToNameLine, &p.ToAddrLine, &p.SubjectLine};
}

TInputLine* LineOf(MsgHeaderPanel& p, FormField f) { return *Lines(p)[static_cast<size_t>(f)]; }

// A missing line reads as empty text, so that a caller need not ask first whether the form is
// shown.
std::string Text(const TInputLine* line) { return line != nullptr ? line->data : std::string(); }

void SetText(TInputLine* line, const std::string& text) {
  if (line == nullptr) return;
  line->data = CutText(text, static_cast<size_t>(line->maxLen));
  line->SelectAll(true);
  line->DrawView();
}

// Finds the focused line by comparing pointers with the panel's current view; when none of the
// five is current, the answer is Subject.
FormField CurrentField(MsgHeaderPanel& p) {
  for (int i = 0; i < 5; ++i)
    if (*Lines(p)[static_cast<size_t>(i)] == p.current) return static_cast<FormField>(i);
  return FormField::kSubject;
}

// A hidden ToAddr line still exists: completion writes into it and ReadFormFromPanel returns its
// text, but the moves between fields have to pass it by.
bool ToAddrVisible(MsgHeaderPanel& p) { return p.ToAddrLine != nullptr && p.ToAddrLine->GetState(sfVisible); }

void ShowFieldViews(MsgHeaderPanel& p, bool show) {
  for (TView* v : p.FieldViews) {
    if (v == nullptr) continue;
    if (show) v->Show();
    else v->Hide();
  }
}

// Up and Down follow two columns, names on the left and addresses on the right, which both lead
// down to Subject. From Subject, Up goes to ToName. A field with no neighbour in that direction is
// returned unchanged.
FormField MoveField(MsgHeaderPanel& p, FormField f, uint16_t key) {
  using F = FormField;
  const bool toAddr = ToAddrVisible(p);
  if (key == kbUp) {
    if (f == F::kToName) return F::kFromName;
    if (f == F::kSubject) return F::kToName;
    if (f == F::kToAddr) return F::kFromAddr;
    return f;
  }
  if (key == kbDown) {
    if (f == F::kToName || f == F::kToAddr) return F::kSubject;
    if (f == F::kFromName) return F::kToName;
    if (f == F::kFromAddr) return toAddr ? F::kToAddr : F::kSubject;
    return f;
  }
  // Tab and Shift+Tab: the next or previous visible field, round.
  const int step = key == kbTab ? 1 : 4;
  // A step of 4 modulo 5 is one step back without negative numbers: Shift+Tab on FromName gives (0
  // + 4) % 5 = 4, Subject. Tab on ToName gives 3, and when ToAddr is hidden the loop runs once
  // more and gives 4.
  int i = static_cast<int>(f);
  do {
    i = (i + step) % 5;
  } while (static_cast<F>(i) == F::kToAddr && !toAddr);
  return static_cast<F>(i);
}

bool SameName(const std::string& a, const std::string& b) { return UpStr(a) == UpStr(b); }

// A name/address pair list (the address book's StringPairs, the robot names): the address
// of the entry named like name.
bool FindPair(const TCollection* list, const std::string& name, std::string& address) {
  if (list == nullptr) return false;
  for (int32_t i = 0; i < list->Count(); ++i) {
    // The list may hold either kind of record, so the dynamic casts tell them apart and an object
    // of another kind is passed over. With duplicate names the first entry wins.
    auto* obj = static_cast<TObject*>(list->At(i));
    if (auto* r = dynamic_cast<RobotName*>(obj); r != nullptr && SameName(r->Name, name)) {
      address = r->Address;
      return true;
    }
    if (auto* s = dynamic_cast<StringPair*>(obj); s != nullptr && SameName(s->First, name)) {
      address = s->Second;
      return true;
    }
  }
  return false;
}

// A ToName that the nodelist steps take as a name (else as an address).
bool StartsWithLetter(const std::string& toName) {
  // front() needs at least one character; CompleteAddress deals with an empty ToName before it
  // gets here.
  const char first = UpCaseChar(toName.front());
  return first >= 'A' && first <= 'Z';
}

// The nodelist steps of completion: a unique sysop by name, or the sysop of an address.
bool CompleteFromNodelist(MsgHeaderPanel& p, const std::string& toName) {
  Nodelist* nl = RunNodelist();
  if (nl == nullptr || !nl->Open()) return false;
  bool found = false;
  if (StartsWithLetter(toName)) {
    // The search has to come first, as the read that follows it supplies the Addr used below; if
    // either fails, the fields stay untouched.
    found = nl->FindByName(toName, true) && nl->ReadRecord();
    if (found) SetText(p.ToAddrLine, AddrToStr(nl->Addr));
  } else {
    FidoAddr a{};
    if (ParseFullAddress(toName, p.Context.Header.OrigAddr, a) && nl->FindByAddress(a) && nl->ReadNodeLine()) {
      found = true;
      // ToName held the typed address here, so the sysop's name takes its place and the address
      // goes to ToAddr.
      SetText(p.ToNameLine, nl->SysopName);
      SetText(p.ToAddrLine, AddrToStr(nl->Addr));
    }
  }
  // A miss comes through here as well as a hit, so the nodelist opened above is closed either way.
  nl->Close();
  return found;
}

// ViewerOptions 02h: in netmail a completion that finds nothing opens the browser.
bool BrowseOnMiss(const MsgHeaderPanel& p) {
  return p.Context.Header.Kind == kKindNetmail && (GlobalSetup().Record.ViewerOptions & kViewerBrowseOnMiss) != 0;
}

// The browser's pick (the sysop first name first and the address) into ToName and
// ToAddr; Subject takes the focus. False when nothing was picked.
bool BrowseIntoForm(MsgHeaderPanel& p, std::string_view start, const FidoAddr* addressDefaults) {
  const std::optional<PickedAddress> pick = BrowseNodelist(start, addressDefaults);
  if (!pick) return false;
  SetText(p.ToNameLine, pick->Name);
  SetText(p.ToAddrLine, pick->Address);
  FocusFormField(p, FormField::kSubject);
  return true;
}

// cmAddressBook and cmRobotBook: the chosen pair into ToName and ToAddr; ToAddr takes
// the focus when it stays empty (and is shown), else Subject.
void PickBookIntoForm(MsgHeaderPanel& p, TCollection* list) {
  const std::optional<PickedAddress> pick = PickFromBook(list);
  if (!pick) return;
  SetText(p.ToNameLine, pick->Name);
  SetText(p.ToAddrLine, pick->Address);
  FocusFormField(p, pick->Address.empty() && ToAddrVisible(p) ? FormField::kToAddr : FormField::kSubject);
}

// The form's commands of attachments, the nodelist and the books; true when taken.
bool HandleFormCommand(MsgHeaderPanel& p, uint16_t command) {
  switch (command) {
    case cmAttachFile: AttachFileFromPanel(p); return true;
    case cmNodelistBrowse:
      (void)BrowseIntoForm(p, Text(p.ToNameLine), &p.Context.Header.OrigAddr);
      // The command counts as taken even when the browser was left without a pick, so that the
      // event is cleared and goes no further.
      return true;
    case cmAddressBook: PickBookIntoForm(p, &AddressBook()); return true;
    case cmRobotBook: PickBookIntoForm(p, GlobalSetup().Lists.RobotNames.get()); return true;
    default: return false;
  }
}

// Enter on Subject: the form is finished.
void FinishForm(MsgHeaderPanel& p) {
  // A reopened form skips FinishFormFields, so the robot flag and the own address are not worked
  // out again for it.
  if (p.State != kPanelFormAgain) {
    FinishFormFields(p);
    ComposeFromPanel(p);
    return;
  }
  FinishReopenedForm(p);
}

}  // namespace

void ShowFormOnPanel(MsgHeaderPanel& p, const HeaderFormData& data, FormField focus, bool toAddrVisible,
                     bool capitaliseTo) {
  // Drawing is held back until the information fields are hidden and the five lines stand in their
  // places.
  p.Lock();
  ShowFieldViews(p, false);
  // The panel takes part in focus selection just while it holds the form; DisposeFormOnPanel takes
  // the flag away again.
  p.options |= ofSelectable;
  const std::string* texts[] = {&data.FromName, &data.FromAddr, &data.ToName, &data.ToAddr, &data.Subject};
  for (size_t i = 0; i < kPlaces.size(); ++i) {
    const FieldPlace& f = kPlaces[i];
    auto* line = new NameInputLine(TRect(f.col, f.row, f.col + f.width, f.row + 1), static_cast<int>(f.max));
    line->data = CutText(*texts[i], f.max);
    if (i == static_cast<size_t>(FormField::kToName)) line->autoCap = capitaliseTo;
    *Lines(p)[i] = line;
    p.Insert(line);
  }
  // The line is hidden rather than left out, so that its slot stays filled and its text can still
  // be set and read.
  if (!toAddrVisible) p.ToAddrLine->Hide();
  p.Unlock();
  // The focus comes last, since it needs the line inserted and its text loaded to select that
  // text.
  FocusFormField(p, focus);
}

HeaderFormData ReadFormFromPanel(const MsgHeaderPanel& p) {
  return HeaderFormData{Text(p.FromNameLine), Text(p.FromAddrLine), Text(p.ToNameLine), Text(p.ToAddrLine),
                        Text(p.SubjectLine)};
}

void DisposeFormOnPanel(MsgHeaderPanel& p) {
  for (TInputLine** line : Lines(p)) {
    if (*line == nullptr) continue;
    // A line has to leave the panel's list of views before it is deleted, or the panel would keep
    // a dangling pointer. The slot is nulled afterwards because FormShownOn and Text go by it.
    p.Remove(*line);
    delete *line;
    *line = nullptr;
  }
  ShowFieldViews(p, true);
  p.options &= ~ofSelectable;
  p.DrawView();
}

// The five lines are made and removed together, so the Subject pointer alone tells whether the
// form is there.
bool FormShownOn(const MsgHeaderPanel& p) { return p.SubjectLine != nullptr; }

void FocusFormField(MsgHeaderPanel& p, FormField field) {
  TInputLine* line = LineOf(p, field);
  if (line == nullptr) return;
  // The panel is selected in its owner first, so that the line becomes current in a panel that has
  // the focus itself.
  if (p.owner != nullptr) p.Select();
  line->Select();
  line->SelectAll(true);
}

// The steps run from the user's own lists to the nodelist and the first hit ends them, with the
// focus moved to Subject. False tells HandleFormEvent to treat Enter as a plain move to the next
// field.
bool CompleteAddress(MsgHeaderPanel& p) {
  const std::string toName = Text(p.ToNameLine);
  // Macros are tried before the ToAddr check below, so a macro replaces an address already typed,
  // and the Subject with it.
  if (const TCollection* macros = GlobalSetup().Lists.AddressMacros.get()) {
    for (int32_t i = 0; i < macros->Count(); ++i) {
      const AddressMacro& m = ItemAt<AddressMacro>(*macros, i);
      if (!SameName(m.ShortName, toName)) continue;
      SetText(p.ToNameLine, m.Name);
      SetText(p.ToAddrLine, m.Address);
      SetText(p.SubjectLine, m.Subject);
      FocusFormField(p, FormField::kSubject);
      return true;
    }
  }
  // An address that is already there is kept: the lookups below run just for an empty ToAddr.
  if (!Text(p.ToAddrLine).empty()) return false;
  const FidoAddr* defaults = &p.Context.Header.OrigAddr;
  // With no name to look for, the browser starts at the From address.
  if (toName.empty()) return BrowseOnMiss(p) && BrowseIntoForm(p, Text(p.FromAddrLine), defaults);
  std::string address;
  if (FindPair(&AddressBook(), toName, address) || FindPair(GlobalSetup().Lists.RobotNames.get(), toName, address)) {
    SetText(p.ToAddrLine, address);
    FocusFormField(p, FormField::kSubject);
    return true;
  }
  if (CompleteFromNodelist(p, toName)) {
    FocusFormField(p, FormField::kSubject);
    return true;
  }
  // Not in the nodelist: the browser, at the name or, for an address, by address.
  return BrowseOnMiss(p) && BrowseIntoForm(p, toName, StartsWithLetter(toName) ? nullptr : defaults);
}

void FinishFormFields(MsgHeaderPanel& p) {
  AreaContext& ctx = p.Context;
  // Cleared first, so that a flag from an earlier finish does not outlive a change of the name.
  p.RobotFlag = 0;
  std::string address;
  if (FindPair(GlobalSetup().Lists.RobotNames.get(), Text(p.ToNameLine), address)) {
    p.RobotFlag = 1;
    if (Text(p.ToAddrLine).empty()) SetText(p.ToAddrLine, address);
  }
  const TCollection* akas = GlobalSetup().Lists.Akas.get();
  if (ctx.Header.Kind != kKindNetmail || akas == nullptr || akas->Count() == 0) return;
  // A From address that differs from the own address text was changed in the form, and it is kept.
  if (Text(p.FromAddrLine) != ctx.Header.OwnAddrText) return;
  FidoAddr dest = ctx.Header.DestAddr;
  // The parse works on a copy, so that a malformed ToAddr leaves the header's DestAddr as it was.
  if (ParseFullAddress(Text(p.ToAddrLine), ctx.Header.OrigAddr, dest)) ctx.Header.DestAddr = dest;
  const int32_t choice = BestOwnAka(ctx.Header.DestAddr, *akas, ctx.OwnAkaIndex);
  // The index, the header's text and the line change together; the comparison above relies on the
  // last two being equal.
  ctx.OwnAkaIndex = static_cast<uint16_t>(choice);
  ctx.Header.OwnAddrText = OwnAddressText(ItemAt<AkaRecord>(*akas, choice).Address);
  SetText(p.FromAddrLine, ctx.Header.OwnAddrText);
}

bool HandleFormEvent(MsgHeaderPanel& p, TEvent& event) {
  if (!FormShownOn(p)) return false;
  if (event.what == evKeyDown) {
    const uint16_t key = event.keyDown.keyCode;
    const FormField f = CurrentField(p);
    switch (key) {
      case kbUp:
      case kbDown:
      case kbTab:
      case kbShiftTab: FocusFormField(p, MoveField(p, f, key)); break;
      case kbCtrlA:
        if (ChooseOwnAka(p.Context)) SetText(p.FromAddrLine, p.Context.Header.OwnAddrText);
        break;
      case kbEnter:
        // A successful completion has already moved the focus, so a further move here would skip a
        // field. In other cases Enter acts like Tab, except on Subject.
        if (f == FormField::kToName && CompleteAddress(p)) break;
        if (f != FormField::kSubject) FocusFormField(p, MoveField(p, f, kbTab));
        else FinishForm(p);
        break;
      case kbEsc: CancelFormFromPanel(p); break;
      // Other keys stay uncleared and are reported as not taken, which leaves ordinary typing to
      // the input line.
      default: return false;
    }
    p.ClearEvent(event);
    return true;
  }
  if (event.what == evCommand && HandleFormCommand(p, event.message.command)) {
    p.ClearEvent(event);
    return true;
  }
  return false;
}

}  // namespace velmora
