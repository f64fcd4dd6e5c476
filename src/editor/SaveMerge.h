// Saving onto a file that changed since this session last read or saved it.
#pragma once
#include <string>
#include <vector>

#include "formats/MapFile.h"
#include "model/MapMerge.h"
#include "editor/SaveMergeRecord.h"

// True when the document's file no longer holds the base (changed or removed).
bool FileLeftTheBase();
// The document as it is now is what its file holds (after a read; `fileThere` false for a
// map of a name that has no file yet).
void TakeSaveBase(bool fileThere);
// After a save: the base is what the save wrote, `written`.
void TakeSavedBase(const std::vector<uint8_t>& written);
struct SavePlan {
  bool Merged = false;      // the file had changed: the document now holds the merge
  bool Recreated = false;   // the file was removed since it was read
  bool TookTheirs = false;  // the user chose the file's side of the conflicts
  int FromFile = 0;         // cells the merge took from the file
  std::vector<CellPlace> Conflicts;
  std::vector<std::string> ConflictFields;
  MapFileContent Mine;  // the document before the merge, put back when the write fails
};
// Before the save to `path`, with its popup open: when the file changed, merges it into the
// document (asking in the window about conflicts; headless keeping this session's cells and
// listing them on standard error). False when the user cancelled: nothing is to be written.
bool PlanSaveOnto(const std::string& path, SavePlan& plan);
// The write failed: the document is this session's map again.
void UndoSavePlan(const SavePlan& plan);
// After the write: the viewport shows the cells from the file, and the user is told what
// the merge did (or that a removed file was written again).
void TellSavePlan(const std::string& path, const SavePlan& plan, bool backupKept);
