// The browser backend: the page"s canvas, keyboard and Web Audio, reached through
// emscripten. The editor"s blocking waits stay blocking: WaitInput suspends the program
// with ASYNCIFY until a key arrives or the time is up, and the browser runs meanwhile.
// The page (web/page.js) owns the canvas element, the layout around it and the files.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <sys/stat.h>

#include <deque>

#include "platform/backends/Backend.h"
#include "platform/backends/WebKeys.h"

namespace {

std::deque<Keystroke> Pending;  // keys the page reported, not yet collected by WaitInput

// Layout: the canvas holds the mode"s own pixels; CSS shows it at the 4:3 shape of a PC
// monitor, enlarged by whole device pixels when there is room (so every source pixel
// gets the same size), letterboxed in its box.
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
    const roomW = box.clientWidth * ratio, roomH = box.clientHeight * ratio;
    let scale = Math.min(roomW / shownW, roomH / shownH);
    if (scale >= 1) scale = Math.floor(scale);
    canvas.style.width = (shownW * scale / ratio) + "px";
    canvas.style.height = (shownH * scale / ratio) + "px";
  };
  if (!Module.tvListening) {
    Module.tvListening = true;
    window.addEventListener("resize", () => Module.tvLayout());
    document.addEventListener("fullscreenchange", () => Module.tvLayout());
    canvas.addEventListener("keydown", event => {
      const key = event.key || "", code = event.code || "";
      const keyBytes = lengthBytesUTF8(key) + 1, codeBytes = lengthBytesUTF8(code) + 1;
      const keyText = _malloc(keyBytes), codeText = _malloc(codeBytes);
      stringToUTF8(key, keyText, keyBytes);
      stringToUTF8(code, codeText, codeBytes);
      const flags = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
                    (event.getModifierState && event.getModifierState("AltGraph") ? 8 : 0);
      const meaning = _WebKeyDown(keyText, codeText, flags);
      _free(keyText);
      _free(codeText);
      if (meaning === 0) return;
      event.preventDefault();
      if (Module.tvStartAudio) Module.tvStartAudio();
      if (meaning === 2) {
        if (Module.tvToggleFullScreen) Module.tvToggleFullScreen();
      } else if (Module.tvWake) {
        Module.tvWake();
      }
    });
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
  if (!Module.tvKeyWaits) Module.tvReadyMs = performance.now();
  Module.tvKeyWaits = (Module.tvKeyWaits || 0) + 1;
});

EM_JS(void, WebTitle, (const char* title), {
  document.title = UTF8ToString(title);
});

class WebBackend final : public Backend {
 public:
  // This emscripten starts with a umask of 0777, which makes every new file (a saved map)
  // unreadable; a desktop's usual mask instead.
  explicit WebBackend(const std::string& title) {
    umask(022);
    WebTitle(title.c_str());
  }

  bool Open(int width, int height, std::string&) override {
    width_ = width, height_ = height;
    frame_.assign(static_cast<size_t>(width) * height * 4, 0);
    WebOpen(width, height);
    return true;
  }

  void Close() override {
    if (width_ == 0) return;
    width_ = height_ = 0;
    WebClose();
  }

  void Present(const uint8_t* pixels, int width, int height, const uint32_t* rgb, int colours) override {
    if (width != width_ || height != height_) return;
    for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i) {
      uint32_t colour = pixels[i] < colours ? rgb[pixels[i]] : 0;
      frame_[i * 4] = static_cast<uint8_t>(colour >> 16);
      frame_[i * 4 + 1] = static_cast<uint8_t>(colour >> 8);
      frame_[i * 4 + 2] = static_cast<uint8_t>(colour);
      frame_[i * 4 + 3] = 255;
    }
    WebPresent(frame_.data(), static_cast<int>(frame_.size()));
  }

  void WaitInput(uint64_t timeout_us, std::vector<InputEvent>& events) override {
    if (Pending.empty() && timeout_us > 0) WebSleep(static_cast<double>(timeout_us) / 1000.0);
    for (const Keystroke& key : Pending) events.push_back({InputEvent::Kind::Key, key});
    Pending.clear();
  }

  uint64_t NowUs() override { return static_cast<uint64_t>((emscripten_get_now() - start_ms_) * 1000.0); }

  void SoundOn(int hz) override { WebTone(hz); }
  void SoundOff() override { WebTone(0); }
  void WaitingForKeystroke() override { WebKeyWait(); }

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> frame_;  // RGBA, as the canvas takes it
  double start_ms_ = emscripten_get_now();
};

}  // namespace

// Called by the page"s keydown listener, also while the program sleeps: 0 leaves the key
// to the browser, 1 is a keystroke (now pending), 2 asks for full screen.
extern "C" EMSCRIPTEN_KEEPALIVE int WebKeyDown(const char* key, const char* code, int flags) {
  WebKeyEvent event{key, code, (flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0, (flags & 8) != 0};
  Keystroke stroke;
  switch (ClassifyWebKey(event, stroke)) {
    case WebKeyMeaning::Keystroke:
      Pending.push_back(stroke);
      return 1;
    case WebKeyMeaning::FullScreen:
      return 2;
    default:
      return 0;
  }
}

std::unique_ptr<Backend> MakeWebBackend(const std::string& title, int) {
  return std::make_unique<WebBackend>(title);
}
#endif
