// The window backend: SDL2 video, keyboard and audio. SDL types stay in this file.
#include <SDL.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/backends/sdl/SdlBackend.h"
#include "platform/backends/sdl/FileWatch.h"
#include "platform/io/CodePage.h"
#include "platform/backends/sdl/SdlX11.h"
#include "platform/backends/Input.h"
#include "platform/backends/WindowGeometry.h"

namespace {

template <class SdlKey>
struct KeyPair {
  SdlKey From;
  PcKey Key;
};

// Keypad keys give the PC's keypad keys only with Num Lock off (with it on, their digits
// arrive as text); keypad Enter is Enter either way.
constexpr KeyPair<SDL_Scancode> KeypadKeys[] = {
    {SDL_SCANCODE_KP_8, PcKey::Up},      {SDL_SCANCODE_KP_2, PcKey::Down},
    {SDL_SCANCODE_KP_4, PcKey::Left},    {SDL_SCANCODE_KP_6, PcKey::Right},
    {SDL_SCANCODE_KP_7, PcKey::Home},    {SDL_SCANCODE_KP_1, PcKey::End},
    {SDL_SCANCODE_KP_9, PcKey::PgUp},    {SDL_SCANCODE_KP_3, PcKey::PgDn},
    {SDL_SCANCODE_KP_0, PcKey::Ins},     {SDL_SCANCODE_KP_PERIOD, PcKey::Del},
    {SDL_SCANCODE_KP_5, PcKey::Keypad5},
};

// Keys outside the keypad that are neither letters, digits nor function keys.
constexpr KeyPair<SDL_Keycode> NamedKeys[] = {
    {SDLK_ESCAPE, PcKey::Esc},          {SDLK_RETURN, PcKey::Enter}, {SDLK_TAB, PcKey::Tab},
    {SDLK_BACKSPACE, PcKey::Backspace}, {SDLK_SPACE, PcKey::Space},  {SDLK_UP, PcKey::Up},
    {SDLK_DOWN, PcKey::Down},           {SDLK_LEFT, PcKey::Left},    {SDLK_RIGHT, PcKey::Right},
    {SDLK_HOME, PcKey::Home},           {SDLK_END, PcKey::End},      {SDLK_PAGEUP, PcKey::PgUp},
    {SDLK_PAGEDOWN, PcKey::PgDn},       {SDLK_INSERT, PcKey::Ins},   {SDLK_DELETE, PcKey::Del},
    {SDLK_PRINTSCREEN, PcKey::PrtSc},
};

// The key `first` plus the offset of `sym` in the run [low, high], or None outside it.
PcKey InRun(SDL_Keycode sym, SDL_Keycode low, SDL_Keycode high, PcKey first) {
  if (sym < low || sym > high) return PcKey::None;
  return static_cast<PcKey>(static_cast<int>(first) + (sym - low));
}

PcKey PcKeyFor(const SDL_Keysym& key) {
  if (key.scancode == SDL_SCANCODE_KP_ENTER) return PcKey::Enter;
  for (const auto& k : KeypadKeys)
    if (k.From == key.scancode) return (key.mod & KMOD_NUM) != 0 ? PcKey::None : k.Key;
  const SDL_Keycode sym = key.sym;
  for (PcKey run : {InRun(sym, SDLK_a, SDLK_z, PcKey::A), InRun(sym, SDLK_0, SDLK_9, PcKey::Digit0),
                    InRun(sym, SDLK_F1, SDLK_F12, PcKey::F1)})
    if (run != PcKey::None) return run;
  for (const auto& k : NamedKeys)
    if (k.From == sym) return k.Key;
  return PcKey::None;
}

bool IsTextKey(PcKey key) {
  return key == PcKey::Space || (key >= PcKey::A && key <= PcKey::Z) ||
         (key >= PcKey::Digit0 && key <= PcKey::Digit9);
}

// alsa-lib writes its complaints (no card, no configuration) straight to standard error,
// and SDL tries ALSA whenever no sound server answers. Quietened through alsa-lib's own
// handler, looked up at run time so that the program does not link it.
void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietenAlsa() {
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  // SDL opens the same library later and gets this instance, handler included.
  void* alsa = SDL_LoadObject("libasound.so.2");
  if (!alsa) return;
  if (auto set = reinterpret_cast<SetHandler>(SDL_LoadFunction(alsa, "snd_lib_error_set_handler")))
    set(SilentAlsaError);
}

// Set once the X server has gone (killed, or the session ended). From then on nothing may
// ask the display anything: SDL would wait for an answer on the dead connection for good,
// with the unsaved map still to be kept.
std::atomic<bool> DisplayGone{false};

// Losing the display is a hang-up, whatever is on screen: the exit chain keeps the changes
// and says where, and the program ends without a word more to the display.
[[noreturn]] void DisplayWentAway() {
  DisplayGone = true;
  if (DisplayLostHandler) DisplayLostHandler("the display went away");
  std::_Exit(129);
}

class SdlBackend final : public Backend {
 public:
  SdlBackend(std::string title, int scale) : Title(std::move(title)), Scale(scale) {}

  // SDL_Quit is left out on purpose: see Close. The system takes the connection down
  // with the process.
  ~SdlBackend() override {
    Close();
    if (Audio != 0 && !DisplayGone) SDL_CloseAudioDevice(Audio);
  }

  void SetClipboardText(const std::string& text) override {
    if (!DisplayGone) SDL_SetClipboardText(text.c_str());
  }

  bool GetClipboardText(std::string& text) override {
    if (DisplayGone || !SDL_HasClipboardText()) return false;
    char* held = SDL_GetClipboardText();
    if (!held) return false;
    text = held;
    SDL_free(held);
    return true;
  }

  void WatchFile(const std::string& path) override { MapFileWatch.Watch(path); }
  bool WatchedFileChanged() override { return MapFileWatch.Changed(); }
  void SetTitle(const std::string& title) override {
    Title = title;
    if (Window && !DisplayGone) SDL_SetWindowTitle(Window, Title.c_str());
  }

  bool Open(int width, int height, std::string& error) override {
    if (DisplayGone) {
      error = "the display went away";
      return false;
    }
    Close();
    if (Hidden) SDL_DestroyWindow(Hidden);
    Hidden = nullptr;
    // Our own SIGINT/SIGTERM handling runs the exit chain; SDL's would only post SDL_QUIT.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A compositor that is switched off for us would make other windows flicker.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The window surface, not a texture behind it: SDL would otherwise load OpenGL to
    // show it (with llvmpipe, most of the memory and start-up time of the program).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // An editor lets the screen saver come as any other program does; SDL would keep it
    // away for as long as the window is open (and ask the session bus to).
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Without a desktop SDL would fall back to drawing off screen, where nobody could
    // see or type; a driver the user named is taken as asked.
    bool chosen = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
    bool desktop = SDL_getenv("DISPLAY") != nullptr || SDL_getenv("WAYLAND_DISPLAY") != nullptr;
    if ((!chosen && !desktop) || (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)) {
      error = "no display available; use --headless to run without a window";
      return false;
    }
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver == "x11") OnDisplayLost(DisplayWentAway);
    if (!chosen && (driver == "offscreen" || driver == "dummy")) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      error = "no display available; use --headless to run without a window";
      return false;
    }
    int scale = Scale > 0 ? Scale : DefaultScale();
    Window = SDL_CreateWindow(Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ShownWidth * scale,
                               ShownHeight * scale, SDL_WINDOW_RESIZABLE);
    if (!Window) {
      error = std::string("cannot open a window (") + SDL_GetError() + "); use --headless to run without a window";
      Close();
      return false;
    }
    Width = width, Height = height;
    Page.assign(static_cast<size_t>(width) * height, 0);
    Colours.fill(0);
    Columns.clear();
    SurfaceW = SurfaceH = 0;
    Stale = true;
    Pressed.reset();
    HeldBefore.reset();
    DroppingKey = false;
    // Keys held from before the window opened are told apart by the X key codes of the
    // presses, which only the system events carry.
    if (XKeysDown(Window, HeldBefore)) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_StartTextInput();
    // No paint yet: the first picture follows within milliseconds, and painting the
    // window black first would only delay it.
    return true;
  }

  // The window is hidden, not destroyed: SDL wakes its own event wait by sending an event
  // to the window over a second X connection, and a wake-up still on its way when the
  // window goes makes the server answer BadWindow, on which Xlib ends the program in the
  // middle of its exit. A hidden window is gone for the user all the same.
  void Close() override {
    if (!Window || DisplayGone) return;
    SDL_StopTextInput();
    SDL_HideWindow(Window);
    Hidden = Window;
    Window = nullptr;
  }

  void Present(const uint8_t* pixels, int width, int height, const uint32_t* rgb, int colours) override {
    if (!Window || DisplayGone || width != Width || height != Height) return;
    std::array<uint32_t, 256> palette{};
    for (int i = 0; i < colours && i < 256; ++i) palette[i] = rgb[i] & 0xFFFFFFu;
    // Only the rows that changed are painted again: a keystroke touches a few.
    bool wholeFrame = palette != Colours || Stale;
    int first = -1, last = -1;
    for (int y = 0; y < height; ++y) {
      const size_t row = static_cast<size_t>(y) * width;
      if (wholeFrame || std::memcmp(&Page[row], pixels + row, width) != 0) {
        if (first < 0) first = y;
        last = y;
      }
    }
    if (first < 0) return;
    std::memcpy(Page.data(), pixels, Page.size());
    Colours = palette;
    Paint(wholeFrame, first, last);
  }

  void WaitInput(uint64_t timeout_us, std::vector<InputEvent>& events) override {
    int ms = static_cast<int>((timeout_us + 999) / 1000);
    if (!Window || DisplayGone) {  // no window (text mode): nothing to read, just let the time pass
      if (ms > 0) SDL_Delay(static_cast<Uint32>(ms));
      return;
    }
    SDL_Event event;
    bool got = ms > 0 ? SDL_WaitEventTimeout(&event, ms) != 0 : SDL_PollEvent(&event) != 0;
    while (got) {
      Handle(event, events);
      got = SDL_PollEvent(&event) != 0;
    }
    if (Stale) Paint(true);
  }

  uint64_t NowUs() override {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - Start)
            .count());
  }

  void SoundOn(int hz) override {
    if (!OpenAudio()) return;
    Frequency = hz;
    SpeakerOn = true;
  }

  void SoundOff() override { SpeakerOn = false; }

 private:
  static int DefaultScale() {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    return OpeningScale(usable.w, usable.h);
  }

  // Paints the kept page into the window's surface: the whole window (bars included), or
  // only the window rows that show page rows first..last.
  void Paint(bool wholeWindow, int first = 0, int last = -1) {
    SDL_Surface* surface = Window ? SDL_GetWindowSurface(Window) : nullptr;
    if (!surface || surface->format->BytesPerPixel != 4) {
      Stale = Window != nullptr;  // try again when the window has settled
      return;
    }
    if (surface->w != SurfaceW || surface->h != SurfaceH) wholeWindow = true;
    SurfaceW = surface->w, SurfaceH = surface->h;
    Stale = false;
    const PictureRect rect = LetterboxRect(surface->w, surface->h);
    if (wholeWindow) {
      first = 0, last = Height - 1;
      const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
      const SDL_Rect bars[] = {{0, 0, surface->w, rect.Y},
                               {0, rect.Y + rect.Height, surface->w, surface->h - rect.Y - rect.Height},
                               {0, rect.Y, rect.X, rect.Height},
                               {rect.X + rect.Width, rect.Y, surface->w - rect.X - rect.Width, rect.Height}};
      SDL_FillRects(surface, bars, 4, black);
    }
    if (rect.Width <= 0 || rect.Height <= 0 || last < first) return;
    uint32_t mapped[256];
    for (int i = 0; i < 256; ++i)
      mapped[i] = SDL_MapRGB(surface->format, static_cast<Uint8>(Colours[i] >> 16),
                             static_cast<Uint8>(Colours[i] >> 8), static_cast<Uint8>(Colours[i]));
    if (static_cast<int>(Columns.size()) != rect.Width) {
      Columns.resize(rect.Width);
      for (int x = 0; x < rect.Width; ++x) Columns[x] = SourceIndex(x, rect.Width, Width);
    }
    // Window rows top..bottom show page rows first..last.
    int top = 0;
    while (top < rect.Height && SourceIndex(top, rect.Height, Height) < first) ++top;
    int bottom = top;
    SDL_LockSurface(surface);
    auto* base = static_cast<uint8_t*>(surface->pixels);
    int previous = -1;
    for (int y = top; y < rect.Height; ++y) {
      const int source = SourceIndex(y, rect.Height, Height);
      if (source > last) break;
      auto* out = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(rect.Y + y) * surface->pitch) + rect.X;
      if (source == previous) {
        std::memcpy(out, reinterpret_cast<uint32_t*>(base + static_cast<size_t>(rect.Y + y - 1) * surface->pitch) + rect.X,
                    static_cast<size_t>(rect.Width) * 4);
      } else {
        const uint8_t* in = &Page[static_cast<size_t>(source) * Width];
        for (int x = 0; x < rect.Width; ++x) out[x] = mapped[in[Columns[x]]];
      }
      previous = source;
      bottom = y + 1;
    }
    SDL_UnlockSurface(surface);
    if (wholeWindow) {
      SDL_UpdateWindowSurface(Window);
    } else {
      SDL_Rect band{rect.X, rect.Y + top, rect.Width, bottom - top};
      SDL_UpdateWindowSurfaceRects(Window, &band, 1);
    }
  }

  void ToggleFullScreen() {
    if (!FullScreen) {
      // Kept to come back to: the size and place the user gave the window.
      SDL_GetWindowPosition(Window, &WindowedX, &WindowedY);
      SDL_GetWindowSize(Window, &WindowedW, &WindowedH);
      Managed = HasWindowManager(Window);
      SDL_Rect screen;
      if (Managed) {
        FullScreen = SDL_SetWindowFullscreen(Window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
      } else if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(Window), &screen) == 0) {
        // Nobody to ask: the window simply covers the screen.
        SDL_SetWindowPosition(Window, screen.x, screen.y);
        SDL_SetWindowSize(Window, screen.w, screen.h);
        FullScreen = true;
      }
    } else {
      if (Managed) SDL_SetWindowFullscreen(Window, 0);
      SDL_SetWindowSize(Window, WindowedW, WindowedH);
      SDL_SetWindowPosition(Window, WindowedX, WindowedY);
      FullScreen = false;
    }
    Stale = true;
  }

  // The window point's mode pixel, or -1, -1 outside the picture.
  void PointerAt(int x, int y, InputEvent& event) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(Window, &w, &h);
    if (!ModePixelAt(LetterboxRect(w, h), Width, Height, x, y, event.X, event.Y)) event.X = event.Y = -1;
  }

  void Handle(const SDL_Event& event, std::vector<InputEvent>& events) {
    switch (event.type) {
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) events.push_back({InputEvent::Kind::CloseRequest, {}});
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          Stale = true;
        // The pointer rests nowhere over the picture any more.
        if (event.window.event == SDL_WINDOWEVENT_LEAVE) events.push_back({InputEvent::Kind::PointerHover, {}});
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) NoteKeysHeldBefore();
        break;
      case SDL_SYSWMEVENT:
        SortKeyPress(event.syswm.msg);
        break;
      case SDL_KEYDOWN: {
        const SDL_Keysym& key = event.key.keysym;
        if (DroppingKey) {
          SwallowText = true;  // its text, too
          break;
        }
        // AltGr (Mode) makes characters of the layout; they come as text.
        bool altGr = (key.mod & KMOD_MODE) != 0;
        PcModifiers mods{(key.mod & KMOD_SHIFT) != 0, !altGr && (key.mod & KMOD_CTRL) != 0,
                         !altGr && (key.mod & KMOD_ALT) != 0};
        PcKey pc = PcKeyFor(key);
        if (pc == PcKey::Enter && mods.Alt) {
          if (!event.key.repeat) ToggleFullScreen();
          SwallowText = true;
          break;
        }
        // Plain characters arrive as text; a key handled here must not arrive twice.
        SwallowText = pc != PcKey::None && (!IsTextKey(pc) || mods.Ctrl || mods.Alt);
        Keystroke stroke;
        if (SwallowText && PcKeystroke(pc, mods, stroke)) events.push_back({InputEvent::Kind::Key, stroke});
        break;
      }
      case SDL_TEXTINPUT: {
        if (SwallowText || DroppingKey) {
          SwallowText = false;
          break;
        }
        std::vector<char32_t> text;
        DecodeUtf8(event.text.text, text);
        for (char32_t c : text) {
          int code = UnicodeToCp437(c);
          if (code >= 32) events.push_back({InputEvent::Kind::Key, CharKeystroke(static_cast<uint8_t>(code))});
        }
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        InputEvent pointer;
        if (event.button.button == SDL_BUTTON_LEFT)
          pointer.Button = PointerButton::Left;
        else if (event.button.button == SDL_BUTTON_MIDDLE)
          pointer.Button = PointerButton::Middle;
        else if (event.button.button == SDL_BUTTON_RIGHT)
          pointer.Button = PointerButton::Right;
        else
          break;
        pointer.Type = event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::PointerDown : InputEvent::Kind::PointerUp;
        pointer.Shift = (SDL_GetModState() & KMOD_SHIFT) != 0;
        pointer.Ctrl = (SDL_GetModState() & KMOD_CTRL) != 0;
        PointerAt(event.button.x, event.button.y, pointer);
        events.push_back(pointer);
        break;
      }
      case SDL_MOUSEMOTION: {
        // Left drags paint (or select with Shift), right drags select; the middle button
        // only clicks. With no button held the pointer hovers: where it rests is all that
        // counts, so one report stands for a run of them.
        if ((event.motion.state & (SDL_BUTTON_LMASK | SDL_BUTTON_RMASK)) == 0) {
          if ((event.motion.state & SDL_BUTTON_MMASK) != 0) break;
          InputEvent hover(InputEvent::Kind::PointerHover);
          PointerAt(event.motion.x, event.motion.y, hover);
          if (!events.empty() && events.back().Type == InputEvent::Kind::PointerHover)
            events.back() = hover;
          else
            events.push_back(hover);
          break;
        }
        InputEvent pointer;
        pointer.Type = InputEvent::Kind::PointerMove;
        pointer.Button = (event.motion.state & SDL_BUTTON_LMASK) != 0 ? PointerButton::Left : PointerButton::Right;
        PointerAt(event.motion.x, event.motion.y, pointer);
        // Only a new mode pixel is news; a large window reports many moves per pixel.
        if (!events.empty() && events.back().Type == InputEvent::Kind::PointerMove && events.back().X == pointer.X &&
            events.back().Y == pointer.Y)
          break;
        events.push_back(pointer);
        break;
      }
      case SDL_MOUSEWHEEL: {
        int x = event.wheel.x, y = event.wheel.y;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) x = -x, y = -y;
        // Shift turns the vertical wheel sideways, as in most editors; down goes right.
        if ((SDL_GetModState() & KMOD_SHIFT) != 0 && x == 0) x = -y, y = 0;
        if (x == 0 && y == 0) break;
        InputEvent wheel;
        wheel.Type = InputEvent::Kind::Wheel;
        wheel.X = x, wheel.Y = y;
        events.push_back(wheel);
        break;
      }
      case SDL_DROPFILE: {
        InputEvent drop;
        drop.Type = InputEvent::Kind::DroppedFile;
        drop.File = event.drop.file ? event.drop.file : "";
        SDL_free(event.drop.file);
        if (!drop.File.empty()) events.push_back(std::move(drop));
        break;
      }
      case SDL_DROPTEXT:
        SDL_free(event.drop.file);
        break;
      default:
        break;
    }
  }

  // A key held down while the window opened (or came back to the front) was pressed for
  // another window. The system's key repeat goes on sending it, and its first repeat
  // reaches SDL as a new press, which would type it into the map. Such a key counts again
  // only once it has been let go.
  void NoteKeysHeldBefore() {
    KeyCodeSet down;
    if (XKeysDown(Window, down)) HeldBefore |= down & ~Pressed;
  }

  // A key press or release as the X server sent it, ahead of SDL's own events for it:
  // SDL's key and text events that follow are dropped when it is a key held from before.
  void SortKeyPress(const SDL_SysWMmsg* message) {
    bool press = false;
    const int code = XKeyOf(message, press);
    DroppingKey = code > 0 && press && HeldBefore.test(code);
    if (code <= 0) return;
    if (press) {
      if (!DroppingKey) Pressed.set(code);
      return;
    }
    // The key repeat's releases come while the key is still down.
    KeyCodeSet down;
    if (XKeysDown(Window, down) && down.test(code)) return;
    Pressed.reset(code);
    HeldBefore.reset(code);
  }

  bool OpenAudio() {
    if (AudioTried) return Audio != 0;
    AudioTried = true;
    QuietenAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = FillAudio;
    want.userdata = this;
    Audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (Audio == 0) return false;
    SampleRate = have.freq;
    SDL_PauseAudioDevice(Audio, 0);
    return true;
  }

  // Audio thread: a square wave while the speaker is on.
  static void FillAudio(void* self, Uint8* stream, int length) {
    auto* backend = static_cast<SdlBackend*>(self);
    auto* samples = reinterpret_cast<int16_t*>(stream);
    int count = length / 2;
    bool on = backend->SpeakerOn;
    double step = on ? static_cast<double>(backend->Frequency) / backend->SampleRate : 0.0;
    for (int i = 0; i < count; ++i) {
      samples[i] = on ? (backend->Phase < 0.5 ? 4000 : -4000) : 0;
      backend->Phase = std::fmod(backend->Phase + step, 1.0);
    }
  }

  std::string Title;
  int Scale;
  FileWatch MapFileWatch;  // the editor's map file, while it waits for a command
  SDL_Window* Window = nullptr;
  SDL_Window* Hidden = nullptr;  // closed, kept until the next Open (see Close)
  int Width = 0, Height = 0;               // the mode's pixels
  std::vector<uint8_t> Page;                // the last frame presented, for repainting
  std::array<uint32_t, 256> Colours{};      // its palette as 0xRRGGBB
  std::vector<int> Columns;                 // page column shown in each window column
  int SurfaceW = 0, SurfaceH = 0;          // the window surface last painted
  bool Stale = true;                        // the window needs a whole repaint
  bool FullScreen = false;
  bool Managed = true;  // full screen was asked of a window manager
  int WindowedX = 0, WindowedY = 0, WindowedW = 0, WindowedH = 0;  // before full screen
  bool SwallowText = false;
  KeyCodeSet Pressed;        // keys pressed in the window and not let go yet (X key codes)
  KeyCodeSet HeldBefore;     // keys held from before the window had the keyboard
  bool DroppingKey = false;  // SDL's events for the last X event are a held key's
  std::chrono::steady_clock::time_point Start = std::chrono::steady_clock::now();
  bool AudioTried = false;
  SDL_AudioDeviceID Audio = 0;
  int SampleRate = 44100;
  std::atomic<int> Frequency{440};
  std::atomic<bool> SpeakerOn{false};
  double Phase = 0;  // audio thread only
};

}  // namespace

std::unique_ptr<Backend> MakeSdlBackend(const std::string& title, int scale) {
  return std::make_unique<SdlBackend>(title, scale);
}
