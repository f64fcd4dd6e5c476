// The eight directions of cursor moves and their steps. LastDirection stores them as the
// numbers 1 to 8 below.
#pragma once
#include <cstdint>

#include "model/EditionProfile.h"

enum class Direction : int16_t { Up = 1, Down, Left, Right, UpLeft, UpRight, DownLeft, DownRight };

struct DirectionStep {
  int dx, dy;
};

// The step of a direction; {0, 0} for a number that is no direction.
constexpr DirectionStep StepOf(int16_t direction) {
  constexpr DirectionStep Steps[9] = {{0, 0},  {0, -1},  {0, 1}, {-1, 0}, {1, 0},
                                      {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  return direction >= 1 && direction <= 8 ? Steps[direction] : DirectionStep{0, 0};
}
constexpr DirectionStep StepOf(Direction direction) { return StepOf(static_cast<int16_t>(direction)); }
constexpr bool IsDiagonal(int16_t direction) { return direction >= 5 && direction <= 8; }

// Moves `point` by one step, each axis on its own and only where it stays within
// 0..lastX and 0..lastY, so a diagonal at an edge slides along it.
constexpr void StepWithin(CellPoint& point, DirectionStep step, int lastX, int lastY) {
  const int y = point.y + step.dy;
  if (y >= 0 && y <= lastY) point.y = static_cast<int16_t>(y);
  const int x = point.x + step.dx;
  if (x >= 0 && x <= lastX) point.x = static_cast<int16_t>(x);
}
