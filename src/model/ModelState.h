// The model's one reset, above the editor state and the undo history that it puts back
// together: the history reads the editor state, so the state's own file cannot reach it.
#pragma once

// The model's one reset: the map grid, key table, tile images and editing record
// (EditorState.h), the document's file and the undo history back to the state before
// start-up.
void ResetModelState();
