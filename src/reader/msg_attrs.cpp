// Reading, showing, parsing and writing the attribute word.
#include "reader/msg_attrs.h"

#include <array>

#include "msgbase/msgbase.h"
#include "setup/area_list.h"

namespace velmora {

namespace {

// Carries message attributes between the base's getters and setters, the bit word in the header
// and the short words shown to the user. ReadMsgAttrs builds text and bits together, AttrSummary
// and AttrWordFromText convert between word and text through one table, and WriteMsgAttrs hands
// the bits back to the base. Table order is display order. The blank ending each word separates it
// from the next and is also part of what the parser looks for.
struct AttrName {
  uint32_t mask;
  const char* word;
};

// The order of the reader's attribute text after Rcv and the sent state.
constexpr std::array<AttrName, 14> kReadOrder{{
    {kAttrPrivate, "Pvt "}, {kAttrCrash, "Cra "}, {kAttrLocal, "Loc "},
    {kAttrKillSent, "K/s "}, {kAttrFileAttach, "Att "}, {kAttrReturnReceiptReq, "RRq "},
    {kAttrReturnReceipt, "RRc "}, {kAttrAuditReq, "ARq "}, {kAttrFileRequest, "Frq "},
    {kAttrHold, "Hld "}, {kAttrDirect, "Dir "}, {kAttrHub, "Hub "},
    {kAttrImmediate, "Imm "}, {kAttrKillFileSent, "Kfs "},
}};

// The order of the summary after Rcv and the sent state (no RRq).
constexpr std::array<AttrName, 13> kSummaryOrder{{
    {kAttrPrivate, "Pvt "}, {kAttrCrash, "Cra "}, {kAttrLocal, "Loc "},
    {kAttrKillSent, "K/s "}, {kAttrFileAttach, "Att "}, {kAttrFileRequest, "Frq "},
    {kAttrReturnReceipt, "RRc "}, {kAttrAuditReq, "ARq "}, {kAttrDirect, "Dir "},
    {kAttrHub, "Hub "}, {kAttrImmediate, "Imm "}, {kAttrHold, "Hld "},
    {kAttrKillFileSent, "Kfs "},
}};

// Expects a single bit: a combination of masks matches no case and gives false.
bool Getter(MsgBase& b, uint32_t mask) {
  switch (mask) {
    case kAttrPrivate: return b.IsPrivate();
    case kAttrCrash: return b.IsCrash();
    case kAttrReceived: return b.IsReceived();
    case kAttrSent: return b.IsSent();
    case kAttrFileAttach: return b.IsFileAttach();
    case kAttrKillSent: return b.IsKillSent();
    case kAttrLocal: return b.IsLocal();
    case kAttrFileRequest: return b.IsFileRequest();
    case kAttrReturnReceipt: return b.IsReturnReceipt();
    case kAttrReturnReceiptReq: return b.IsReturnReceiptReq();
    case kAttrAuditReq: return b.IsAuditReq();
    case kAttrDirect: return b.IsDir();
    case kAttrHub: return b.IsHub();
    case kAttrImmediate: return b.IsImm();
    case kAttrHold: return b.IsHold();
    case kAttrKillFileSent: return b.IsKfs();
    default: return false;
  }
}

bool EchoOrNet(const AreaItem& area) {
  return area.Kind == kKindEcho || area.Kind == kKindNetmail;
}

void Append(MsgHeaderInfo& h, const char* word) {
  // Cutting the text costs no attribute, because the caller sets the bit in Attrs separately.
  h.AttrText = CutText(h.AttrText + word, kHeaderAttrMax);
}

}  // namespace

void ReadMsgAttrs(const AreaItem& area, MsgHeaderInfo& header, MsgBase& base, bool withSent) {
  header.AttrText.clear();
  header.Attrs = 0;
  auto take = [&](uint32_t mask, const char* word) {
    if (!Getter(base, mask)) return;
    Append(header, word);
    header.Attrs |= mask;
  };
  take(kAttrReceived, "Rcv ");
  if (!withSent) {
    // "Uns " is display text only and sets no bit; unsent is simply a clear kAttrSent.
    if (EchoOrNet(area)) Append(header, "Uns ");
  } else if (EchoOrNet(area) && base.IsLocal()) {
    if (base.IsSent()) {
      take(kAttrSent, "Snt ");
    } else {
      Append(header, "Uns ");
    }
  }
  for (const AttrName& a : kReadOrder) take(a.mask, a.word);
}

std::string AttrSummary(uint32_t word) {
  std::string text;
  if ((word & kAttrReceived) != 0) text += "Rcv ";
  text += (word & kAttrSent) != 0 ? "Snt " : "Uns ";
  for (const AttrName& a : kSummaryOrder)
    if ((word & a.mask) != 0) text += a.word;
  return text;
}

uint32_t AttrWordFromText(std::string_view text) {
  uint32_t word = 0;
  // The search respects case and needs the final blank, so "Pvt" at the very end of a text is
  // missed unless the caller adds one.
  auto has = [&](const char* w) { return text.find(w) != std::string_view::npos; };
  if (has("Rcv ")) word |= kAttrReceived;
  if (has("Snt ")) word |= kAttrSent;
  // "Rcv Pvt " gives 0x0005. "Uns " has no entry and leaves kAttrSent clear.
  for (const AttrName& a : kSummaryOrder)
    if (has(a.word)) word |= a.mask;
  return word;
}

void WriteMsgAttrs(const AreaItem& area, const MsgHeaderInfo& header, MsgBase& base) {
  const uint32_t w = header.Attrs;
  auto on = [w](uint32_t mask) { return (w & mask) != 0; };
  // The setters are called for clear bits too, so an attribute that was switched off is also taken
  // out of the message.
  base.SetPrivate(on(kAttrPrivate));
  base.SetCrash(on(kAttrCrash));
  base.SetReceived(on(kAttrReceived));
  base.SetSent(on(kAttrSent));
  base.SetFileAttach(on(kAttrFileAttach));
  base.SetKillSent(on(kAttrKillSent));
  base.SetFileRequest(on(kAttrFileRequest));
  base.SetReturnReceipt(on(kAttrReturnReceipt));
  base.SetReturnReceiptReq(on(kAttrReturnReceiptReq));
  base.SetAuditReq(on(kAttrAuditReq));
  // The FLAGS tokens are gathered from here on: emptied before SetKfs, so that a file
  // attach keeps its kill-file-sent token.
  base.FlagsKludge.clear();
  // Without a file attach the setter is not called at all, whatever the bit says.
  if (on(kAttrFileAttach)) base.SetKfs(on(kAttrKillFileSent));
  base.SetHold(on(kAttrHold));
  if (area.Kind == kKindNetmail) {
    base.SetDir(on(kAttrDirect));
    base.SetHub(on(kAttrHub));
    base.SetImm(on(kAttrImmediate));
  }
  // The literal is split because a hex escape takes every hex digit after it: "\x01F" would be
  // read as one character, 0x1F. The value follows FLAGS directly, matching KludgeTail, which
  // reads it from index 6.
  if (!base.FlagsKludge.empty()) base.PutKludge("\x01" "FLAGS" + base.FlagsKludge);
}

}  // namespace velmora
