// Choosing a user identity in the reader (cmChooseUser): a list of the Users setting; the
// chosen user's member group becomes the open area's profile (its own OutputFile kept).
//
//   ChooseUser(ctx);          // the dialog, modal
//   ApplyChosenUser(ctx, 2);  // what OK on the third user does
#pragma once

#include <cstdint>

namespace velmora {

struct AreaContext;
class TDialog;
class TListViewer;

// The dialog over the Users list, not yet run; `list` receives its list.
TDialog* NewChooseUserDialog(TListViewer** list);
// Runs the dialog; on OK with a user, ApplyChosenUser.
void ChooseUser(AreaContext& context);
// The last member group whose GroupId is the user's number (the first group when none)
// replaces the profile of the context, keeping the previous profile's OutputFile.
void ApplyChosenUser(AreaContext& context, int32_t userIndex);

}  // namespace velmora
