// The browser's key events as PC keystrokes. Pure, so the page's keyboard can be checked
// without a browser; the web backend feeds it what a keydown event carries.
#pragma once
#include <string>

#include "platform/backends/Input.h"

// What a keydown event says: its `key` value (the character the layout makes, or a name
// such as "ArrowUp"), its `code` (the physical key, "KeyA"), and the modifiers; AltGraph
// is the layout's third-level shift, which makes characters rather than Alt or Ctrl keys.
struct WebKeyEvent {
  std::string Key;
  std::string Code;
  bool Shift = false, Ctrl = false, Alt = false, AltGraph = false;
};

enum class WebKeyMeaning {
  None,        // no keystroke: the browser may keep the key's own meaning
  Keystroke,   // `out` holds the keystroke
  FullScreen,  // Alt+Enter: the page toggles full screen, the editor never sees it
};

WebKeyMeaning ClassifyWebKey(const WebKeyEvent& event, Keystroke& out);
