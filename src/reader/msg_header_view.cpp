// Drawing the header rows, the information fields and the panel that holds them.
#include "reader/msg_header_view.h"

#include "reader/header_form.h"

#include <fstream>
#include <sstream>

#include "core/mask.h"
#include "core/run_dirs.h"
#include "setup/setup_file.h"
#include "shell/area_context.h"
#include "shell/shell_state.h"
#include "tv/base/cp866.h"
#include "tv/drawbuffer.h"
#include "tv/scrollbar.h"

namespace velmora {

namespace {

constexpr int kValueCol = 8, kAddrCol = 45, kDateCol = 62, kMarkedCol = 71;
constexpr size_t kDateTimeMax = 20;
constexpr int kNameColorSlot = 6;
// LabelTexts positions of the header labels.
constexpr size_t kLabelMsg = 5, kLabelFrom = 6, kLabelTo = 7, kLabelSubj = 8, kLabelFile = 26;
// In "[Prev  Next]" columns 0 to 4 are the left part and 7 to 11 the right one; the two blanks at
// 5 and 6 belong to neither.
constexpr int kPrevColMax = 5, kNextColMin = 6;

// A label missing from a short LabelTexts becomes an empty string instead of a read past its end.
std::string Label(size_t i) { return i < LabelTexts.size() ? LabelTexts[i] : std::string(); }

// Returns a palette entry, which the caller still has to pass through AppColor. The masks are
// tried on the upper-cased name and then on the address text, and one match is enough; with no
// masks set the normal entry is used.
uint8_t NameColor(const std::string& name, const FidoAddr& addr) {
  const std::string& masks = GlobalSetup().ColorGroupSlots[kNameColorSlot];
  if (masks.empty()) return kHeaderText;
  const bool match = MatchMaskList(masks, UpStr(name)) || MatchMaskList(masks, AddrToStr(addr));
  return match ? kHeaderNameMatch : kHeaderText;
}

}  // namespace

MsgHeaderView::MsgHeaderView(const TRect& bounds) : TView(bounds) { growMode = gfGrowHiX | gfGrowHiY; }

// Draws from the view's own copy of the header, so a change in the context shows only after
// ShowHeader has copied it. Each row is blanked first, which removes the rest of a longer earlier
// text.
void MsgHeaderView::Draw() {
  const MsgHeaderInfo& h = info;
  const uint32_t viewer = GlobalSetup().Record.ViewerOptions;
  const uint8_t text = AppColor(kHeaderText);
  for (int row = 0; row < 4 && row < size.y; ++row) {
    TDrawBuffer b;
    b.MoveChar(0, ' ', text, size.x);
    switch (row) {
      case 0: {
        b.MoveStr(0, Label(kLabelMsg), AppColor(kHeaderLabel));
        std::string pos = std::to_string(h.ShownNum) + " " + OfWord + " " + std::to_string(h.AreaTotal);
        // The number in brackets follows from the position, not from a stored counter: message 12
        // of 40 gives "(28)".
        if ((viewer & kViewerShowUnread) != 0) pos += " (" + std::to_string(h.AreaTotal - h.ShownNum) + ")";
        // Position and links are written first; the attributes and the mark then overwrite
        // whatever runs past their columns.
        b.MoveStr(kValueCol, pos + "  " + h.LinksText, text);
        b.MoveStr(kAddrCol, h.AttrText, AppColor(kHeaderAttr));
        if (h.Marked != 0) b.MoveStr(kMarkedCol, "Marked", AppColor(kHeaderAttr));
        break;
      }
      case 1:
        b.MoveStr(0, Label(kLabelFrom), AppColor(kHeaderLabel));
        b.MoveStr(kValueCol, h.FromName, AppColor(NameColor(h.FromName, h.OrigAddr)));
        // The sender's address needs both a net and a zone, and zone 10 is left out even when the
        // address is complete.
        if (h.OrigAddr.net != 0 && h.OrigAddr.zone != 0 && h.OrigAddr.zone != 10)
          b.MoveStr(kAddrCol, AddrToStr(h.OrigAddr), text);
        // A date text starting with "0/" is treated as no date, and the time is left out with it.
        if (!h.DateText.starts_with("0/"))
          b.MoveStr(kDateCol, CutText(h.DateText + " " + h.TimeText, kDateTimeMax), text);
        break;
      case 2:
        b.MoveStr(0, Label(kLabelTo), AppColor(kHeaderLabel));
        b.MoveStr(kValueCol, h.ToName, AppColor(NameColor(h.ToName, h.DestAddr)));
        // Only Kind 1 shows a destination address, and here the net alone decides whether there is
        // one.
        if (h.Kind == 1 && h.DestAddr.net != 0) b.MoveStr(kAddrCol, AddrToStr(h.DestAddr), text);
        if ((viewer & kViewerArrivalDate) != 0)
          b.MoveStr(kDateCol, CutText(h.ArrivalDate + " " + h.ArrivalTime, kDateTimeMax), text);
        break;
      default:
        // The label depends on the displayed attribute text, not on the attribute bits, so a new
        // wording of that text must keep "Att" for the file label to appear.
        b.MoveStr(0, Label(h.AttrText.find("Att") != std::string::npos ? kLabelFile : kLabelSubj),
                  AppColor(kHeaderLabel));
        b.MoveStr(kValueCol, h.Subject, text);
        break;
    }
    WriteLine(0, row, size.x, 1, b);
  }
  // The fifth row needs both the setting and a view tall enough for it.
  if (size.y > 4 && (GlobalSetup().Interface.Interface & kInterfaceFifthHeaderRow) != 0) {
    TDrawBuffer b;
    b.MoveChar(0, fillChar, AppColor(kHeaderFill), size.x);
    WriteLine(0, 4, size.x, 1, b);
  }
}

// The base class gets a copy of the text before FieldText takes it over by move. StartCol and
// EndCol keep the configured columns, because Update may later move the view itself.
PanelText::PanelText(const TRect& bounds, const FieldColumns& columns, std::string text)
    : TStaticText(bounds, text),
      StartCol(columns.startCol),
      EndCol(columns.endCol),
      AutoWidth(columns.autoWidth ? 1 : 0),
      FieldText(std::move(text)) {}

// FieldText is drawn, not the text held by the base class, since Update changes only FieldText.
void PanelText::Draw() {
  TDrawBuffer b;
  b.MoveChar(0, ' ', AppColor(kHeaderField), size.x);
  b.MoveStr(0, FieldText, AppColor(kHeaderField));
  WriteLine(0, 0, size.x, 1, b);
}

PrevNextIndicator::PrevNextIndicator(const TRect& bounds) : TView(bounds) {}

void PrevNextIndicator::Draw() {
  TDrawBuffer b;
  b.MoveChar(0, ' ', AppColor(kHeaderField), size.x);
  b.MoveStr(0, "[Prev  Next]", AppColor(kHeaderField));
  WriteLine(0, 0, size.x, 1, b);
}

// Turns a click into an arrow key, so the window handles it just like the keyboard. A click on the
// blanks between the words is used up without effect.
void PrevNextIndicator::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.what != evMouseDown) return;
  const int x = MakeLocal(event.mouse.where).x;
  uint16_t key = 0;
  if (x < kPrevColMax) key = kbLeft;
  if (x > kNextColMin) key = kbRight;
  ClearEvent(event);
  // The owner is the panel and its owner the window around it; the key goes there, and without
  // that window the click is dropped.
  if (key == 0 || owner == nullptr || owner->owner == nullptr) return;
  TEvent k;
  k.what = evKeyDown;
  k.keyDown.keyCode = key;
  owner->owner->PutEvent(k);
}

MsgHeaderPanel::MsgHeaderPanel(const TRect& bounds, AreaContext& context)
    : TGroup(bounds), Base(context.Base.get()), Context(context) {
  // The panel follows the window's width only; its height stays fixed.
  growMode = gfGrowHiX;
  HeaderView = new MsgHeaderView(GetExtent());
  // Inserted before the fields, which share its last row and must lie on top of it.
  Insert(HeaderView);
  const HeaderLayout layout = ParseLineUnderHeader(GlobalSetup().Record.LineUnderHeder);
  if (layout.hasFill) HeaderView->fillChar = layout.fillChar;
  const int lastRow = size.y - 1;
  // This slot holds a view of another class than the others, so it is built apart from the loop,
  // and the loops here and in Update start at kFieldSize.
  const FieldColumns& pn = layout.fields[kFieldPrevNext];
  if (pn.present) {
    FieldViews[kFieldPrevNext] = new PrevNextIndicator(TRect(pn.startCol, lastRow, pn.endCol, lastRow + 1));
    Insert(FieldViews[kFieldPrevNext]);
  }
  for (int slot = kFieldSize; slot < kFieldSlots; ++slot) {
    const FieldColumns& f = layout.fields[static_cast<size_t>(slot)];
    if (!f.present) continue;
    std::string initial;
    if (slot == kFieldSize) initial = "[12000]";
    if (slot == kFieldCity) {
      std::ifstream in(HomeDir + "city.txt", std::ios::binary);
      // Without the city file the slot stays null and Update passes over it. The file is read
      // once, so later changes to it reach only a new panel.
      if (!in) continue;
      std::stringstream all;
      all << in.rdbuf();
      CityText = all.str();
      initial = "[]";
    }
    // An end column not beyond the start still gives a view one column wide: start 20 and end 20
    // become 20 to 21.
    const int32_t end = f.endCol > f.startCol ? f.endCol : f.startCol + 1;
    auto* view = new PanelText(TRect(f.startCol, lastRow, end, lastRow + 1), f, initial);
    view->growMode = 0;
    FieldViews[static_cast<size_t>(slot)] = view;
    Insert(view);
  }
}

MsgHeaderPanel::~MsgHeaderPanel() = default;

std::string MsgHeaderPanel::CityLookup(int zone, int net, int node) const {
  // The qualified name is needed because the member of the same name hides the namespace function.
  return velmora::CityLookup(CityText, zone, net, node);
}

// An empty result tells Update to hide the field. The size is empty while no lines are loaded, and
// the percentage, the default case, is empty without a scroll bar.
std::string MsgHeaderPanel::FieldValue(int slot, const TScrollBar* scroll, int32_t textHeight) const {
  const MsgHeaderInfo& h = Context.Header;
  const int32_t lines = Context.TextLines ? Context.TextLines->Count() : 0;
  switch (slot) {
    case kFieldSize: return lines > 0 ? std::to_string(Context.TextSize) : std::string();
    case kFieldCity: return CityLookup(h.OrigAddr.zone, h.OrigAddr.net, h.OrigAddr.node);
    case kFieldAreaKludge: return h.AreaKludge;
    case kFieldGif: return Context.GifKludge;
    default:
      if (scroll == nullptr) return std::string();
      return std::to_string(ScrollPercent(scroll->value, lines, textHeight)) + "%";
  }
}

void MsgHeaderPanel::Update(const TScrollBar* scroll, int32_t textHeight) {
  for (int slot = kFieldSize; slot < kFieldSlots; ++slot) {
    // The cast holds only because every slot from kFieldSize on is filled with a PanelText or left
    // null.
    auto* view = static_cast<PanelText*>(FieldViews[static_cast<size_t>(slot)]);
    if (view == nullptr) continue;
    const std::string value = FieldValue(slot, scroll, textHeight);
    if (value.empty()) {
      view->Hide();
      continue;
    }
    // Placement starts from the configured columns each time, not from where the last value put
    // the view, so a field does not drift as its text changes.
    FieldColumns columns{true, view->StartCol, view->EndCol, view->AutoWidth != 0};
    const PlacedField placed = PlaceField(columns, value);
    view->FieldText = placed.text;
    // Only automatic fields move or change width; the row stays the same.
    if (view->AutoWidth != 0) view->Locate(TRect(placed.startCol, view->origin.y, placed.endCol, view->origin.y + 1));
    view->Show();
    view->DrawView();
  }
}

void MsgHeaderPanel::ShowHeader() {
  HeaderView->info = Context.Header;
  DrawView();
}

void MsgHeaderPanel::HandleEvent(TEvent& event) {
  // While State is not 0 the form sees each event first, and the group gets only what the form did
  // not handle.
  if (State != 0 && HandleFormEvent(*this, event)) return;
  TGroup::HandleEvent(event);
}

}  // namespace velmora
