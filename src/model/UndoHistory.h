// The record of changes to the map document (cells, description, width and height), for
// undo and redo, and the mark of the state that was last read or saved, which tells
// whether there are unsaved changes: whether the map differs from what its file holds.
//
// Commands change the document directly and need know nothing of undo; CommitMapChange
// then compares it with the state after the previous step and records what differs as
// one step. A step
// keeps only the cells that changed (four bytes each; a placement costs one), or the
// whole grid (2,250 bytes) when that is smaller, as for a clear or a read.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// The fewest steps the history keeps; the oldest beyond it are forgotten.
constexpr size_t UndoStepLimit = 10000;

// The file that the map was last read from or saved to ("" before either); what the
// window title names and what Ctrl+S writes to. Undo and redo never change it.
const std::string& MapDocumentFile();
void SetMapDocumentFile(const std::string& file);

// Records what changed since the previous step as one step (nothing when nothing
// changed) and drops the steps that could be redone. True when a step was recorded.
bool CommitMapChange();
// Puts the document back to before the last step / forward to after the next undone one.
// False (and nothing changes) when there is none.
bool UndoMapChange();
bool RedoMapChange();
size_t UndoStepCount();
size_t RedoStepCount();

// The map in memory is held by no file that lasts (a lake opened from a link): it counts
// as unsaved until the next save, whatever undo does.
void MarkMapUnsaved();
// The document as it is now is what is on disk: after a read (the read is recorded as a
// step first; set the file with SetMapDocumentFile) ...
void MarkMapClean();
// ... and after a save to `file`, which becomes the document's file without being a step
// of its own (a save changes nothing that an undo could give back).
void MarkMapSaved(const std::string& file);
// True when the document differs from the last read or save (false until the first
// change). Undoing back to that state counts as unchanged. Safe to call at any time,
// also between a command's change and its commit.
bool MapHasUnsavedChanges();

// Forgets every step and takes the document as it is now as both the starting point and
// the clean state.
void ResetMapHistory();

// Bytes the history holds on the heap (for the benchmark).
size_t UndoHistoryBytes();
