// The backend contract: the few things the runtime needs from the machine it runs on.
// Everything else (pages, palette, key scripts, key buffer, timer ticks, the exit chain)
// lives above this line and is the same for every backend. All calls come from the main
// thread. A new backend is one more folder here, a library of its own with its Make
// function; the layers above the platform never see it.
//
// Window design (SdlBackend):
// - The frame is the visible page scaled to the 4:3 shape of a PC monitor (640x350 and
//   320x200 both shown 640x480 at scale 1), nearest-neighbour, letterboxed in a resizable
//   window. It is painted in software straight into the window's own surface: a 16-colour
//   picture needs no GPU, and an accelerated renderer would load the whole OpenGL stack
//   (with llvmpipe, most of the program's memory and start-up time).
// - The initial size is the largest whole multiple of 640x480 that fits about 80% of the
//   usable desktop (--scale N overrides). Alt+Enter toggles full screen (the picture
//   letterboxed and whole, with or without a window manager) and back to the earlier
//   size and place; it is never delivered.
// - Keys: characters come from the system's text input (so keyboard layouts work) and are
//   converted to code page 437; Ctrl/Alt combinations and the extended keys come from key
//   events through the one table of PcKeystroke (Input.h). Key repeat is the system's.
// - The mouse is reported in mode pixels (-1 outside the picture): a button down (left,
//   middle or right, with the Shift and Ctrl state), moves while the left or right one is
//   held, up, and wheel notches (Shift turns the vertical wheel sideways); with no button
//   held, the moves as hovering (one at -1, -1 when the pointer leaves the window). A file
//   dropped on the window is reported by its path.
// - The clipboard is the desktop's, as UTF-8 text.
// - Closing the window is reported as a CloseRequest event; the keyboard keeps it until the
//   program waits where a close is taken (see KeyWaitPlace in Keyboard.h).
// - Sound is a square wave through SDL audio, opened at the first beep; no audio device
//   means silence, without messages from the sound libraries.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/Input.h"

struct InputEvent {
  enum class Kind { Key, CloseRequest, PointerDown, PointerMove, PointerUp, Wheel, DroppedFile, PointerHover };
  InputEvent(Kind type = Kind::Key, Keystroke key = {}, int x = -1, int y = -1) : Type(type), Key(key), X(x), Y(y) {}
  Kind Type = Kind::Key;
  Keystroke Key;
  // Pointer kinds: the mode pixel under the pointer, -1 outside the picture. Wheel: the
  // notches, x to the right, y away from the user.
  int X = -1, Y = -1;
  // PointerDown, PointerMove, PointerUp: the button (a move reports the one held), and
  // whether Shift (Ctrl) was held when it went down.
  PointerButton Button = PointerButton::Left;
  bool Shift = false;
  bool Ctrl = false;
  std::string File;  // DroppedFile: its path
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Opens the display for a mode of width x height pixels (graphics mode starts). Returns
  // false with a one-line reason when there is no display to open.
  virtual bool Open(int width, int height, std::string& error) = 0;
  // Closes the display (graphics mode has ended). Harmless when nothing is open.
  virtual void Close() = 0;
  // Shows a frame: width*height palette indices, row-major, and the 0xRRGGBB of each of
  // `colours` indices. The backend keeps it for repainting.
  virtual void Present(const uint8_t* pixels, int width, int height, const uint32_t* rgb, int colours) = 0;
  // Waits at most timeout_us for input and appends what arrived to `events`; returns
  // early when something arrived (or the window needed attention). 0 only polls.
  // Headless: nothing ever arrives and the virtual clock moves on by timeout_us.
  virtual void WaitInput(uint64_t timeout_us, std::vector<InputEvent>& events) = 0;
  // Microseconds since the backend was made (headless: the virtual clock).
  virtual uint64_t NowUs() = 0;
  // The speaker: a tone of hz until SoundOff.
  virtual void SoundOn(int hz) = 0;
  virtual void SoundOff() = 0;
  // The window's title (UTF-8); a backend without a window ignores it.
  virtual void SetTitle(const std::string&) {}
  // The program waits for a keystroke now, on the frame just presented (not again after
  // the pointer only hovered). Only the browser page uses it (its tests type the next key
  // then).
  virtual void WaitingForKeystroke() {}
  // The system clipboard as UTF-8 text. Set puts `text` there; Get returns false when
  // there is no clipboard (headless) or it holds no text. Only the editor's copy and
  // paste call them, so asking may wait for the desktop.
  virtual void SetClipboardText(const std::string&) {}
  virtual bool GetClipboardText(std::string&) { return false; }
  // The window watches a file on disk for the editor: from now on `path` ("" none), and
  // whether it was written, replaced or removed since the last call (never waits). A
  // backend without a window watches nothing.
  virtual void WatchFile(const std::string&) {}
  virtual bool WatchedFileChanged() { return false; }
};
