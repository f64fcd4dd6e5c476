// The seam between the graphics kit and the runtime that owns the backends.
// Implemented by the runtime; called by the graphics kit only.
#pragma once
#include <string>

// Opens the display for a mode (window or headless, as the command line chose). Returns
// false with a one-line reason (for example that no display can be opened and that
// --headless exists) when it cannot.
bool HostOpenDisplay(int width, int height, std::string& error);
// Closes the display (graphics mode has ended).
void HostCloseDisplay();
