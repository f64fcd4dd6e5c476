// Browser key values follow the UI Events standard; the PC keystroke for a key with its
// modifiers comes from the one table of PcKeystroke, as in the desktop window.
#include "platform/backends/web/WebKeys.h"

#include <vector>

#include "formats/CodePage.h"

namespace {

struct NamedKey {
  const char* Name;
  PcKey Key;
};

// Key values of the keys that act through their scan code. With Num Lock off the keypad
// reports these names too (and "Clear" for its 5); with it on, its digits come as text.
// clang-format off
constexpr NamedKey NamedKeys[] = {
  {"Escape", PcKey::Esc}, {"Enter", PcKey::Enter}, {"Tab", PcKey::Tab},
  {"Backspace", PcKey::Backspace}, {" ", PcKey::Space},
  {"ArrowUp", PcKey::Up}, {"ArrowDown", PcKey::Down}, {"ArrowLeft", PcKey::Left},
  {"ArrowRight", PcKey::Right}, {"Home", PcKey::Home}, {"End", PcKey::End},
  {"PageUp", PcKey::PgUp}, {"PageDown", PcKey::PgDn}, {"Insert", PcKey::Ins},
  {"Delete", PcKey::Del}, {"Clear", PcKey::Keypad5}, {"PrintScreen", PcKey::PrtSc},
  {"F1", PcKey::F1}, {"F2", PcKey::F2}, {"F3", PcKey::F3}, {"F4", PcKey::F4},
  {"F5", PcKey::F5}, {"F6", PcKey::F6}, {"F7", PcKey::F7}, {"F8", PcKey::F8},
  {"F9", PcKey::F9}, {"F10", PcKey::F10}, {"F11", PcKey::F11}, {"F12", PcKey::F12},
};
// clang-format on

PcKey Offset(PcKey first, int n) { return static_cast<PcKey>(static_cast<int>(first) + n); }

// The letter or digit key: from the layout's character when it is one, else (a layout
// without Latin letters, or Alt+digit on a layout whose digits need Shift) from the
// physical key, as a PC keyboard driver would report its scan code.
PcKey LetterOrDigit(const WebKeyEvent& event) {
  const std::string& k = event.Key;
  if (k.size() == 1) {
    char c = k[0];
    if (c >= 'a' && c <= 'z') return Offset(PcKey::A, c - 'a');
    if (c >= 'A' && c <= 'Z') return Offset(PcKey::A, c - 'A');
    if (c >= '0' && c <= '9') return Offset(PcKey::Digit0, c - '0');
  }
  if (!event.Ctrl && !event.Alt) return PcKey::None;
  const std::string& code = event.Code;
  if (code.size() == 4 && code.rfind("Key", 0) == 0 && code[3] >= 'A' && code[3] <= 'Z')
    return Offset(PcKey::A, code[3] - 'A');
  if (code.size() == 6 && code.rfind("Digit", 0) == 0 && code[5] >= '0' && code[5] <= '9')
    return Offset(PcKey::Digit0, code[5] - '0');
  return PcKey::None;
}

PcKey PcKeyFor(const WebKeyEvent& event) {
  for (const NamedKey& named : NamedKeys)
    if (event.Key == named.Name) return named.Key;
  return LetterOrDigit(event);
}

bool IsTextKey(PcKey key) {
  return key == PcKey::Space || (key >= PcKey::A && key <= PcKey::Z) ||
         (key >= PcKey::Digit0 && key <= PcKey::Digit9);
}

}  // namespace

WebKeyMeaning ClassifyWebKey(const WebKeyEvent& event, Keystroke& out) {
  // Windows reports AltGr as Ctrl+Alt as well; it still only makes characters.
  PcModifiers mods{event.Shift, event.Ctrl && !event.AltGraph, event.Alt && !event.AltGraph};
  PcKey pc = PcKeyFor(event);
  if (pc == PcKey::Enter && mods.Alt) return WebKeyMeaning::FullScreen;
  if (pc != PcKey::None && (!IsTextKey(pc) || mods.Ctrl || mods.Alt))
    return PcKeystroke(pc, mods, out) ? WebKeyMeaning::Keystroke : WebKeyMeaning::None;
  if (mods.Ctrl || mods.Alt) return WebKeyMeaning::None;
  // A printable key's value is the one character it makes ("Dead" and other names are
  // longer than one code point).
  std::vector<char32_t> text;
  if (!DecodeUtf8(event.Key, text) || text.size() != 1) return WebKeyMeaning::None;
  int code = UnicodeToCp437(text[0]);
  if (code < 32) return WebKeyMeaning::None;
  out = CharKeystroke(static_cast<uint8_t>(code));
  return WebKeyMeaning::Keystroke;
}
