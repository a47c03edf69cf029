// AreaContext: everything about one open area (its base, the current message's lines and
// kludges, the composing state, the windows that show it), and AreaSlots, the three places
// open areas live in. A context goes when its last reader, message list or editor window
// closes; the area window opens contexts (area_open.h).
//
//   AreaContext* ctx = nullptr;
//   if (!OpenAreaContext(area.Tag, ctx)) return;   // three areas are open already
//   ...                                              // fill Base, Profile, Area
//   ctx->ReaderWin = nullptr; CloseAreaContext(ctx); // from a window's destructor
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/textlines.h"
#include "msgbase/area_link.h"
#include "msgbase/msgbase.h"
#include "setup/area_list.h"
#include "setup/setup_items.h"
#include "tv/base/collection.h"

namespace velmora {

class TView;
class TWindow;

// The lastread key, counters and user names an open base asks its area for, over the
// run's AreaItem. The user names are those of every member group at the time it was made.
class AreaItemLink : public AreaLink {
 public:
  AreaItemLink(AreaItem& area, std::vector<std::string> userNames)
      : area_(area), userNames_(std::move(userNames)) {}

  uint8_t BaseType() const override { return area_.BaseType; }
  int32_t LastReadKey() const override { return velmora::LastReadKey(area_.BaseType); }
  int32_t Total() const override { return area_.Total; }
  int32_t UnreadCount() const override { return area_.UnreadCount; }
  void SetUnreadCount(int32_t count) override { area_.UnreadCount = count; }
  LongCollection* PersonalMsgs() override { return area_.PersonalMsgs.get(); }
  std::vector<std::string> UserNames() const override { return userNames_; }

 private:
  AreaItem& area_;
  std::vector<std::string> userNames_;
};

// The user name of every member group of the setup, in group order.
std::vector<std::string> MemberGroupUserNames(const TCollection& memberGroups);

struct AreaContext {
  std::string AreaTag;
  uint16_t OwnAkaIndex = 0;
  uint8_t ComposedBack = 0;
  TWindow* ReaderWin = nullptr;
  TWindow* MsgListWin = nullptr;
  TWindow* EditorWin = nullptr;
  TView* ThreadWin = nullptr;  // disposed with the context
  std::unique_ptr<MemberGroup> Profile;
  AreaItem* Area = nullptr;
  AreaItem* HomeArea = nullptr;
  std::unique_ptr<TextLineCollection> TextLines;
  std::unique_ptr<MsgBase> Base;  // Base->Owner is Link
  std::unique_ptr<AreaItemLink> Link;
  std::string TemplateSection;
  int32_t EditMsgNum = 0;
  // The reader's remembered position; 32 bits, so that it holds any message count.
  uint32_t Bookmark = 0;
  std::unique_ptr<TStringCollection> KludgeLines;
  std::string ReplyKludge;
  std::string GifKludge;
  std::string ExportName;
  int32_t TextSize = 0;
  std::string GateReplyAddr;
  // Set while CloseAreaContext takes the context down, so that a window reaching the
  // context from its destructor cannot start a second close.
  bool Closing = false;
};

inline constexpr int kAreaSlotCount = 3;
using AreaSlotArray = std::array<AreaContext*, kAreaSlotCount>;
// The slots of the run; nil is a free slot. A context keeps its index while it lives.
AreaSlotArray& AreaSlots();

bool HasFreeAreaSlot();
// 0 to 2, or -1 when the context is in no slot.
int16_t AreaSlotIndex(const AreaContext* ctx);
// Takes the first free slot and a new context there with AreaTag := tag; false (ctx nil)
// when all three slots are taken.
bool OpenAreaContext(const std::string& tag, AreaContext*& ctx);
// Frees the context unless a reader, message list or editor window still shows it: drops
// the view order, disposes the thread window, closes the base, frees the slot. A second
// call while the first is taking the context down does nothing.
void CloseAreaContext(AreaContext* ctx);
// The editor window of the first context (slot order) that has one; nil when none.
TWindow* ActiveEditorWindow();
// The first context whose AreaTag equals the tag exactly (case matters).
bool FindAreaContext(const std::string& tag, AreaContext*& ctx);
bool IsAreaOpen(const std::string& tag);

}  // namespace velmora
