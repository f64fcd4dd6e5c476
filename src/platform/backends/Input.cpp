// The PC keyboard's keystrokes: one table for the window backends and the key scripts.
#include "platform/backends/Input.h"

namespace {

// Table cells: a character code, an extended key (X), or nothing (No).
constexpr int No = -1;
// Marks an extended key by setting bit 0x100, above any character code in the table: X(72) is
// 0x148. PcKeystroke tests that bit, and its uint8_t cast keeps the low byte 72 as the scan code.
constexpr int X(int scan) { return 0x100 | scan; }

// One key's keystroke under each single modifier. Each cell is a character code, an X(scan) value
// or No.
struct PcKeyRow {
  PcKey Key;
  int Plain, Shift, Ctrl, Alt;
};

// What the PC BIOS puts in the keyboard buffer for each key and modifier.
constexpr PcKeyRow PcKeyTable[] = {
    {PcKey::Esc, 27, 27, No, No},
    {PcKey::Enter, 13, 13, 10, No},  // Alt+Enter belongs to the window (full screen)
    {PcKey::Tab, 9, X(15), No, No},
    {PcKey::Backspace, 8, 8, 127, No},
    {PcKey::Space, 32, 32, 32, No},
    {PcKey::Up, X(72), X(72), X(141), No},
    {PcKey::Down, X(80), X(80), X(145), No},
    {PcKey::Left, X(75), X(75), X(115), No},
    {PcKey::Right, X(77), X(77), X(116), No},
    {PcKey::Home, X(71), X(71), X(119), No},
    {PcKey::End, X(79), X(79), X(117), No},
    {PcKey::PgUp, X(73), X(73), X(132), No},
    {PcKey::PgDn, X(81), X(81), X(118), No},
    {PcKey::Ins, X(82), X(82), X(146), No},
    {PcKey::Del, X(83), X(83), X(147), No},
    {PcKey::Keypad5, X(76), X(76), X(143), No},
    {PcKey::PrtSc, No, No, X(114), No},
    {PcKey::F1, X(59), X(84), X(94), X(104)},
    {PcKey::F2, X(60), X(85), X(95), X(105)},
    {PcKey::F3, X(61), X(86), X(96), X(106)},
    {PcKey::F4, X(62), X(87), X(97), X(107)},
    {PcKey::F5, X(63), X(88), X(98), X(108)},
    {PcKey::F6, X(64), X(89), X(99), X(109)},
    {PcKey::F7, X(65), X(90), X(100), X(110)},
    {PcKey::F8, X(66), X(91), X(101), X(111)},
    {PcKey::F9, X(67), X(92), X(102), X(112)},
    {PcKey::F10, X(68), X(93), X(103), X(113)},
    {PcKey::F11, X(133), X(135), X(137), X(139)},
    {PcKey::F12, X(134), X(136), X(138), X(140)},
#define LETTER(k, scan) \
  { PcKey::k, #k[0] - 'A' + 'a', #k[0], #k[0] - 'A' + 1, X(scan) }
    LETTER(A, 30),
    LETTER(B, 48),
    LETTER(C, 46),
    LETTER(D, 32),
    LETTER(E, 18),
    LETTER(F, 33),
    LETTER(G, 34),
    LETTER(H, 35),
    LETTER(I, 23),
    LETTER(J, 36),
    LETTER(K, 37),
    LETTER(L, 38),
    LETTER(M, 50),
    LETTER(N, 49),
    LETTER(O, 24),
    LETTER(P, 25),
    LETTER(Q, 16),
    LETTER(R, 19),
    LETTER(S, 31),
    LETTER(T, 20),
    LETTER(U, 22),
    LETTER(V, 47),
    LETTER(W, 17),
    LETTER(X, 45),
    LETTER(Y, 21),
    LETTER(Z, 44),
#undef LETTER
    // Shifted digits depend on the keyboard layout; they come as text.
    {PcKey::Digit0, '0', No, No, X(129)},
    {PcKey::Digit1, '1', No, No, X(120)},
    {PcKey::Digit2, '2', No, No, X(121)},
    {PcKey::Digit3, '3', No, No, X(122)},
    {PcKey::Digit4, '4', No, No, X(123)},
    {PcKey::Digit5, '5', No, No, X(124)},
    {PcKey::Digit6, '6', No, No, X(125)},
    {PcKey::Digit7, '7', No, No, X(126)},
    {PcKey::Digit8, '8', No, No, X(127)},
    {PcKey::Digit9, '9', No, No, X(128)},
};

}  // namespace

// Searches the table linearly for the first row of `key`. A key with no row, a No cell or Ctrl+Alt
// together gives false and leaves `out` unchanged.
bool PcKeystroke(PcKey key, PcModifiers mods, Keystroke& out) {
  // Ctrl+Alt has no column, so it gives no keystroke for any key rather than picking one of the
  // two.
  if (mods.Ctrl && mods.Alt) return false;
  for (const PcKeyRow& row : PcKeyTable) {
    if (row.Key != key) continue;
    // Alt outranks Ctrl, which outranks Shift. Shift+Alt+F1 therefore takes the Alt cell X(104),
    // and Shift+Ctrl+Up takes X(141). LETTER(C, 46) gives 'c', 'C', 3 and X(46) in the four
    // columns.
    int cell = mods.Alt ? row.Alt : mods.Ctrl ? row.Ctrl : mods.Shift ? row.Shift : row.Plain;
    if (cell == No) return false;
    // Character cells are below 0x100, so the bit test separates them from X() cells. The casts
    // drop bit 0x100 and keep the code or scan code.
    out = (cell & 0x100) ? ExtendedKeystroke(static_cast<uint8_t>(cell))
                         : CharKeystroke(static_cast<uint8_t>(cell));
    return true;
  }
  return false;
}

// A backend calls this when its display is lost. It stays null until set, so a backend should
// check it first.
void (*DisplayLostHandler)(const std::string& reason) = nullptr;
