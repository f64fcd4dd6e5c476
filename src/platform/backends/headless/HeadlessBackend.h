// The backends every program has: headless (no window, a virtual clock) and the stand-in
// for a window that the program does not link.
#pragma once
#include <memory>

#include "platform/backends/Backend.h"

std::unique_ptr<Backend> MakeHeadlessBackend();
// A window asked for in a program that links none: opening the display fails.
std::unique_ptr<Backend> MakeNoWindowBackend();
