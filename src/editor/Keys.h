// The keys of the main loop by name, and the one table of what each extended key does.
#pragma once
#include <cstdint>

#include "model/Direction.h"

namespace Key {
constexpr uint8_t Extended = 0;  // the next code is a scan code
constexpr uint8_t Backspace = 8;
constexpr uint8_t Enter = 13;
// Control codes no step of the main loop used, and no key table can give a tile.
constexpr uint8_t CtrlB = 2;   // selection: drop the mark, or end the selection
constexpr uint8_t CtrlC = 3;   // copy the selection
constexpr uint8_t CtrlE = 5;   // the shore brush: choose a terrain, or put the brush away
constexpr uint8_t CtrlG = 7;   // the gallery of the Alt-letter marker tiles
constexpr uint8_t CtrlS = 19;  // save to the document's file
constexpr uint8_t CtrlV = 22;  // paste at the cursor
constexpr uint8_t CtrlX = 24;  // cut the selection
constexpr uint8_t CtrlY = 25;  // redo
constexpr uint8_t CtrlZ = 26;  // undo
constexpr uint8_t Esc = 27;
}  // namespace Key

// Scan codes of the extended keys the editor acts on.
enum class ScanCode : uint8_t {
  F1 = 59,
  Home = 71,
  Up = 72,
  PgUp = 73,
  Left = 75,
  Right = 77,
  End = 79,
  Down = 80,
  PgDn = 81,
  Ins = 82,
  Del = 83,
  CtrlPrtSc = 114,
  CtrlLeft = 115,
  CtrlRight = 116,
  CtrlEnd = 117,
  CtrlPgDn = 118,
  CtrlHome = 119,
  CtrlPgUp = 132,
};

// Where a view jump puts the view: the map's corners and centre, per edition.
enum class JumpTarget : uint8_t { TopLeft, TopRight, BottomLeft, BottomRight, Centre };

enum class KeyCommand : uint8_t { None, Help, Move, Scroll, Jump, AltTile };

struct ExtendedKeyAction {
  KeyCommand Command = KeyCommand::None;
  Direction Move = Direction::Up;  // Move
  int ScrollDx = 0, ScrollDy = 0;  // Scroll: the change of ViewOrigin per step
  JumpTarget Jump = JumpTarget::TopLeft;
  uint8_t Tile = 0;                // AltTile: the marker tile it places
};

// What the extended key with this scan code does in the main loop.
ExtendedKeyAction ClassifyExtendedKey(uint8_t scan);
// Moves and scrolls are the commands that a repeat count may precede.
constexpr bool TakesCount(const ExtendedKeyAction& action) {
  return action.Command == KeyCommand::Move || action.Command == KeyCommand::Scroll;
}
