// The browser backend: the page's canvas, keyboard, mouse and Web Audio, reached through
// emscripten. The editor's blocking waits stay blocking: WaitInput suspends the program
// with ASYNCIFY until a key arrives or the time is up, and the browser runs meanwhile.
// The page (web/page.js) owns the canvas element, the layout around it and the files.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <sys/stat.h>

#include <cstdlib>
#include <deque>

#include "platform/backends/web/WebBackend.h"
#include "platform/backends/web/WebKeys.h"
#include "platform/backends/web/WebWheel.h"
#include "platform/backends/WindowGeometry.h"

namespace {

// Layout: the canvas holds the mode's own pixels; CSS shows it at the 4:3 shape of a PC
// monitor, as large as its box allows, letterboxed. Where a whole number of device
// pixels per mode pixel comes close to filling the box, that is taken, so every pixel has
// the same size; else the box is filled and the browser scales by nearest neighbour.
EM_JS(void, WebOpen, (int width, int height), {
  const canvas = Module.canvas;
  canvas.width = width;
  canvas.height = height;
  Module.tvContext = canvas.getContext("2d");
  Module.tvImage = Module.tvContext.createImageData(width, height);
  Module.tvLayout = () => {
    const box = canvas.parentElement;
    const ratio = window.devicePixelRatio || 1;
    const shownW = width, shownH = width * 3 / 4;
    const fill = Math.min(box.clientWidth * ratio / shownW, box.clientHeight * ratio / shownH);
    const whole = Math.floor(fill);
    const scale = whole >= 1 && whole / fill >= 0.9 ? whole : fill;
    canvas.style.width = (Math.floor(shownW * scale) / ratio) + "px";
    canvas.style.height = (Math.floor(shownH * scale) / ratio) + "px";
  };
  if (!Module.tvListening) {
    Module.tvListening = true;
    window.addEventListener("resize", () => Module.tvLayout());
    if (window.ResizeObserver) new ResizeObserver(() => Module.tvLayout()).observe(canvas.parentElement);
    document.addEventListener("fullscreenchange", () => Module.tvLayout());
    canvas.addEventListener("keydown", event => {
      const key = event.key || "", code = event.code || "";
      const keyBytes = lengthBytesUTF8(key) + 1, codeBytes = lengthBytesUTF8(code) + 1;
      const keyText = _malloc(keyBytes), codeText = _malloc(codeBytes);
      stringToUTF8(key, keyText, keyBytes);
      stringToUTF8(code, codeText, codeBytes);
      const flags = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
                    (event.getModifierState && event.getModifierState("AltGraph") ? 8 : 0);
      const meaning = _WebKeyDown(Module.tvBackend, keyText, codeText, flags);
      _free(keyText);
      _free(codeText);
      if (meaning === 0) return;
      event.preventDefault();
      if (Module.tvKeyTaken) Module.tvKeyTaken();
      if (Module.tvStartAudio) Module.tvStartAudio();
      if (meaning === 2) {
        if (Module.tvToggleFullScreen) Module.tvToggleFullScreen();
      } else if (Module.tvWake) {
        Module.tvWake();
      }
    });
    // The mouse as the window has it: the left button and its drags in mode pixels (the
    // canvas box is the picture, so only its scaling lies between), and the wheel. The
    // pointer stays captured during a drag, so a drag that leaves the picture ends too.
    // Buttons 0 left, 1 middle, 2 right as the window has them; a right drag selects, so
    // the canvas keeps the right button from the context menu of the page.
    const pointer = (kind, event, button) => {
      const box = canvas.getBoundingClientRect();
      const ratio = window.devicePixelRatio || 1;
      _WebPointer(Module.tvBackend, kind, Math.floor((event.clientX - box.left) * ratio), Math.floor((event.clientY - box.top) * ratio),
                  Math.round(box.width * ratio), Math.round(box.height * ratio), button,
                  (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0));
      if (Module.tvWake) Module.tvWake();
    };
    canvas.addEventListener("contextmenu", event => event.preventDefault());
    // A finger is no mouse: a tap is a click where it went down (known only once it is
    // lifted without travelling), a swipe scrolls the view as the wheel does. Other
    // fingers meanwhile are ignored.
    let finger = null;
    canvas.addEventListener("pointerdown", event => {
      if (event.button > 2) return;
      canvas.focus();
      canvas.setPointerCapture(event.pointerId);
      if (event.pointerType === "touch") {
        if (!finger) finger = {id: event.pointerId, down: event, swiping: false};
        if (finger.id === event.pointerId) _WebSwipe(Module.tvBackend, 0, 0, 0, 1, 1);
        return;
      }
      pointer(0, event, event.button);
    });
    canvas.addEventListener("pointermove", event => {
      if (finger) {
        if (event.pointerId !== finger.id) return;
        const box = canvas.getBoundingClientRect();
        finger.swiping = _WebSwipe(Module.tvBackend, 1, event.clientX - finger.down.clientX, event.clientY - finger.down.clientY,
                                   box.width, box.height) === 1;
        if (Module.tvWake) Module.tvWake();
      } else if (event.buttons & 1) {
        pointer(1, event, 0);
      } else if (event.buttons & 2) {
        pointer(1, event, 2);
      } else if (event.buttons === 0 && event.pointerType === "mouse") {
        // Only a mouse rests over the picture; a lifted finger is nowhere.
        pointer(3, event, 0);
      }
    });
    canvas.addEventListener("pointerleave", event => {
      if (!finger && event.buttons === 0 && event.pointerType === "mouse") _WebPointer(Module.tvBackend, 3, -1, -1, 1, 1, 0, 0);
    });
    canvas.addEventListener("pointerup", event => {
      if (finger) {
        if (event.pointerId !== finger.id) return;
        const tapped = !finger.swiping, down = finger.down;
        finger = null;
        if (tapped) {
          pointer(0, down, 0);
          pointer(2, down, 0);
        }
      } else if (event.button <= 2) {
        pointer(2, event, event.button);
      }
    });
    canvas.addEventListener("pointercancel", event => {
      if (finger && event.pointerId === finger.id) finger = null;
    });
    canvas.addEventListener("wheel", event => {
      event.preventDefault();
      if (_WebWheel(Module.tvBackend, event.deltaX, event.deltaY, event.deltaMode, event.shiftKey ? 1 : 0) && Module.tvWake)
        Module.tvWake();
    }, {passive: false});
    // A map the page has put in the program's folder from a drop on the canvas: read as
    // the window reads a dropped file.
    Module.tvDropped = name => {
      const bytes = lengthBytesUTF8(name) + 1;
      const text = _malloc(bytes);
      stringToUTF8(name, text, bytes);
      _WebDroppedFile(Module.tvBackend, text);
      _free(text);
      if (Module.tvWake) Module.tvWake();
    };
    Module.tvStartAudio = () => {
      if (Module.tvAudio || !window.AudioContext) return;
      const audio = new AudioContext();
      const tone = audio.createOscillator();
      const gain = audio.createGain();
      tone.type = "square";
      tone.frequency.value = 440;
      gain.gain.value = 0;
      tone.connect(gain).connect(audio.destination);
      tone.start();
      Module.tvAudio = {audio, tone, gain};
    };
  }
  Module.tvLayout();
  if (Module.tvGraphicsMode) Module.tvGraphicsMode(true);
  canvas.focus();
});

EM_JS(void, WebClose, (), {
  if (Module.tvGraphicsMode) Module.tvGraphicsMode(false);
});

EM_JS(void, WebPresent, (const uint8_t* rgba, int bytes), {
  Module.tvImage.data.set(HEAPU8.subarray(rgba, rgba + bytes));
  Module.tvContext.putImageData(Module.tvImage, 0, 0);
  Module.tvFrames = (Module.tvFrames || 0) + 1;
});

// Returns when the time is up or a key arrived, whichever is first.
EM_ASYNC_JS(void, WebSleep, (double ms), {
  await new Promise(resolve => {
    const timer = setTimeout(done, ms);
    Module.tvWake = done;
    function done() {
      clearTimeout(timer);
      Module.tvWake = null;
      resolve();
    }
  });
});

EM_JS(void, WebTone, (int hz), {
  const sound = Module.tvAudio;
  if (!sound) return;
  if (hz > 0) sound.tone.frequency.value = hz;
  sound.gain.gain.value = hz > 0 ? 0.05 : 0;
});

// Lets the page (and the browser tests) know that the program waits for a keystroke with
// the frame that the key will be typed on.
EM_JS(void, WebKeyWait, (), {
  if (!Module.tvKeyWaits) {
    Module.tvReadyMs = performance.now();
    if (Module.tvEditorReady) setTimeout(Module.tvEditorReady, 0);
  }
  Module.tvKeyWaits = (Module.tvKeyWaits || 0) + 1;
});

EM_JS(void, WebTitle, (const char* title), {
  document.title = UTF8ToString(title);
});

// The page's clipboard. A browser may refuse either way (no permission, no focus): a
// refused copy only stays in the program, a refused paste reads as no text.
EM_JS(void, WebCopyText, (const char* text), {
  if (navigator.clipboard && navigator.clipboard.writeText)
    navigator.clipboard.writeText(UTF8ToString(text)).catch(() => {});
});

EM_ASYNC_JS(char*, WebPasteText, (), {
  let text = "";
  try {
    if (navigator.clipboard && navigator.clipboard.readText) text = await navigator.clipboard.readText();
  } catch (refused) {
    text = "";
  }
  const bytes = lengthBytesUTF8(text) + 1;
  const copy = _malloc(bytes);
  stringToUTF8(text, copy, bytes);
  return copy;
});

// The page's listeners call the backend of this run through the handle kept here; 0
// once it is gone, and then they report nothing.
EM_JS(void, WebAttach, (void* backend), {
  Module.tvBackend = backend;
});

class WebBackend final : public Backend {
 public:
  // This emscripten starts with a umask of 0777, which makes every new file (a saved map)
  // unreadable; a desktop's usual mask instead.
  explicit WebBackend(const std::string& title) {
    umask(022);
    WebTitle(title.c_str());
    WebAttach(this);
  }
  ~WebBackend() override { WebAttach(nullptr); }

  // The tab shows what the window's title bar would: the map's name and its unsaved mark.
  void SetTitle(const std::string& title) override { WebTitle(title.c_str()); }

  bool Open(int width, int height, std::string&) override {
    Width = width, Height = height;
    Frame.assign(static_cast<size_t>(width) * height * 4, 0);
    WebOpen(width, height);
    return true;
  }

  void Close() override {
    if (Width == 0) return;
    Width = Height = 0;
    WebClose();
  }

  void Present(const uint8_t* pixels, int width, int height, const uint32_t* rgb, int colours) override {
    if (width != Width || height != Height) return;
    for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i) {
      uint32_t colour = pixels[i] < colours ? rgb[pixels[i]] : 0;
      Frame[i * 4] = static_cast<uint8_t>(colour >> 16);
      Frame[i * 4 + 1] = static_cast<uint8_t>(colour >> 8);
      Frame[i * 4 + 2] = static_cast<uint8_t>(colour);
      Frame[i * 4 + 3] = 255;
    }
    WebPresent(Frame.data(), static_cast<int>(Frame.size()));
  }

  void WaitInput(uint64_t timeout_us, std::vector<InputEvent>& events) override {
    if (Pending.empty() && timeout_us > 0) WebSleep(static_cast<double>(timeout_us) / 1000.0);
    for (InputEvent& event : Pending) events.push_back(std::move(event));
    Pending.clear();
  }

  uint64_t NowUs() override { return static_cast<uint64_t>((emscripten_get_now() - StartMs) * 1000.0); }

  void SoundOn(int hz) override { WebTone(hz); }
  void SoundOff() override { WebTone(0); }
  void WaitingForKeystroke() override { WebKeyWait(); }
  void SetClipboardText(const std::string& text) override { WebCopyText(text.c_str()); }
  bool GetClipboardText(std::string& text) override {
    char* held = WebPasteText();
    text = held;
    std::free(held);
    return !text.empty();
  }

  // What the page's listeners report (the functions after this class say what).
  void KeyDown(const Keystroke& stroke) { Pending.push_back({InputEvent::Kind::Key, stroke}); }

  void Pointer(int kind, int x, int y, int width, int height, int button, int modifiers) {
    if (Width == 0) return;
    static constexpr InputEvent::Kind Kinds[] = {InputEvent::Kind::PointerDown, InputEvent::Kind::PointerMove,
                                                 InputEvent::Kind::PointerUp, InputEvent::Kind::PointerHover};
    static constexpr PointerButton Buttons[] = {PointerButton::Left, PointerButton::Middle, PointerButton::Right};
    if (kind < 0 || kind > 3 || button < 0 || button > 2) return;
    InputEvent event(Kinds[kind]);
    event.Button = Buttons[button];
    event.Shift = (modifiers & 1) != 0;
    event.Ctrl = (modifiers & 2) != 0;
    if (!ModePixelAt({0, 0, width, height}, Width, Height, x, y, event.X, event.Y)) event.X = event.Y = -1;
    // Only a new mode pixel is news; a large canvas reports many moves per pixel.
    if (event.Type == InputEvent::Kind::PointerMove && !Pending.empty() && Pending.back().Type == event.Type &&
        Pending.back().X == event.X && Pending.back().Y == event.Y)
      return;
    // Hovering, only where the pointer rests counts.
    if (event.Type == InputEvent::Kind::PointerHover && !Pending.empty() && Pending.back().Type == event.Type) {
      Pending.back() = event;
      return;
    }
    Pending.push_back(event);
  }

  int Wheel(double deltaX, double deltaY, int deltaMode, int shift) {
    if (Width == 0) return 0;
    InputEvent event(InputEvent::Kind::Wheel);
    WebWheelNotches({deltaX, deltaY, deltaMode, shift != 0}, Scrolled, event.X, event.Y);
    if (event.X == 0 && event.Y == 0) return 0;
    Pending.push_back(event);
    return 1;
  }

  int Swipe(int kind, double dx, double dy, double width, double height) {
    if (Width == 0 || width <= 0 || height <= 0) return 0;
    if (kind == 0) {
      Swiped = {};
      return 0;
    }
    InputEvent event(InputEvent::Kind::Wheel);
    WebSwipeNotches(dx * Width / width, dy * Height / height, 16, Swiped, event.X, event.Y);
    if (event.X != 0 || event.Y != 0) Pending.push_back(event);
    return Swiped.Swiping ? 1 : 0;
  }

  void DroppedFile(const char* path) {
    if (Width == 0) return;
    InputEvent event(InputEvent::Kind::DroppedFile);
    event.File = path;
    Pending.push_back(std::move(event));
  }

 private:
  int Width = 0, Height = 0;   // the mode shown on the canvas, 0 outside graphics mode
  std::vector<uint8_t> Frame;  // RGBA, as the canvas takes it
  double StartMs = emscripten_get_now();
  std::deque<InputEvent> Pending;  // what the page reported, not yet collected by WaitInput
  WebWheelState Scrolled;          // a touchpad's scrolling that has not made a notch yet
  WebSwipeState Swiped;            // the finger on the picture: tap or swipe, notches made
};

WebBackend* Attached(void* backend) { return static_cast<WebBackend*>(backend); }

}  // namespace

// Called by the page's keydown listener, also while the program sleeps: 0 leaves the key
// to the browser, 1 is a keystroke (now pending), 2 asks for full screen.
extern "C" EMSCRIPTEN_KEEPALIVE int WebKeyDown(void* backend, const char* key, const char* code, int flags) {
  WebKeyEvent event{key, code, (flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0, (flags & 8) != 0};
  Keystroke stroke;
  switch (ClassifyWebKey(event, stroke)) {
    case WebKeyMeaning::Keystroke:
      if (backend) Attached(backend)->KeyDown(stroke);
      return 1;
    case WebKeyMeaning::FullScreen:
      return 2;
    default:
      return 0;
  }
}

// Called by the page's pointer listeners: kind 0 a button down, 1 a move while it is
// held, 2 up, 3 a move with no button held; button 0 left, 1 middle, 2 right; (x, y) is
// the point in device pixels from the corner of the canvas, which is shown width x height
// device pixels; modifiers 1 Shift, 2 Ctrl.
extern "C" EMSCRIPTEN_KEEPALIVE void WebPointer(void* backend, int kind, int x, int y, int width, int height,
                                                int button, int modifiers) {
  if (backend) Attached(backend)->Pointer(kind, x, y, width, height, button, modifiers);
}

// Called by the page's wheel listener; returns 1 when the event made a notch.
extern "C" EMSCRIPTEN_KEEPALIVE int WebWheel(void* backend, double deltaX, double deltaY, int deltaMode, int shift) {
  return backend ? Attached(backend)->Wheel(deltaX, deltaY, deltaMode, shift) : 0;
}

// Called by the page's pointer listeners for a finger: kind 0 when it goes down, 1 when
// it is (dx, dy) CSS pixels from there on a canvas shown width x height. Returns 1 once the
// finger swipes (no tap any more); each map cell it travels is a notch of the wheel.
extern "C" EMSCRIPTEN_KEEPALIVE int WebSwipe(void* backend, int kind, double dx, double dy, double width,
                                             double height) {
  return backend ? Attached(backend)->Swipe(kind, dx, dy, width, height) : 0;
}

// Called by the page once a file dropped on the canvas is in the program's folder.
extern "C" EMSCRIPTEN_KEEPALIVE void WebDroppedFile(void* backend, const char* path) {
  if (backend) Attached(backend)->DroppedFile(path);
}

std::unique_ptr<Backend> MakeWebBackend(const std::string& title, int) {
  return std::make_unique<WebBackend>(title);
}
#endif
