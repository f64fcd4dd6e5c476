// The backend contract: the few things the runtime needs from the machine it runs on.
// Everything else (pages, palette, key scripts, key buffer, timer ticks, the exit chain)
// lives above this line and is the same for every backend. All calls come from the main
// thread. A new backend is one more file here and one more Make function; the layers
// above the platform never see it.
//
// Window design (SdlBackend):
// - The frame is the visible page scaled to the 4:3 shape of a PC monitor (640x350 and
//   320x200 both shown 4:3), nearest-neighbour, letterboxed in a resizable window whose
//   initial size is N times the 4:3 display size (--scale N; by default the largest N up
//   to 4 that fits the desktop). The frame is shown when the runtime presents it (the
//   program waits for a key or in Delay) and repainted by the backend on expose/resize.
// - Keys: characters come from the system's text input (so keyboard layouts work) and are
//   converted to code page 437; Ctrl/Alt combinations and the extended keys come from key
//   events through the one table of PcKeystroke (KeyScript.h). Alt+Enter toggles full
//   screen and is never delivered. Key repeat is the system's.
// - Closing the window is reported as a CloseRequest event; the keyboard keeps it until the
//   main loop waits for a command and then types Esc q (the quit confirmation); a close
//   while that confirmation waits types y (see SetKeyWaitPlace in Crt.h).
// - Sound is a square wave through SDL audio, opened on first use; no audio device means
//   silence.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/KeyScript.h"

struct InputEvent {
  enum class Kind { Key, CloseRequest };
  Kind Type = Kind::Key;
  Keystroke Key;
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
};

std::unique_ptr<Backend> MakeHeadlessBackend();
// A window asked for in a program that links none: opening the display fails.
std::unique_ptr<Backend> MakeNoWindowBackend();
// `scale` 0 chooses the initial window size from the desktop. Its own library: only the
// editor programs link it (SetWindowBackendFactory).
std::unique_ptr<Backend> MakeSdlBackend(const std::string& title, int scale);
