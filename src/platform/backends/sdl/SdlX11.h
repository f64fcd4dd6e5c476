// What the SDL backend asks of X11 that SDL itself cannot tell.
#pragma once
#include <SDL.h>

#include <bitset>

// Is a window manager looking after the window? Full screen is a request to the window
// manager; without one SDL believes the window grew while the X window keeps its size,
// and the picture comes out cropped. True on systems other than X11.
bool HasWindowManager(SDL_Window* window);


// Calls `lost`, which must not return, when the connection to the X server breaks. Xlib's
// own handler would call exit, whose handlers would then wait on the dead connection for
// good. Nothing on other systems.
void OnDisplayLost(void (*lost)());

// Keys by their X key codes.
using KeyCodeSet = std::bitset<256>;
// The keys the X server holds down now; false (and `down` untouched) off X11.
bool XKeysDown(SDL_Window* window, KeyCodeSet& down);
// The X key code of a key press or release that SDL passed on as a system event, `press`
// telling which; 0 for any other event.
int XKeyOf(const SDL_SysWMmsg* message, bool& press);
