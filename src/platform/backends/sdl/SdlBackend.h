// The desktop window (SDL2): its own library, linked only by the editor programs.
#pragma once
#include <memory>
#include <string>

#include "platform/backends/Backend.h"

// `scale` 0 chooses the initial window size from the desktop.
std::unique_ptr<Backend> MakeSdlBackend(const std::string& title, int scale);
