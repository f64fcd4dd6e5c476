// The browser backend's key translation.
#include "platform/backends/web/WebKeys.h"

#include <gtest/gtest.h>

namespace {

// A keydown as the browser reports it, and what the page must make of it: "-" no
// keystroke, "full" full screen, a number a character code, "0:N" an extended key.
struct Case {
  const char* Key;
  const char* Code;
  const char* Mods;  // any of S C A G (Shift, Ctrl, Alt, AltGraph)
  const char* Expected;
};

std::string Classify(const Case& c) {
  std::string mods = c.Mods;
  WebKeyEvent event{c.Key, c.Code, mods.find('S') != std::string::npos, mods.find('C') != std::string::npos,
                    mods.find('A') != std::string::npos, mods.find('G') != std::string::npos};
  Keystroke out;
  switch (ClassifyWebKey(event, out)) {
    case WebKeyMeaning::None:
      return "-";
    case WebKeyMeaning::FullScreen:
      return "full";
    default:
      return out.Extended ? "0:" + std::to_string(out.Scan) : std::to_string(out.Code);
  }
}

TEST(WebKeys, BrowserKeysGiveTheWindowsKeystrokes) {
  const Case cases[] = {
      // Characters come from the layout's text, code page 437 above ASCII.
      {"w", "KeyW", "", "119"},
      {"W", "KeyW", "S", "87"},
      {"7", "Digit7", "", "55"},
      {" ", "Space", "", "32"},
      {"#", "Digit3", "S", "35"},
      {"\xC3\xA9", "Digit2", "", "130"},   // é on a French layout
      {"@", "KeyQ", "CAG", "64"},          // AltGr+Q on a German layout under Windows
      {"\xE2\x82\xAC", "KeyE", "G", "-"},  // the euro sign has no code page 437 byte
      {"Dead", "BracketLeft", "", "-"},
      // Named keys, plain and with modifiers, through the one PC key table.
      {"Escape", "Escape", "", "27"},
      {"Enter", "Enter", "", "13"},
      {"Enter", "NumpadEnter", "", "13"},
      {"Tab", "Tab", "", "9"},
      {"Backspace", "Backspace", "", "8"},
      {"ArrowUp", "ArrowUp", "", "0:72"},
      {"ArrowLeft", "Numpad4", "", "0:75"},  // keypad with Num Lock off
      {"4", "Numpad4", "", "52"},            // and with it on
      {"Clear", "Numpad5", "", "0:76"},
      {"PageDown", "PageDown", "", "0:81"},
      {"Delete", "Delete", "", "0:83"},
      {"F1", "F1", "", "0:59"},
      {"F10", "F10", "", "0:68"},
      {"F12", "F12", "", "0:134"},
      {"ArrowLeft", "ArrowLeft", "C", "0:115"},
      {"Home", "Home", "C", "0:119"},
      // Ctrl and Alt with letters and digits, also where the layout's text is no letter.
      {"a", "KeyA", "C", "1"},
      {"z", "KeyZ", "C", "26"},
      {"q", "KeyQ", "A", "0:16"},
      {"m", "KeyM", "A", "0:50"},
      {"1", "Digit1", "A", "0:120"},
      {"&", "Digit1", "A", "0:120"},                // Alt+1 on a French layout
      {"\xD1\x84", "KeyA", "C", "1"},               // Ctrl+A on a Russian layout
      {"Enter", "Enter", "A", "full"},
      {"Shift", "ShiftLeft", "S", "-"},
      {"Control", "ControlLeft", "C", "-"},
      {"Meta", "MetaLeft", "", "-"},
      {"a", "KeyA", "CA", "-"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Classify(c), c.Expected) << c.Key << " " << c.Code << " " << c.Mods;
}

}  // namespace
