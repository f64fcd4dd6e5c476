// The window backend: SDL2 video, keyboard and audio. SDL types stay in this file.
#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cmath>

#include "platform/backends/Backend.h"

namespace {

// SDL key to PC key; keypad keys give the PC's keypad keys only with Num Lock off
// (with it on, their digits arrive as text).
PcKey PcKeyFor(const SDL_Keysym& key) {
  bool numLock = (key.mod & KMOD_NUM) != 0;
  // Keypad keys are matched by scancode, because their keycodes change with Num Lock. With Num
  // Lock on they give PcKey::None, and their digits arrive as text instead.
  switch (key.scancode) {
    case SDL_SCANCODE_KP_8:
      return numLock ? PcKey::None : PcKey::Up;
    case SDL_SCANCODE_KP_2:
      return numLock ? PcKey::None : PcKey::Down;
    case SDL_SCANCODE_KP_4:
      return numLock ? PcKey::None : PcKey::Left;
    case SDL_SCANCODE_KP_6:
      return numLock ? PcKey::None : PcKey::Right;
    case SDL_SCANCODE_KP_7:
      return numLock ? PcKey::None : PcKey::Home;
    case SDL_SCANCODE_KP_1:
      return numLock ? PcKey::None : PcKey::End;
    case SDL_SCANCODE_KP_9:
      return numLock ? PcKey::None : PcKey::PgUp;
    case SDL_SCANCODE_KP_3:
      return numLock ? PcKey::None : PcKey::PgDn;
    case SDL_SCANCODE_KP_0:
      return numLock ? PcKey::None : PcKey::Ins;
    case SDL_SCANCODE_KP_PERIOD:
      return numLock ? PcKey::None : PcKey::Del;
    case SDL_SCANCODE_KP_5:
      return numLock ? PcKey::None : PcKey::Keypad5;
    // Keypad Enter is Enter whatever the Num Lock state.
    case SDL_SCANCODE_KP_ENTER:
      return PcKey::Enter;
    default:
      break;
  }
  SDL_Keycode sym = key.sym;
  // This relies on SDLK_a..SDLK_z being consecutive and on PcKey::A..Z being declared
  // consecutively, so 'c' - 'a' = 2 gives PcKey::C. Digits and F1..F12 use the same offset trick.
  if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<PcKey>(static_cast<int>(PcKey::A) + (sym - SDLK_a));
  if (sym >= SDLK_0 && sym <= SDLK_9)
    return static_cast<PcKey>(static_cast<int>(PcKey::Digit0) + (sym - SDLK_0));
  if (sym >= SDLK_F1 && sym <= SDLK_F12)
    return static_cast<PcKey>(static_cast<int>(PcKey::F1) + (sym - SDLK_F1));
  switch (sym) {
    case SDLK_ESCAPE:
      return PcKey::Esc;
    case SDLK_RETURN:
      return PcKey::Enter;
    case SDLK_TAB:
      return PcKey::Tab;
    case SDLK_BACKSPACE:
      return PcKey::Backspace;
    case SDLK_SPACE:
      return PcKey::Space;
    case SDLK_UP:
      return PcKey::Up;
    case SDLK_DOWN:
      return PcKey::Down;
    case SDLK_LEFT:
      return PcKey::Left;
    case SDLK_RIGHT:
      return PcKey::Right;
    case SDLK_HOME:
      return PcKey::Home;
    case SDLK_END:
      return PcKey::End;
    case SDLK_PAGEUP:
      return PcKey::PgUp;
    case SDLK_PAGEDOWN:
      return PcKey::PgDn;
    case SDLK_INSERT:
      return PcKey::Ins;
    case SDLK_DELETE:
      return PcKey::Del;
    case SDLK_PRINTSCREEN:
      return PcKey::PrtSc;
    default:
      return PcKey::None;
  }
}

// These are the keys whose plain and shifted keystrokes come from SDL_TEXTINPUT rather than from
// the table, so layouts decide their characters.
bool IsTextKey(PcKey key) {
  return key == PcKey::Space || (key >= PcKey::A && key <= PcKey::Z) ||
         (key >= PcKey::Digit0 && key <= PcKey::Digit9);
}

class SdlBackend final : public Backend {
 public:
  SdlBackend(std::string title, int scale) : title_(std::move(title)), scale_(scale) {}

  // Releases the window first, then the audio device, and only then shuts SDL down, since SDL_Quit
  // would invalidate both.
  ~SdlBackend() override {
    Close();
    if (audio_ != 0) SDL_CloseAudioDevice(audio_);
    SDL_Quit();
  }

  void SetTitle(const std::string& title) override {
    title_ = title;
    if (window_) SDL_SetWindowTitle(window_, title_.c_str());
  }

  // Calls Close first, so a second Open replaces the previous window rather than leaking it.
  bool Open(int width, int height, std::string& error) override {
    Close();
    // Our own SIGINT/SIGTERM handling runs the exit chain; SDL's would only post SDL_QUIT.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Without a desktop SDL would fall back to drawing off screen, where nobody could
    // see or type; a driver the user named is taken as asked.
    bool chosen = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
    bool desktop = SDL_getenv("DISPLAY") != nullptr || SDL_getenv("WAYLAND_DISPLAY") != nullptr;
    // With no driver named and neither X11 nor Wayland in the environment, Open refuses before
    // initialising video.
    if ((!chosen && !desktop) || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error = "no display available; use --headless to run without a window";
      return false;
    }
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // Refuses the offscreen or dummy driver when SDL fell back to it on its own. If the user named
    // one through SDL_VIDEODRIVER, it is kept.
    if (!chosen && (driver == "offscreen" || driver == "dummy")) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      error = "no display available; use --headless to run without a window";
      return false;
    }
    // The height is taken from the width, so the shown shape is 4:3: 640 gives 480, and 320 gives
    // 240.
    int shownW = width, shownH = width * 3 / 4;  // a PC monitor is 4:3 whatever the mode
    // A --scale above 0 wins; otherwise DefaultScale picks from the desktop size.
    int scale = scale_ > 0 ? scale_ : DefaultScale(shownW, shownH);
    window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, shownW * scale,
                               shownH * scale, SDL_WINDOW_RESIZABLE);
    if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    // If the default renderer fails, the software renderer is tried before giving up.
    if (window_ && !renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_) {
      // Set before the texture is created, so the texture is sampled nearest-neighbour.
      SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
      // The logical size makes SDL scale the texture to the 4:3 shape and letterbox it in whatever
      // size the window has.
      SDL_RenderSetLogicalSize(renderer_, shownW, shownH);
      texture_ =
          SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    }
    // Any earlier failure leaves texture_ null. Close then releases whatever part was created.
    if (!texture_) {
      error = std::string("cannot open a window (") + SDL_GetError() +
              "); use --headless to run without a window";
      Close();
      return false;
    }
    // Kept so Present can reject frames of another size.
    width_ = width, height_ = height;
    // Fills the frame with opaque black until the first Present.
    frame_.assign(static_cast<size_t>(width) * height, 0xFF000000u);
    // Enables SDL_TEXTINPUT events, which carry the plain characters.
    SDL_StartTextInput();
    Repaint();
    return true;
  }

  // Each handle is checked and then nulled, so calling Close twice or before Open does nothing
  // harmful. Quitting the video subsystem makes the next Open initialise it again.
  void Close() override {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr, renderer_ = nullptr, window_ = nullptr;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void Present(const uint8_t* pixels, int width, int height, const uint32_t* rgb, int colours) override {
    if (!texture_ || width != width_ || height != height_) return;
    // A palette index at or beyond `colours` becomes black. The alpha is always forced opaque.
    for (size_t i = 0; i < frame_.size(); ++i)
      frame_[i] = 0xFF000000u | (pixels[i] < colours ? rgb[pixels[i]] : 0);
    // The pitch is width_ * 4 bytes, one ARGB8888 pixel per mode pixel.
    SDL_UpdateTexture(texture_, nullptr, frame_.data(), width_ * 4);
    Repaint();
  }

  void WaitInput(uint64_t timeout_us, std::vector<InputEvent>& events) override {
    // Rounds up to whole milliseconds, so 1 µs waits 1 ms. Only a timeout of 0 polls.
    int ms = static_cast<int>((timeout_us + 999) / 1000);
    if (!window_) {  // no window (text mode): nothing to read, just let the time pass
      if (ms > 0) SDL_Delay(static_cast<Uint32>(ms));
      return;
    }
    SDL_Event event;
    // Waits for the first event, then drains whatever else is queued without waiting, so a burst
    // of events is collected in one call.
    bool got = ms > 0 ? SDL_WaitEventTimeout(&event, ms) != 0 : SDL_PollEvent(&event) != 0;
    while (got) {
      Handle(event, events);
      got = SDL_PollEvent(&event) != 0;
    }
  }

  // Measured from start_, which is set when the backend is constructed.
  uint64_t NowUs() override {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_)
            .count());
  }

  // If no audio device can be opened, the tone is silently dropped.
  void SoundOn(int hz) override {
    if (!OpenAudio()) return;
    frequency_ = hz;
    soundOn_ = true;
  }

  void SoundOff() override { soundOn_ = false; }

 private:
  // Grows the scale while the next step still fits 90% of the desktop width and 85% of its height,
  // up to at most 4. For 640x480 on 2560x1440, scale 2 fits (96000 ≤ 122400), but scale 3 does not
  // (144000 > 122400), so the result is 2.
  static int DefaultScale(int shownW, int shownH) {
    SDL_DisplayMode mode;
    int scale = 1;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0)
      while (scale < 4 && (scale + 1) * shownW * 10 <= mode.w * 9 &&
             (scale + 1) * shownH * 100 <= mode.h * 85)
        ++scale;
    return scale;
  }

  // Clears to black first, so the letterbox bars stay black. The texture is copied whole and
  // placed by the logical size.
  void Repaint() {
    if (!renderer_) return;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
  }

  void Handle(const SDL_Event& event, std::vector<InputEvent>& events) {
    switch (event.type) {
      case SDL_WINDOWEVENT:
        // A close is only reported as an event; the window stays open.
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
          events.push_back({InputEvent::Kind::CloseRequest, {}});
        // The last frame is still in the texture, so an expose or resize is repainted without a
        // new Present.
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          Repaint();
        break;
      case SDL_KEYDOWN: {
        const SDL_Keysym& key = event.key.keysym;
        // AltGr (Mode) makes characters of the layout; they come as text.
        bool altGr = (key.mod & KMOD_MODE) != 0;
        // When AltGr is held, Ctrl and Alt are dropped, so the layout's AltGr characters come
        // through as text.
        PcModifiers mods{(key.mod & KMOD_SHIFT) != 0, !altGr && (key.mod & KMOD_CTRL) != 0,
                         !altGr && (key.mod & KMOD_ALT) != 0};
        PcKey pc = PcKeyFor(key);
        // Alt+Enter only toggles full screen and is never reported. Any text it produces is
        // swallowed.
        if (pc == PcKey::Enter && mods.Alt) {
          fullScreen_ = !fullScreen_;
          SDL_SetWindowFullscreen(window_, fullScreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
          swallowText_ = true;
          break;
        }
        // Plain characters arrive as text; a key handled here must not arrive twice.
        swallowText_ = pc != PcKey::None && (!IsTextKey(pc) || mods.Ctrl || mods.Alt);
        Keystroke stroke;
        // A combination with no table cell, such as Ctrl+1, gives no event, and its text is still
        // swallowed.
        if (swallowText_ && PcKeystroke(pc, mods, stroke)) events.push_back({InputEvent::Kind::Key, stroke});
        break;
      }
      case SDL_TEXTINPUT: {
        // Drops the one text event that follows a key already handled from its key event.
        if (swallowText_) {
          swallowText_ = false;
          break;
        }
        std::vector<char32_t> text;
        DecodeUtf8(event.text.text, text);
        for (char32_t c : text) {
          int code = UnicodeToCp437(c);
          // Only codes 32 and above become keystrokes; control characters come from key events
          // instead.
          if (code >= 32)
            events.push_back({InputEvent::Kind::Key, CharKeystroke(static_cast<uint8_t>(code))});
        }
        break;
      }
      default:
        break;
    }
  }

  bool OpenAudio() {
    // Opening is tried only once; later calls return the remembered result without trying again.
    if (audioTried_) return audio_ != 0;
    audioTried_ = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = FillAudio;
    want.userdata = this;
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (audio_ == 0) return false;
    sampleRate_ = have.freq;
    // Unpausing starts the callback. It runs from then on and writes silence while the speaker is
    // off.
    SDL_PauseAudioDevice(audio_, 0);
    return true;
  }

  // Audio thread: a square wave while the speaker is on.
  static void FillAudio(void* self, Uint8* stream, int length) {
    auto* backend = static_cast<SdlBackend*>(self);
    auto* samples = reinterpret_cast<int16_t*>(stream);
    int count = length / 2;
    bool on = backend->soundOn_;
    // The step is the fraction of a cycle per sample: 440 Hz at 44100 Hz gives about 0.00998, or
    // about 50 samples per half-wave.
    double step = on ? static_cast<double>(backend->frequency_) / backend->sampleRate_ : 0.0;
    for (int i = 0; i < count; ++i) {
      samples[i] = on ? (backend->phase_ < 0.5 ? 4000 : -4000) : 0;
      // phase_ carries over between callbacks, so the wave continues across buffers.
      backend->phase_ = std::fmod(backend->phase_ + step, 1.0);
    }
  }

  std::string title_;
  int scale_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int width_ = 0, height_ = 0;
  std::vector<uint32_t> frame_;
  bool fullScreen_ = false;
  bool swallowText_ = false;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  bool audioTried_ = false;
  SDL_AudioDeviceID audio_ = 0;
  int sampleRate_ = 44100;
  // frequency_ and soundOn_ are atomic because the audio thread reads them while the main thread
  // writes them.
  std::atomic<int> frequency_{440};
  std::atomic<bool> soundOn_{false};
  double phase_ = 0;  // audio thread only
};

}  // namespace

std::unique_ptr<Backend> MakeSdlBackend(const std::string& title, int scale) {
  return std::make_unique<SdlBackend>(title, scale);
}
