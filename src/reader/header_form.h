// The five-field header form that the header panel turns into while a message is being
// composed: its record (HeaderFormData), building and reading it back, and the keys and
// commands inside it (moves between fields, the own address, address completion from the
// macros, the address book, the robot names and the nodelist, Enter on Subject, Esc; the
// nodelist browser and the two books, cmNodelistBrowse, cmAddressBook, cmRobotBook).
//
//   ShowFormOnPanel(panel, data, FormField::kSubject, /*toAddrVisible=*/false, true);
//   HeaderFormData back = ReadFormFromPanel(panel);
#pragma once

#include <cstddef>
#include <string>

namespace velmora {

class MsgHeaderPanel;
struct TEvent;

// The longest text of each field. Addresses hold the longest 4D address (23 characters).
inline constexpr size_t kFormNameMax = 30;
inline constexpr size_t kFormAddrMax = 23;
inline constexpr size_t kFormSubjectMax = 68;

struct HeaderFormData {
  std::string FromName, FromAddr, ToName, ToAddr, Subject;
};

enum class FormField { kFromName, kFromAddr, kToName, kToAddr, kSubject };

// Panel states of the form.
inline constexpr uint8_t kPanelShown = 0;
inline constexpr uint8_t kPanelForm = 1;
inline constexpr uint8_t kPanelFormRead = 2;
inline constexpr uint8_t kPanelComposedWaiting = 5;
inline constexpr uint8_t kPanelFormAgain = 6;

// ViewerOptions: the ToName field does not capitalise word starts; the nodelist browser
// opens when completion finds nothing in netmail.
inline constexpr uint32_t kViewerNoAutoCap = 0x40;
inline constexpr uint32_t kViewerBrowseOnMiss = 0x02;

// Inserts the five input lines (the ToAddr one hidden unless toAddrVisible), loads the
// data, hides the information fields and focuses the field.
void ShowFormOnPanel(MsgHeaderPanel& panel, const HeaderFormData& data, FormField focus, bool toAddrVisible,
                     bool capitaliseTo);
HeaderFormData ReadFormFromPanel(const MsgHeaderPanel& panel);
// Removes the five lines and shows the information fields again; the panel stops being
// selectable.
void DisposeFormOnPanel(MsgHeaderPanel& panel);
bool FormShownOn(const MsgHeaderPanel& panel);
void FocusFormField(MsgHeaderPanel& panel, FormField field);

// The form's keys and commands; true when the event was taken.
bool HandleFormEvent(MsgHeaderPanel& panel, TEvent& event);

// Address completion on Enter in ToName; true when it filled something.
bool CompleteAddress(MsgHeaderPanel& panel);

// Enter on Subject outside the reopened form: the robot flag, a robot's address into an
// empty ToAddr, and in netmail the own address that fits the destination best.
void FinishFormFields(MsgHeaderPanel& panel);

}  // namespace velmora
