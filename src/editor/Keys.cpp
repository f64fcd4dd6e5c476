// The one table from extended key to command.
#include "editor/Keys.h"

namespace {

struct TableEntry {
  ScanCode Scan;
  ExtendedKeyAction Action;
};

ExtendedKeyAction MoveAction(Direction d) { return {KeyCommand::Move, d, 0, 0, JumpTarget::TopLeft, 0}; }
ExtendedKeyAction ScrollAction(int dx, int dy) {
  return {KeyCommand::Scroll, Direction::Up, dx, dy, JumpTarget::TopLeft, 0};
}
ExtendedKeyAction JumpAction(JumpTarget t) { return {KeyCommand::Jump, Direction::Up, 0, 0, t, 0}; }

const TableEntry Table[] = {
    {ScanCode::F1, {KeyCommand::Help, Direction::Up, 0, 0, JumpTarget::TopLeft, 0}},
    {ScanCode::Up, MoveAction(Direction::Up)},
    {ScanCode::Down, MoveAction(Direction::Down)},
    {ScanCode::Left, MoveAction(Direction::Left)},
    {ScanCode::Right, MoveAction(Direction::Right)},
    {ScanCode::Home, MoveAction(Direction::UpLeft)},
    {ScanCode::PgUp, MoveAction(Direction::UpRight)},
    {ScanCode::End, MoveAction(Direction::DownLeft)},
    {ScanCode::PgDn, MoveAction(Direction::DownRight)},
    // Ins shows the map further down, Ctrl+Left further right: the view moves, not the map.
    {ScanCode::Ins, ScrollAction(0, 1)},
    {ScanCode::Del, ScrollAction(0, -1)},
    {ScanCode::CtrlLeft, ScrollAction(1, 0)},
    {ScanCode::CtrlRight, ScrollAction(-1, 0)},
    {ScanCode::CtrlHome, JumpAction(JumpTarget::TopLeft)},
    {ScanCode::CtrlPgUp, JumpAction(JumpTarget::TopRight)},
    {ScanCode::CtrlEnd, JumpAction(JumpTarget::BottomLeft)},
    {ScanCode::CtrlPgDn, JumpAction(JumpTarget::BottomRight)},
    {ScanCode::CtrlPrtSc, JumpAction(JumpTarget::Centre)},
};

// The marker tile of Alt with a letter, by keyboard row (Q..P, A..L, Z..M give 92..117);
// 0 for a scan code of no letter row.
uint8_t AltTile(uint8_t scan) {
  if (scan >= 16 && scan <= 25) return static_cast<uint8_t>(scan + 76);
  if (scan >= 30 && scan <= 38) return static_cast<uint8_t>(scan + 72);
  if (scan >= 44 && scan <= 50) return static_cast<uint8_t>(scan + 67);
  return 0;
}

}  // namespace

ExtendedKeyAction ClassifyExtendedKey(uint8_t scan) {
  if (const uint8_t tile = AltTile(scan); tile != 0) {
    ExtendedKeyAction action;
    action.Command = KeyCommand::AltTile;
    action.Tile = tile;
    return action;
  }
  for (const TableEntry& entry : Table)
    if (static_cast<uint8_t>(entry.Scan) == scan) return entry.Action;
  return {};
}
