// The one question the window backend asks the X server itself. Kept apart: Xlib's
// macros (None, Success, Bool) would clash with the names of the rest of the program.
#include "platform/backends/sdl/SdlX11.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>

// libX11 is already loaded by SDL; its functions are looked up rather than linked. A stale
// check property (a window manager that has quit) still counts: asking its window would
// end the program with an X error.
bool HasWindowManager(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  static void* x11 = SDL_LoadObject("libX11.so.6");
  if (!x11) return true;
  auto internAtom = reinterpret_cast<decltype(&XInternAtom)>(SDL_LoadFunction(x11, "XInternAtom"));
  auto getProperty = reinterpret_cast<decltype(&XGetWindowProperty)>(SDL_LoadFunction(x11, "XGetWindowProperty"));
  auto xFree = reinterpret_cast<decltype(&XFree)>(SDL_LoadFunction(x11, "XFree"));
  if (!internAtom || !getProperty || !xFree) return true;
  Display* display = info.info.x11.display;
  Atom check = internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  int status = getProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                           &count, &after, &data);
  if (data) xFree(data);
  return status == Success && type == XA_WINDOW && count == 1;
}

