// Esc R, S, C, N and D: the commands that act on the map as a whole.
#include "editor/MapCommands.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "editor/Session.h"
#include "editor/SaveMerge.h"
#include "editor/Keeping.h"
#include "editor/Recovery.h"
#include "display/Viewport.h"
#include "display/Screen.h"
#include "platform/kit/Graph.h"
#include "platform/kit/GraphText.h"
#include "model/EditorState.h"
#include "model/EditedMap.h"
#include "model/UndoHistory.h"
#include "display/Popup.h"
#include "platform/runtime/Keyboard.h"
#include "platform/runtime/Sound.h"

namespace {
constexpr int ReadErrorDelayMs = 2000;
constexpr int SaveErrorDelayMs = 1000;
constexpr size_t MapFileNameCapacity = 255;

void OpenCommandPopup(const PopupRect& rect) {
  OpenPopupInColours(rect, Profile().CommandColour, Profile().CommandColour);
}

void CloseCommandPopup(const PopupRect& rect) { ClosePopup(rect.x1, rect.y1, rect.x2, rect.y2); }

// Typed text is in the 8-pixel default font in both editions (it is the EGA working
// style already); every other popup text keeps the working style.
void SelectFieldTextStyle() { SetTextStyle(DefaultFont, HorizDir, 1); }
void SelectWorkingTextStyle() { SetTextStyle(Profile().WorkingFont, HorizDir, Profile().WorkingSize); }

void ShowPopupLine(const std::string& text) { OutTextXY(Profile().IoErrorAt.x, Profile().IoErrorAt.y, text); }

// Opens the popup of Read and Save and asks for the file name. Returns false (popup still
// open) when the user pressed Esc.
bool AskMapFileName() {
  const EditionProfile& profile = Profile();
  OpenCommandPopup(profile.CommandPopup);
  SelectFieldTextStyle();
  MoveTo(profile.FileNamePromptAt.x, profile.FileNamePromptAt.y);
  OutText("Map file name: ");
  EditTextField(EditorState.MapFileName, profile.FileNameLimit);
  SelectWorkingTextStyle();
  return !IsEscapeResult(EditorState.MapFileName);
}

void ResetViewAndCursor() {
  EditorState.ViewOrigin = {0, 0};
  EditorState.Cursor = {0, 0};
}

void ShowNameFieldIfAny() {
  if (Profile().HasNameField) ShowNameField();
}

// A map just read: shown from its top-left corner.
void ShowReadMap() {
  ResetViewAndCursor();
  RedrawViewport(0, 0);
  ShowNameFieldIfAny();
}

// "I/O ERROR" in the open popup for as long as the design shows it, with the reason in the
// window title meanwhile (and on standard error and in the trace).
void ShowIoError(const PopupRect& rect, int delayMs, const std::string& reason) {
  ShowFailureReason(reason);
  ShowPopupLine("I/O ERROR");
  Delay(delayMs);
  CloseCommandPopup(rect);
  UpdateWindowTitle();
}

// A map just read from `path`, with the popup of the read still open: the read is one
// step, what is on the screen now is what is on disk, and the map is this session's to
// keep (an autosave of it left by a session that ended is announced).
void TakeReadMap(const std::string& path) {
  LetGoOfRecoveredAutosave();
  SetMapDocumentFile(path);
  MarkMapClean();
  TakeSaveBase(true);
  CloseCommandPopup(Profile().CommandPopup);
  ShowReadMap();
  OfferRecoveries(path, KeepMapFile(path));
}

// The second half of Esc R: the popup is open and MapFileName holds the name.
void ReadNamedMap() {
  // The file is parsed whole before anything changes, so a file that cannot be opened
  // and one that is malformed both leave the map as it was.
  const std::string path = MapFileNameFor(EditorState.MapFileName);
  std::string error;
  if (!ReadMapFile(path, error)) {
    ShowIoError(Profile().CommandPopup, ReadErrorDelayMs, error);
    return;
  }
  TakeReadMap(path);
}
}  // namespace

void ReadMapFrom(const std::string& path) {
  const PopupRect& rect = Profile().CommandPopup;
  std::string error = path + ": a name longer than " + std::to_string(MapFileNameCapacity) + " characters";
  if (path.size() > MapFileNameCapacity || !ReadMapFile(path, error)) {
    // The answer Esc R gives, in the popup it would have used.
    OpenCommandPopup(rect);
    ShowIoError(rect, ReadErrorDelayMs, error);
    return;
  }
  EditorState.MapFileName = path;
  OpenCommandPopup(rect);
  TakeReadMap(path);
}

void ReadMap() {
  if (!AskMapFileName()) {
    CloseCommandPopup(Profile().CommandPopup);
    return;
  }
  ReadNamedMap();
}

void ReadMapNamedAtStart(const std::string& name) {
  const EditionProfile& profile = Profile();
  OpenCommandPopup(profile.CommandPopup);
  SelectFieldTextStyle();
  MoveTo(profile.FileNamePromptAt.x, profile.FileNamePromptAt.y);
  OutText("Map file name: ");
  EditorState.MapFileName = name.substr(0, MapFileNameCapacity);
  // The field holds what a user could have typed there; the file is the whole name.
  OutText(EditorState.MapFileName.substr(0, static_cast<size_t>(profile.FileNameLimit)));
  SelectWorkingTextStyle();
  const std::string path = MapFileNameFor(EditorState.MapFileName);
  struct stat info;
  if (lstat(path.c_str(), &info) != 0 && errno == ENOENT) {
    // A name of no file yet starts that map, as text editors do: the map of New, which a
    // save writes under the name.
    std::memset(MapGrid, 1, sizeof MapGrid);
    EditorState.MapWidth = MapColumns;
    EditorState.MapHeight = MapRows;
    TakeReadMap(path);
    TakeSaveBase(false);
    EditorSession.Keeping.NewFile = true;
    return;
  }
  ReadNamedMap();
}

namespace {
// The rest of Esc S once the popup is open and MapFileName holds the entry.
void SaveToEnteredName(const PopupRect& rect) {
  const std::string path = MapFileNameFor(EditorState.MapFileName);
  SavePlan plan;
  if (!PlanSaveOnto(path, plan)) {
    CloseCommandPopup(rect);
    ShowNameFieldIfAny();
    return;
  }
  int blankCells = 0;
  std::string error, backupError;
  const bool saved = WriteMapFile(path, blankCells, error, true, &backupError);
  if (!backupError.empty()) NoteBackupFailed(path, backupError);
  if (!saved) {
    UndoSavePlan(plan);
    ShowIoError(rect, SaveErrorDelayMs, error);
    return;
  }
  MarkMapSaved(path);
  TakeSavedBase(FormatEditedMap(blankCells));
  DropRecoveredAutosave();
  OfferRecoveries(path, ForgetAutosave(path));
  // Tiles that no character places cannot be written as themselves: those cells went
  // into the file as blanks. The note stays until a key is pressed, so it is never
  // missed; the key does nothing else.
  if (blankCells > 0) {
    ShowPopupLine(std::to_string(blankCells) + (blankCells == 1 ? " cell" : " cells") + " saved as blank");
    ReadKey();
  }
  CloseCommandPopup(rect);
  ShowNameFieldIfAny();
  TellSavePlan(path, plan, backupError.empty());
}
}  // namespace

void SaveMap() {
  const PopupRect& rect = Profile().CommandPopup;
  if (!AskMapFileName()) {
    CloseCommandPopup(rect);
    return;
  }
  SaveToEnteredName(rect);
}

void QuickSave() {
  if (MapDocumentFile().empty()) {
    SaveMap();
    return;
  }
  // The popup of Esc S with the name already in its field, as if typed and confirmed.
  const EditionProfile& profile = Profile();
  OpenCommandPopup(profile.CommandPopup);
  SelectFieldTextStyle();
  MoveTo(profile.FileNamePromptAt.x, profile.FileNamePromptAt.y);
  OutText("Map file name: ");
  EditorState.MapFileName = MapDocumentFile();
  OutText(EditorState.MapFileName);
  SelectWorkingTextStyle();
  SaveToEnteredName(profile.CommandPopup);
}

void ClearMap() {
  const EditionProfile& profile = Profile();
  OpenCommandPopup(profile.CommandPopup);
  MoveTo(profile.ClearPromptAt.x, profile.ClearPromptAt.y);
  OutText("Image to clear to: ");
  uint8_t key = ReadKey();
  TileNumber tile = key < 32 ? 0 : KeyTable[key];
  std::memset(MapGrid, tile, sizeof MapGrid);
  ResetViewAndCursor();
  CloseCommandPopup(profile.CommandPopup);
  RedrawViewport(0, 0);
}

void NewMap() {
  std::memset(MapGrid, 1, sizeof MapGrid);
  ResetViewAndCursor();
  RedrawViewport(0, 0);
  EditDescription();
  EditorState.MapWidth = MapColumns;
  EditorState.MapHeight = MapRows;
}

void EditDescription() {
  const EditionProfile& profile = Profile();
  OpenCommandPopup(profile.DescriptionPopup);
  SelectFieldTextStyle();
  MoveTo(profile.DescriptionPromptAt.x, profile.DescriptionPromptAt.y);
  OutText(profile.DescriptionPrompt);
  MoveTo(profile.DescriptionFieldAt.x, profile.DescriptionFieldAt.y);
  EditTextField(EditorState.MapDescription, profile.DescriptionLimit);
  CloseCommandPopup(profile.DescriptionPopup);
  SelectWorkingTextStyle();
  ShowNameFieldIfAny();
}
