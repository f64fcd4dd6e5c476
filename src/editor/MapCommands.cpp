// Esc R, S, C, N and D: the commands that act on the map as a whole.
#include <cstring>
#include <string>

#include "editor/Commands.h"
#include "model/EditorState.h"
#include "model/MapFile.h"
#include "model/UndoHistory.h"
#include "display/Popup.h"
#include "display/Display.h"
#include "platform/runtime/Keyboard.h"
#include "platform/runtime/Sound.h"
#include "platform/kit/Graph.h"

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

// The second half of Esc R: the popup is open and MapFileName holds the name.
void ReadNamedMap() {
  const PopupRect& rect = Profile().CommandPopup;
  // The file is parsed whole before anything changes, so a file that cannot be opened
  // and one that is malformed both leave the map as it was.
  const std::string path = MapFileNameFor(EditorState.MapFileName);
  if (!ReadMapFile(path)) {
    ShowPopupLine("I/O ERROR");
    Delay(ReadErrorDelayMs);
    CloseCommandPopup(rect);
    return;
  }
  // The read is one step (an undo gives back the map and the file it came from), and
  // what is on the screen now is what is on disk.
  SetMapDocumentFile(path);
  MarkMapClean();
  CloseCommandPopup(rect);
  ShowReadMap();
}
}  // namespace

void ReadMapFrom(const std::string& path) {
  const PopupRect& rect = Profile().CommandPopup;
  if (path.size() > MapFileNameCapacity || !ReadMapFile(path)) {
    // The answer Esc R gives, in the popup it would have used.
    OpenCommandPopup(rect);
    ShowPopupLine("I/O ERROR");
    Delay(ReadErrorDelayMs);
    CloseCommandPopup(rect);
    return;
  }
  EditorState.MapFileName = path;
  ShowReadMap();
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
  ReadNamedMap();
}

namespace {
// The rest of Esc S once the popup is open and MapFileName holds the entry.
void SaveToEnteredName(const PopupRect& rect) {
  const std::string path = MapFileNameFor(EditorState.MapFileName);
  int blankCells = 0;
  std::string error, backupError;
  const bool saved = WriteMapFile(path, blankCells, error, true, &backupError);
  if (!backupError.empty()) NoteBackupFailed(path, backupError);
  if (!saved) {
    ShowPopupLine("I/O ERROR");
    Delay(SaveErrorDelayMs);
    CloseCommandPopup(rect);
    return;
  }
  MarkMapSaved(path);
  ForgetAutosave(path);
  // Tiles that no character places cannot be written as themselves: those cells went
  // into the file as blanks. The note stays until a key is pressed, so it is never
  // missed; the key does nothing else.
  if (blankCells > 0) {
    ShowPopupLine(std::to_string(blankCells) + (blankCells == 1 ? " cell" : " cells") + " saved as blank");
    ReadKey();
  }
  CloseCommandPopup(rect);
  ShowNameFieldIfAny();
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
