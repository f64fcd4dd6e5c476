// What a backend reports as input, in the PC's own terms: keystrokes as the PC keyboard
// buffer holds them, the one table that turns a PC key with its modifiers into a
// keystroke, the mouse's buttons, and the display going away. The run time's keyboard and
// key scripts build on it.
#pragma once
#include <cstdint>
#include <string>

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

// The mouse buttons a window reports.
enum class PointerButton : uint8_t { Left, Middle, Right };

// Called by a backend, never to return, when its display went away (the run time makes
// it a hang-up); nullptr until the run time sets it.
extern void (*DisplayLostHandler)(const std::string& reason);
