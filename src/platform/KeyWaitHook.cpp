// The soak's seat in the key source: it learns that the editor waits for a key at the
// moment the key script runs dry, checks the screen, and types the next command.
#include "platform/Program.h"

namespace {
KeyWaitHook CurrentHook = nullptr;
}

void SetKeyWaitHook(KeyWaitHook hook) { CurrentHook = hook; }

bool RunKeyWaitHook() {
  if (!CurrentHook) return false;
  CurrentHook();
  return true;
}
