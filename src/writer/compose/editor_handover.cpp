// The hook through which composing hands the exchange file to the editor.
#include "writer/compose/editor_handover.h"

#include <utility>

namespace velmora {

namespace {
// Keeps two replaceable callbacks, one that opens the editor and one that saves without it, in
// function-local statics, so a slot exists at first use even when start-up code of another file
// sets it. While a slot is empty, the matching call does nothing and returns false.
EditorHandover& Hook() {
  static EditorHandover hook;
  return hook;
}
SaveUnchangedHook& SaveHook() {
  static SaveUnchangedHook hook;
  return hook;
}
}  // namespace

EditorHandover SetEditorHandover(EditorHandover handover) { return std::exchange(Hook(), std::move(handover)); }

bool HandOverToEditor(AreaContext& ctx, TWindow& reader, int32_t startLine) {
  if (!Hook()) return false;
  Hook()(ctx, reader, startLine);
  return true;
}

SaveUnchangedHook SetSaveUnchangedHook(SaveUnchangedHook hook) { return std::exchange(SaveHook(), std::move(hook)); }

bool SaveWithoutEditing(AreaContext& ctx, TWindow& reader) {
  if (!SaveHook()) return false;
  SaveHook()(ctx, reader);
  return true;
}

}  // namespace velmora
