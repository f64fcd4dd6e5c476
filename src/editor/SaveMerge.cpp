// A save onto a file that changed since this session read or saved it. Two windows on one
// lake, or a `git checkout` under an open map, would otherwise have the later save put
// back every cell the other side changed. The session keeps the map as it last read or
// saved it (the base); when the file no longer holds it, the save merges cell by cell with
// the merge `tarnmap merge` runs (model/MapMerge.h) and asks only where both sides changed
// one cell differently.
//
// Conflicts: the window asks (keep mine, take theirs, or cancel, after a look at the cells
// if the user wants); a run without a person keeps this session's cells, because those are
// the ones its script meant to save, and lists every conflicting cell on standard error,
// while the file it replaces stays whole in its .bak. Either way nothing the other side
// did outside the conflicts is lost, and nothing of the file is lost at all.
#include "editor/SaveMerge.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "editor/Session.h"
#include "editor/ExtendedAction.h"
#include "editor/Keeping.h"
#include "display/Viewport.h"
#include "platform/kit/Graph.h"
#include "platform/kit/GraphText.h"
#include "display/Popup.h"
#include "display/SelectionOutline.h"
#include "editor/Keys.h"
#include "model/EditionProfile.h"
#include "model/EditorState.h"
#include "formats/MapFile.h"
#include "model/UndoHistory.h"
#include "platform/runtime/DisplayHost.h"
#include "platform/runtime/Keyboard.h"
#include "platform/runtime/RunTime.h"
#include "platform/runtime/Sound.h"
#include "platform/runtime/Trace.h"
#include "platform/io/FileIo.h"

namespace {

MapFileContent DocumentNow() {
  MapFileContent map;
  map.Description = EditorState.MapDescription;
  map.Width = EditorState.MapWidth;
  map.Height = EditorState.MapHeight;
  std::memcpy(map.Cells, MapGrid, sizeof MapGrid);
  return map;
}

void PutDocument(const MapFileContent& map) {
  EditorState.MapDescription = map.Description;
  EditorState.MapWidth = map.Width;
  EditorState.MapHeight = map.Height;
  std::memcpy(MapGrid, map.Cells, sizeof MapGrid);
}

bool SameMap(const MapFileContent& a, const MapFileContent& b) {
  const MapDifference difference = CompareMaps(a, b);
  return difference.Fields.empty() && difference.Cells.empty();
}

// Said on standard error and in the trace, without a popup: a run without a person.
void NoteInLog(const std::string& text) {
  ReportError(text);
  TraceEvent("notice " + text);
}

std::string Plural(size_t n, const std::string& one, const std::string& many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The user's answer to conflicts, in the window.
enum class Answer { KeepMine, TakeTheirs, Cancel };

// While the user looks: the conflicting cells outlined over the map, the view moved by
// the keys that move it; any other key goes back to the question.
void LookAtConflicts(const std::vector<CellPlace>& cells) {
  const std::string title = std::string(Profile().WindowTitle) + " - " +
                            Plural(cells.size(), "cell", "cells") +
                            " changed here and in the file; arrows look around, any other key goes back";
  EditorSession.Keeping.ShownTitle = title;
  SetWindowTitle(title);
  for (;;) {
    ShowCellOutlines(cells);
    const uint8_t key = ReadKey();
    HideSelectionOutline();
    if (key != Key::Extended) break;
    const ExtendedKeyAction action = ClassifyExtendedKey(ReadKey());
    if (action.Command != KeyCommand::Move && action.Command != KeyCommand::Scroll &&
        action.Command != KeyCommand::Jump)
      break;
    EditorState.RepeatCount = 1;
    RunExtendedAction(action);
  }
  UpdateWindowTitle();
}

// The question of the window, in the popup of the save (open on entry and on return).
Answer AskAboutConflicts(size_t conflicts, const std::vector<CellPlace>& cells) {
  const PopupRect& rect = Profile().CommandPopup;
  for (;;) {
    ClosePopup(rect.x1, rect.y1, rect.x2, rect.y2);
    OpenLinesPopup({"File changed: " + Plural(conflicts, "conflict", "conflicts"),
                    "K keep mine  T take theirs", cells.empty() ? "Esc cancel" : "L look  Esc cancel"});
    SetTextStyle(Profile().WorkingFont, HorizDir, Profile().WorkingSize);
    uint8_t key = ReadKey();
    if (key >= 'a' && key <= 'z') key = static_cast<uint8_t>(key - 'a' + 'A');
    if (key == 'K') return Answer::KeepMine;
    if (key == 'T') return Answer::TakeTheirs;
    if (key == Key::Esc) return Answer::Cancel;
    if (key == 'L' && !cells.empty()) {
      ClosePopup(rect.x1, rect.y1, rect.x2, rect.y2);
      LookAtConflicts(cells);
      OpenPopupInColours(rect, Profile().CommandColour, Profile().CommandColour);
      continue;
    }
    if (key == Key::Extended) ReadKey();
    Beep();
  }
}

}  // namespace

void TakeSaveBase(bool fileThere) {
  EditorSession.Base.ChangedOnDisk = false;
  EditorSession.Base.Known = true;
  EditorSession.Base.FileThere = fileThere;
  EditorSession.Base.Content = DocumentNow();
}

void TakeSavedBase(const std::vector<uint8_t>& written) {
  MapFileContent content;
  // What a save wrote is what a read would find: tiles that no character places are blank.
  if (!ParseMapFile(written, KeyTable, content)) return;
  EditorSession.Base.ChangedOnDisk = false;
  EditorSession.Base.Known = true;
  EditorSession.Base.FileThere = true;
  EditorSession.Base.Content = content;
}

bool FileLeftTheBase() {
  const SaveBaseRecord& base = EditorSession.Base;
  const std::string& path = MapDocumentFile();
  if (!base.Known || path.empty()) return false;
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return errno == ENOENT && base.FileThere;
  const std::optional<std::vector<uint8_t>> bytes = ReadWholeFile(path);
  MapFileContent now;
  return bytes && ParseMapFile(*bytes, KeyTable, now) && !SameMap(now, base.Content);
}

bool PlanSaveOnto(const std::string& path, SavePlan& plan) {
  plan = SavePlan{};
  const SaveBaseRecord& base = EditorSession.Base;
  // Only the file the map belongs to has a base; Esc S to another name replaces that file.
  if (!base.Known || path != MapDocumentFile()) return true;
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) {
    plan.Recreated = errno == ENOENT && base.FileThere;
    return true;
  }
  // A file that cannot be read or is no map is left to the save as before: it says why,
  // or replaces it keeping a backup.
  const std::optional<std::vector<uint8_t>> bytes = ReadWholeFile(path);
  MapFileContent theirs;
  if (!bytes || !ParseMapFile(*bytes, KeyTable, theirs) || SameMap(theirs, base.Content)) return true;

  const MapFileContent mine = DocumentNow();
  const MapMerge merge = MergeMaps(base.Content, mine, theirs);
  plan.Merged = true;
  plan.Mine = mine;
  plan.Conflicts = merge.Cells;
  plan.ConflictFields = merge.Fields;
  MapFileContent result = merge.Result;
  const size_t conflicts = merge.Cells.size() + merge.Fields.size();
  if (conflicts > 0 && !Options().Headless && GraphActive()) {
    switch (AskAboutConflicts(conflicts, merge.Cells)) {
      case Answer::Cancel:
        return false;
      case Answer::TakeTheirs:
        plan.TookTheirs = true;
        for (const auto& [x, y] : merge.Cells) result.Cells[x][y] = theirs.Cells[x][y];
        if (!merge.Fields.empty()) {
          result.Description = theirs.Description;
          result.Width = theirs.Width;
          result.Height = theirs.Height;
        }
        break;
      case Answer::KeepMine:
        break;
    }
  } else if (conflicts > 0) {
    // Every conflicting cell, so that a script's log holds what the file had there.
    for (const auto& [x, y] : merge.Cells) {
      NoteInLog("conflict at " + std::to_string(x) + "," + std::to_string(y) + ": base tile " +
                std::to_string(base.Content.Cells[x][y]) + ", this session's tile " +
                std::to_string(mine.Cells[x][y]) + ", the file's tile " + std::to_string(theirs.Cells[x][y]));
    }
    for (const std::string& field : merge.Fields) NoteInLog("conflict in the " + field + " of the map");
  }
  for (int y = 0; y < MapRows; ++y)
    for (int x = 0; x < MapColumns; ++x) plan.FromFile += result.Cells[x][y] != mine.Cells[x][y];
  PutDocument(result);
  return true;
}

void UndoSavePlan(const SavePlan& plan) {
  if (plan.Merged) PutDocument(plan.Mine);
}

void TellSavePlan(const std::string& path, const SavePlan& plan, bool backupKept) {
  if (plan.Recreated) {
    TellUser(path + " was removed since it was read; it is written again",
             {"The file was removed", "since it was read:", "written again. Press a key"});
    return;
  }
  if (!plan.Merged) return;
  // The cells from the file are on the screen, wherever the view stands.
  if (plan.FromFile > 0 && GraphActive()) RedrawViewport(EditorState.ViewOrigin.x, EditorState.ViewOrigin.y);
  const size_t conflicts = plan.Conflicts.size() + plan.ConflictFields.size();
  const std::string cells = Plural(static_cast<size_t>(plan.FromFile), "cell", "cells");
  std::string text = path + " had changed since it was read; merged: " + cells + " came from the file";
  if (conflicts > 0) {
    text += "; " + Plural(conflicts, "conflict", "conflicts") + " took " +
            (plan.TookTheirs ? "the file's side" : "this session's side");
    if (backupKept) text += " (the file as it was is in " + path + ".bak)";
  }
  TellUser(text, {"File changed since read:", "merged; " + cells + " came", "from the file. Press a key"});
}
