// What the SDL backend asks of X11 that SDL itself cannot tell.
#pragma once
#include <SDL.h>

// Is a window manager looking after the window? Full screen is a request to the window
// manager; without one SDL believes the window grew while the X window keeps its size,
// and the picture comes out cropped. True on systems other than X11.
bool HasWindowManager(SDL_Window* window);

