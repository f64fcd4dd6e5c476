// What the window backend asks of Xlib itself. Kept apart: Xlib's
// macros (None, Success, Bool) would clash with the names of the rest of the program.
#include "platform/backends/sdl/SdlX11.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>

namespace {
// libX11 is already loaded by SDL; its functions are looked up rather than linked.
void* X11() {
  static void* x11 = SDL_LoadObject("libX11.so.6");
  return x11;
}

// The X connection of the window; nullptr off X11.
Display* XDisplayOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  return info.info.x11.display;
}
}  // namespace

// A stale check property (a window manager that has quit) still counts: asking its window
// would end the program with an X error.
bool HasWindowManager(SDL_Window* window) {
  Display* display = XDisplayOf(window);
  void* x11 = X11();
  if (!display || !x11) return true;
  auto internAtom = reinterpret_cast<decltype(&XInternAtom)>(SDL_LoadFunction(x11, "XInternAtom"));
  auto getProperty = reinterpret_cast<decltype(&XGetWindowProperty)>(SDL_LoadFunction(x11, "XGetWindowProperty"));
  auto xFree = reinterpret_cast<decltype(&XFree)>(SDL_LoadFunction(x11, "XFree"));
  if (!internAtom || !getProperty || !xFree) return true;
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


namespace {
void (*LostDisplay)() = nullptr;

int DisplayConnectionBroke(Display*) {
  LostDisplay();
  return 0;  // not reached: Xlib would end the program on its return
}
}  // namespace

void OnDisplayLost(void (*lost)()) {
  void* x11 = X11();
  if (!x11) return;
  auto setHandler = reinterpret_cast<decltype(&XSetIOErrorHandler)>(SDL_LoadFunction(x11, "XSetIOErrorHandler"));
  if (!setHandler) return;
  LostDisplay = lost;
  setHandler(DisplayConnectionBroke);
}

bool XKeysDown(SDL_Window* window, KeyCodeSet& down) {
  Display* display = XDisplayOf(window);
  void* x11 = X11();
  if (!display || !x11) return false;
  auto queryKeymap = reinterpret_cast<decltype(&XQueryKeymap)>(SDL_LoadFunction(x11, "XQueryKeymap"));
  if (!queryKeymap) return false;
  char keys[32] = {};
  queryKeymap(display, keys);
  down.reset();
  for (int code = 0; code < 256; ++code)
    if ((static_cast<unsigned char>(keys[code / 8]) >> (code % 8)) & 1) down.set(code);
  return true;
}

int XKeyOf(const SDL_SysWMmsg* message, bool& press) {
  if (!message || message->subsystem != SDL_SYSWM_X11) return 0;
  const XEvent& event = message->msg.x11.event;
  if (event.type != KeyPress && event.type != KeyRelease) return 0;
  press = event.type == KeyPress;
  return static_cast<int>(event.xkey.keycode);
}
