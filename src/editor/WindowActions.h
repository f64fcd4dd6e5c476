// The mouse and dropped files, while the main loop waits for a command (window only).
#pragma once
#include "editor/DragRecord.h"

struct WindowAction;

void RunWindowAction(const WindowAction& action);
