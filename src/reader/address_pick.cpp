// The nodelist browser and the address-book dialog run for the reader and the form.
#include "reader/address_pick.h"

#include <memory>

#include "nodelist/address_book.h"
#include "nodelist/browser/address_book_dialog.h"
#include "nodelist/browser/nodelist_dialog.h"
#include "nodelist/index_name.h"
#include "nodelist/nodelist.h"
#include "setup/area_list.h"
#include "shell/area_context.h"
#include "shell/commands.h"
#include "shell/shell_state.h"
#include "tv/program.h"
#include "writer/compose/own_address.h"

namespace velmora {

namespace {

// The index stays open only while the browser runs.
class OpenIndex {
 public:
  // A null nodelist and a failed Open both end as a null nl_, so callers test get() once and the
  // destructor closes only an index that this object opened.
  explicit OpenIndex(Nodelist* nl) : nl_(nl != nullptr && nl->Open() ? nl : nullptr) {}
  ~OpenIndex() {
    if (nl_ != nullptr) nl_->Close();
  }
  // A copy would hold the same pointer and close the index a second time.
  OpenIndex(const OpenIndex&) = delete;
  OpenIndex& operator=(const OpenIndex&) = delete;
  Nodelist* get() const { return nl_; }

 private:
  Nodelist* nl_;
};

// The start is tried as an address only when defaults are given; with null defaults even
// "2:5020/1" is looked up as a name. An address that parses but is not found does not fall back to
// the name search. Both results are dropped, as the browser opens either way.
void Position(Nodelist& nl, std::string_view start, const FidoAddr* addressDefaults) {
  FidoAddr a{};
  if (addressDefaults != nullptr && ParseFullAddress(start, *addressDefaults, a)) {
    (void)nl.FindByAddress(a);
  } else if (!start.empty()) {
    (void)nl.FindByName(start, false);
  }
}

}  // namespace

std::optional<PickedAddress> BrowseNodelist(std::string_view start, const FidoAddr* addressDefaults) {
  if (TProgram::application == nullptr) return std::nullopt;
  OpenIndex index(RunNodelist());
  Nodelist* nl = index.get();
  if (nl == nullptr) return std::nullopt;
  // This comes before the dialog is built, which then works on the same nodelist object.
  Position(*nl, start, addressDefaults);
  auto dialog = std::make_unique<NodelistDialog>(*nl);
  if (TProgram::application->ExecView(dialog.get()) != cmOK) return std::nullopt;
  // The choice is read from the nodelist itself, whose current record the dialog shares. Both
  // strings are built before the locals are destroyed: the dialog goes first, then `index` closes
  // the nodelist.
  return PickedAddress{FirstNameFirst(nl->SysopName), AddrToStr(nl->Addr)};
}

std::optional<PickedAddress> PickFromBook(TCollection* list) {
  if (TProgram::application == nullptr || list == nullptr) return std::nullopt;
  auto dialog = std::make_unique<AddressBookDialog>();
  // The record goes both ways: SetData hands over the list with row 0 focused, and GetData brings
  // back the row chosen.
  TListBoxRec rec{list, 0};
  dialog->SetData(&rec);
  if (TProgram::application->ExecView(dialog.get()) != cmOK) return std::nullopt;
  dialog->GetData(&rec);
  // The count is taken now, after the dialog, because deleting there may have shortened the list;
  // an emptied list has no valid row and gives nothing.
  if (rec.selection < 0 || rec.selection >= list->Count()) return std::nullopt;
  const BookEntryText e = BookEntryOf(list->At(rec.selection));
  return PickedAddress{e.Name, e.Address};
}

bool HandleAddressCommand(AreaContext& ctx, uint16_t command) {
  const MsgHeaderInfo& h = ctx.Header;
  switch (command) {
    case cmNodelistBrowse: (void)BrowseNodelist(h.ToName, nullptr); return true;
    case cmAddressBook: (void)PickFromBook(&AddressBook()); return true;
    case cmAddSenderToBook:
    case cmAddRecipientToBook:
      // An area without messages has no header worth storing, yet the command still counts as
      // handled.
      if (ctx.Area->Total > 0) {
        // Outside netmail a base's destination is not the recipient's address (an uplink,
        // or nothing): the book then knows the recipient's address only from a netmail.
        const FidoAddr dest = h.Kind == kKindNetmail ? h.DestAddr : FidoAddr{};
        const bool sender = command == cmAddSenderToBook;
        AddToAddressBook(sender ? h.FromName : h.ToName, sender ? h.OrigAddr : dest);
      }
      return true;
    default: return false;
  }
}

}  // namespace velmora
