// Undo and redo (Ctrl+Z, Ctrl+Y): the document one step back or forward, drawn at the
// current view; a beep when there is no step.
#pragma once

void UndoCommand();
void RedoCommand();
