// The commands that MainLoop dispatches, and the start-up and shutdown of the editor.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/EditorState.h"

// Program body shared by both editions: start-up sequence, MainLoop, shutdown.
int RunEditor(int argc, char** argv);

void MainLoop();
void QuitConfirmation(uint8_t& key);
void ExitHandler();
// The eight lines of the notice written after graphics mode ends (code page 437 bytes).
std::vector<std::string> ExitNoticeLines();

// Movement, repeat count and scrolling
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
void PlaceAltTile(uint8_t scan);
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
// The fill itself, without prompt (pure over MapGrid, draws each filled cell).
void FillFrom(int sx, int sy, uint8_t fill);
// One run filled by FillFrom: pass 1 or 2, map row, first and last column.
struct FillRun { int Pass, Row, Left, Right; };
// The same fill, also recording its runs in order.
void FillFrom(int sx, int sy, uint8_t fill, std::vector<FillRun>& runs);

// Map commands
void ReadMap();
// Reads the map file at `path` as Esc R reads the file named at its prompt.
void ReadMapFrom(const std::string& path);
void SaveMap();
void ClearMap();
void NewMap();
void EditDescription();
