// The hand-over at the end of composing: ComposeBody has written the body to the exchange
// file and calls the hook set here, which opens the editor window on that file at the
// given line and disposes the reader. The editor-window code sets it at start; while it
// is empty, composing stops at the exchange file (the tests look at the file there).
//
//   SetEditorHandover([](AreaContext& ctx, TWindow& reader, int32_t startLine) {
//     TProgram::deskTop->Insert(new EditorWindow(ctx, ExchangeFileName(), startLine));
//     PostCommand(&reader);
//   });
#pragma once

#include <cstdint>
#include <functional>

namespace velmora {

struct AreaContext;
class TWindow;

// Opens the editor on ExchangeFileName() for the context with its cursor on startLine
// (from 1), titled with the area's tag, and asks for the reader window to be disposed.
using EditorHandover = std::function<void(AreaContext& ctx, TWindow& reader, int32_t startLine)>;

// Replaces the hook and returns the one it replaced; an empty function removes it.
EditorHandover SetEditorHandover(EditorHandover handover);

// Calls the hook when one is set; false (nothing done) when none is.
bool HandOverToEditor(AreaContext& ctx, TWindow& reader, int32_t startLine);

// The compose menu's "save" of an edited message (sections "@EDIT" and "@CHANGED"):
// rewrites the current message unchanged, without the editor; the saving code sets it.
using SaveUnchangedHook = std::function<void(AreaContext& ctx, TWindow& reader)>;
SaveUnchangedHook SetSaveUnchangedHook(SaveUnchangedHook hook);
// Calls the hook when one is set; false when none is.
bool SaveWithoutEditing(AreaContext& ctx, TWindow& reader);

}  // namespace velmora
