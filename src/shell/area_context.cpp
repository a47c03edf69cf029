// The three area slots and the life of an area context.
#include "shell/area_context.h"

#include "msgbase/factory.h"
#include "msgbase/vieworder.h"
#include "setup/setup_collections.h"
#include "tv/view.h"

namespace velmora {

namespace {

// Given as both the starting limit and the growth step, so the collection holds 10 lines at first
// and grows by 10.
constexpr int32_t kTextLinesDelta = 10;
constexpr int32_t kKludgeLinesDelta = 5;

}  // namespace

std::vector<std::string> MemberGroupUserNames(const TCollection& memberGroups) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < memberGroups.Count(); ++i)
    names.push_back(ItemAt<MemberGroup>(memberGroups, i).UserName);
  return names;
}

AreaSlotArray& AreaSlots() {
  static AreaSlotArray slots{};
  return slots;
}

bool HasFreeAreaSlot() {
  for (AreaContext* c : AreaSlots())
    if (c == nullptr) return true;
  return false;
}

// Null is turned away first because a free slot is null too: without the test, a null context
// would match the first free slot and get its index.
int16_t AreaSlotIndex(const AreaContext* ctx) {
  if (ctx == nullptr) return -1;
  for (int16_t i = 0; i < kAreaSlotCount; ++i)
    if (AreaSlots()[static_cast<size_t>(i)] == ctx) return i;
  return -1;
}

bool OpenAreaContext(const std::string& tag, AreaContext*& ctx) {
  ctx = nullptr;
  // The loop variable is a reference to the slot's pointer, so the assignment below fills the
  // array itself and not a copy.
  for (AreaContext*& slot : AreaSlots()) {
    if (slot != nullptr) continue;
    auto fresh = std::make_unique<AreaContext>();
    fresh->AreaTag = tag;
    fresh->TextLines = std::make_unique<TextLineCollection>(kTextLinesDelta, kTextLinesDelta);
    fresh->KludgeLines = std::make_unique<TStringCollection>(kKludgeLinesDelta, kKludgeLinesDelta);
    // From here the slot array holds the context as a plain owning pointer; CloseAreaContext
    // deletes it.
    slot = fresh.release();
    ctx = slot;
    return true;
  }
  return false;
}

void CloseAreaContext(AreaContext* ctx) {
  if (ctx == nullptr || ctx->Closing) return;
  // A window must null its own pointer here before it calls, or the context stays open.
  if (ctx->EditorWin != nullptr || ctx->ReaderWin != nullptr || ctx->MsgListWin != nullptr)
    return;
  ctx->Closing = true;
  if (ctx->Base) DropViewOrder(*ctx->Base);
  ctx->Profile.reset();
  ctx->TextLines.reset();
  ctx->KludgeLines.reset();
  // The pointer is cleared before the window goes: its destructor may look at the context.
  if (TView* thread = ctx->ThreadWin) {
    ctx->ThreadWin = nullptr;
    delete thread;
  }
  CloseMsgBase(ctx->Base);
  // The link goes after the base, since Base->Owner points to it and closing the base may still
  // use it.
  ctx->Link.reset();
  // The slot is emptied before the delete so that no lookup can return a freed context; one found
  // in no slot (-1) is still deleted.
  const int16_t index = AreaSlotIndex(ctx);
  if (index >= 0) AreaSlots()[static_cast<size_t>(index)] = nullptr;
  delete ctx;
}

TWindow* ActiveEditorWindow() {
  for (AreaContext* c : AreaSlots())
    if (c != nullptr && c->EditorWin != nullptr) return c->EditorWin;
  return nullptr;
}

bool FindAreaContext(const std::string& tag, AreaContext*& ctx) {
  ctx = nullptr;
  for (AreaContext* c : AreaSlots()) {
    if (c != nullptr && c->AreaTag == tag) {
      ctx = c;
      return true;
    }
  }
  return false;
}

bool IsAreaOpen(const std::string& tag) {
  AreaContext* ctx = nullptr;
  return FindAreaContext(tag, ctx);
}

}  // namespace velmora
