// The commands that MainLoop dispatches, and the start-up and shutdown of the editor.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "model/Direction.h"
#include "model/EditorState.h"

// Program body shared by both editions: start-up sequence, MainLoop, shutdown.
int RunEditor(int argc, char** argv);
// What --help tells after the options: data files and their search, keys, exit codes.
std::string EditorUsageDetails();

void MainLoop();
void QuitConfirmation(uint8_t& key);
void ExitHandler();
// The eight lines of the notice written after graphics mode ends (code page 437 bytes).
std::vector<std::string> ExitNoticeLines();

// The extended key with this scan code, as the main loop runs it (an unknown one beeps).
void RunExtendedKey(uint8_t scan);
// Runs a move or scroll key and returns true; false (and nothing done) for another key.
bool RunCountedKey(uint8_t scan);

// Movement, repeat count and scrolling
void MoveCursor(Direction direction);
// dx, dy: the change of ViewOrigin per step (one of them +1 or -1).
void ScrollView(int dx, int dy);
void MoveUp();
void MoveDown();
void MoveLeft();
void MoveRight();
void MoveUpLeft();
void MoveUpRight();
void MoveDownLeft();
void MoveDownRight();
void ScrollUp();     // Ins: ViewOrigin.y + 1
void ScrollDown();   // Del: ViewOrigin.y - 1
void ScrollLeft();   // Ctrl-Left: ViewOrigin.x + 1
void ScrollRight();  // Ctrl-Right: ViewOrigin.x - 1
void ViewJump(int16_t x, int16_t y);
void EnterRepeatCount(uint8_t digit);

// Placement
void PlaceTypedTile(uint8_t key);
void PlaceAltTile(TileNumber tile);
void AdvanceCursor();
// Places `tile` in viewport cell (x, y), the cursor box moving there with it (LastDirection
// unchanged): one cell of a mouse drag.
void PaintCell(int16_t x, int16_t y, TileNumber tile);

// The mouse and dropped files, while the main loop waits for a command (window only).
struct WindowAction;
void RunWindowAction(const WindowAction& action);
// Moves the cursor box to viewport cell (x, y), as a move would (LastDirection unchanged).
void MoveCursorTo(int16_t x, int16_t y);

// Fill
void FillArea();
// The fill without its prompt: fills the map from a cell and draws every cell it reached.
void FillAndDraw(int sx, int sy, TileNumber fill);

// Map commands
void ReadMap();
// A map named on the command line, read as Esc R reads it once the name is typed.
void ReadMapNamedAtStart(const std::string& name);
// Reads the map file at `path` as Esc R reads the file named at its prompt.
void ReadMapFrom(const std::string& path);
void SaveMap();
void ClearMap();
void NewMap();
void EditDescription();
