// Speaker and delays. Headless, Delay costs no real time: the virtual clock moves on
// and the timer tick runs by it. In the window Delay sleeps while pumping events.
#include "platform/runtime/Sound.h"

#include <string>

#include "platform/runtime/DisplayHost.h"
#include "platform/runtime/Keyboard.h"
#include "platform/runtime/Trace.h"

void Sound(int hz) {
  TraceEvent("sound " + std::to_string(hz));
  if (hz > 0) {
    ActiveBackend().SoundOn(hz);
  } else {
    ActiveBackend().SoundOff();
  }
}

void NoSound() {
  TraceEvent("nosound");
  ActiveBackend().SoundOff();
}

void Delay(int ms) {
  TraceEvent("delay " + std::to_string(ms));
  if (ms <= 0) return;
  PresentVisiblePage();
  PassTime(static_cast<uint64_t>(ms) * 1000);
}

void Beep() {
  Sound(440);
  Delay(250);
  NoSound();
}
