// Drops a file on an X window the way a file manager does (the XDND protocol, version 5):
// enter, position, drop, then hands over the file's URI when the window asks for it.
//   xdnd_drop WINDOW_ID FILE      exit 0 once the window has taken the drop
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Set once in main before any message goes out; SendToTarget reads all three, so the display and
// both windows must be in place before the first call.
Display* TheDisplay;
Window Source, Target;

// Every XDND message has the same shape: the source window in l[0] and four protocol-specific
// longs after it. The flush sends it at once instead of leaving it in Xlib's buffer while the loop
// below waits for an answer.
void SendToTarget(Atom type, long l1, long l2, long l3, long l4) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = Target;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(Source);
  event.xclient.data.l[1] = l1;
  event.xclient.data.l[2] = l2;
  event.xclient.data.l[3] = l3;
  event.xclient.data.l[4] = l4;
  XSendEvent(TheDisplay, Target, False, NoEventMask, &event);
  XFlush(TheDisplay);
}

// Exit status 1 covers every failure: usage, no display, no file, a refusal or no answer in time.
[[noreturn]] void Fail(const char* why) {
  std::fprintf(stderr, "xdnd_drop: %s\n", why);
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) Fail("usage: xdnd_drop WINDOW_ID FILE");
  TheDisplay = XOpenDisplay(nullptr);
  if (!TheDisplay) Fail("no X display");
  // Base 0 takes a "0x" hex id as well as a decimal one; text that is no number gives window 0.
  Target = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
  char path[4096];
  if (!realpath(argv[2], path)) Fail("no such file");
  const std::string uri = std::string("file://") + path + "\r\n";

  auto atom = [](const char* name) { return XInternAtom(TheDisplay, name, False); };
  const Atom enter = atom("XdndEnter"), position = atom("XdndPosition"), status = atom("XdndStatus"),
             drop = atom("XdndDrop"), finished = atom("XdndFinished"), selection = atom("XdndSelection"),
             copy = atom("XdndActionCopy"), uriList = atom("text/uri-list");
  // A 1x1 window that is never mapped; owning XdndSelection through it makes the target's request
  // for the data arrive here as a SelectionRequest.
  Source = XCreateSimpleWindow(TheDisplay, DefaultRootWindow(TheDisplay), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(TheDisplay, selection, Source, CurrentTime);

  // The middle of the window, in screen coordinates.
  XWindowAttributes attributes;
  Window child;
  int x, y;
  // XdndPosition carries root coordinates, so the target's centre is translated from its own
  // coordinates to the root's.
  XGetWindowAttributes(TheDisplay, Target, &attributes);
  XTranslateCoordinates(TheDisplay, Target, DefaultRootWindow(TheDisplay), attributes.width / 2,
                        attributes.height / 2, &x, &y, &child);

  // Version 5 sits in the high byte of l1; with bit 0 clear the offered types are those in l2 to
  // l4, here text/uri-list alone.
  SendToTarget(enter, 5L << 24, static_cast<long>(uriList), 0, 0);
  // x goes in the high 16 bits and y in the low: x 640, y 360 gives 640 << 16 | 360 = 41943400.
  SendToTarget(position, 0, (static_cast<long>(x) << 16) | y, CurrentTime, static_cast<long>(copy));
  bool dropped = false;
  // Up to 5000 one-millisecond sleeps: about five seconds plus the time spent handling events.
  for (int waited = 0; waited < 5000; ++waited) {
    while (XPending(TheDisplay)) {
      XEvent event;
      XNextEvent(TheDisplay, &event);
      // Only the first XdndStatus leads to a drop; any later status is passed over once dropped is
      // set.
      if (event.type == ClientMessage && event.xclient.message_type == status && !dropped) {
        // Bit 0 of l1 in XdndStatus tells whether the target will take the drop.
        if ((event.xclient.data.l[1] & 1) == 0) Fail("the window refused the file");
        SendToTarget(drop, 0, CurrentTime, 0, 0);
        dropped = true;
      } else if (event.type == SelectionRequest) {
        const XSelectionRequestEvent& request = event.xselectionrequest;
        XChangeProperty(TheDisplay, request.requestor, request.property, request.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(uri.data()), static_cast<int>(uri.size()));
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.property = request.property;
        reply.xselection.time = request.time;
        XSendEvent(TheDisplay, request.requestor, False, NoEventMask, &reply);
        XFlush(TheDisplay);
      } else if (event.type == ClientMessage && event.xclient.message_type == finished) {
        return 0;
      }
    }
    usleep(1000);
  }
  // The message tells whether the window never sent a status or stopped after the drop.
  Fail(dropped ? "the window never finished the drop" : "the window never answered");
}
