// Keystrokes as the PC keyboard buffer holds them, the one table that turns a PC key with
// its modifiers into a keystroke, and the key-script language of the automation contract.
// Pure functions only: the window backend and the key-script parser both use them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One keystroke: a character code, or (Extended) code 0 followed by a scan code.
struct Keystroke {
  uint8_t Code = 0;
  uint8_t Scan = 0;
  bool Extended = false;
  bool operator==(const Keystroke&) const = default;
};
inline Keystroke CharKeystroke(uint8_t code) { return {code, 0, false}; }
inline Keystroke ExtendedKeystroke(uint8_t scan) { return {0, scan, true}; }

// The keys of a PC keyboard that give a keystroke through their scan code rather than
// through the character the keyboard layout makes of them.
// clang-format off
enum class PcKey : uint8_t {
  None, Esc, Enter, Tab, Backspace, Space,
  Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del, Keypad5, PrtSc,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
};
// clang-format on
struct PcModifiers {
  bool Shift = false, Ctrl = false, Alt = false;
};
// What the PC keyboard gives for `key` with `mods` held; false when the combination gives
// no keystroke (for example Alt+Enter, which the window keeps for full screen).
bool PcKeystroke(PcKey key, PcModifiers mods, Keystroke& out);

// Code page 437 byte for a Unicode character, or -1 when it has none. ASCII maps to
// itself; the pictures that code page 437 shows for 1..31 and 127 (U+263A is 1) map there.
int UnicodeToCp437(char32_t c);
// Decodes UTF-8 into code points; false on malformed input.
bool DecodeUtf8(const std::string& text, std::vector<char32_t>& out);

// One step of a key script: keystrokes that enter the keyboard buffer together when the
// program asks for the first of them (one keystroke, or a typed-ahead { } group), or a
// snapshot (SnapFile not empty) taken when the program next waits for a key.
struct KeyScriptItem {
  std::vector<Keystroke> Keys;
  std::string SnapFile;
};

// Parses a whole key script. On error returns false with "line N: ..." and leaves
// `items` unchanged.
bool ParseKeyScript(const std::string& text, std::vector<KeyScriptItem>& items, std::string& error);
