// Key scripts: the keystrokes each named PC key gives and the parser of the script text.
#include "platform/runtime/KeyScript.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/io/CodePage.h"

namespace {

// Table cells: a character code, an extended key (X), or nothing (No).
constexpr int No = -1;
constexpr int X(int scan) { return 0x100 | scan; }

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

struct NamedKey {
  const char* Name;
  PcKey Key;
};
constexpr NamedKey KeyNames[] = {
    {"esc", PcKey::Esc},     {"enter", PcKey::Enter}, {"tab", PcKey::Tab},   {"backspace", PcKey::Backspace},
    {"space", PcKey::Space}, {"up", PcKey::Up},       {"down", PcKey::Down}, {"left", PcKey::Left},
    {"right", PcKey::Right}, {"home", PcKey::Home},   {"end", PcKey::End},   {"pgup", PcKey::PgUp},
    {"pgdn", PcKey::PgDn},   {"ins", PcKey::Ins},     {"del", PcKey::Del},   {"keypad5", PcKey::Keypad5},
    {"prtsc", PcKey::PrtSc}, {"f1", PcKey::F1},       {"f2", PcKey::F2},     {"f3", PcKey::F3},
    {"f4", PcKey::F4},       {"f5", PcKey::F5},       {"f6", PcKey::F6},     {"f7", PcKey::F7},
    {"f8", PcKey::F8},       {"f9", PcKey::F9},       {"f10", PcKey::F10},   {"f11", PcKey::F11},
    {"f12", PcKey::F12},
};

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool StartsWith(const std::string& s, const char* prefix, size_t& length) {
  length = std::char_traits<char>::length(prefix);
  return s.size() >= length && s.compare(0, length, prefix) == 0;
}

// A decimal number from `lo` to `hi`; false for anything else (signs, blanks, overflow).
bool ParseNumber(const std::string& s, long lo, long hi, long& value) {
  if (s.empty() || s.size() > 9 ||
      !std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); }))
    return false;
  value = std::stol(s);
  return value >= lo && value <= hi;
}

// A key name with optional Ctrl+, Alt+ and Shift+ prefixes (case already folded).
bool NamedKeystroke(std::string name, Keystroke& out) {
  PcModifiers mods;
  for (;;) {
    size_t n;
    if (StartsWith(name, "ctrl+", n)) {
      mods.Ctrl = true;
    } else if (StartsWith(name, "alt+", n)) {
      mods.Alt = true;
    } else if (StartsWith(name, "shift+", n)) {
      mods.Shift = true;
    } else {
      break;
    }
    name.erase(0, n);
  }
  PcKey key = PcKey::None;
  for (const NamedKey& k : KeyNames)
    if (name == k.Name) key = k.Key;
  // A bare letter or digit is a name only with a modifier; alone it is the character.
  bool modified = mods.Ctrl || mods.Alt || mods.Shift;
  if (key == PcKey::None && modified && name.size() == 1) {
    if (name[0] >= 'a' && name[0] <= 'z')
      key = static_cast<PcKey>(static_cast<int>(PcKey::A) + name[0] - 'a');
    if (name[0] >= '0' && name[0] <= '9')
      key = static_cast<PcKey>(static_cast<int>(PcKey::Digit0) + name[0] - '0');
  }
  return key != PcKey::None && PcKeystroke(key, mods, out);
}

// A token as it can be shown in a one-line message: control bytes (a NUL would end the
// message early) as \xHH.
std::string Shown(const std::string& token) {
  std::string out;
  for (char c : token) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

bool PcKeystroke(PcKey key, PcModifiers mods, Keystroke& out) {
  if (mods.Ctrl && mods.Alt) return false;
  for (const PcKeyRow& row : PcKeyTable) {
    if (row.Key != key) continue;
    int cell = mods.Alt ? row.Alt : mods.Ctrl ? row.Ctrl : mods.Shift ? row.Shift : row.Plain;
    if (cell == No) return false;
    out = (cell & 0x100) ? ExtendedKeystroke(static_cast<uint8_t>(cell))
                         : CharKeystroke(static_cast<uint8_t>(cell));
    return true;
  }
  return false;
}

bool ParseKeyScript(const std::string& text, std::vector<KeyScriptItem>& items, std::string& error) {
  KeyScriptParser parser;
  parser.Add(text);
  std::vector<KeyScriptItem> parsed;
  while (!parser.UsedUp())
    if (!parser.Next(parsed, error)) return false;
  if (!parser.Finish(error)) return false;
  items.insert(items.end(), std::make_move_iterator(parsed.begin()), std::make_move_iterator(parsed.end()));
  return true;
}

Keystroke KeyRunCursor::Next() {
  const KeyRun& run = Runs[Run];
  Keystroke key = run.Keys[Key];
  if (++Key == run.Keys.size()) {
    Key = 0;
    if (++Round == run.Times) {
      Round = 0;
      ++Run;
    }
  }
  return key;
}

std::vector<Keystroke> ExpandKeystrokes(const std::vector<KeyRun>& runs) {
  std::vector<Keystroke> keys;
  KeyRunCursor cursor{runs};
  while (!cursor.Done()) keys.push_back(cursor.Next());
  return keys;
}

void KeyScriptParser::Add(const std::string& text) {
  // What is parsed is never looked at again; dropping it keeps a long script read from
  // a pipe from piling up.
  if (Pos > 0 && Pos >= Text.size() / 2) {
    Text.erase(0, Pos);
    Pos = 0;
  }
  Text += text;
  if (!Started && !Text.empty()) {
    Started = true;
    if (Text.rfind("\xEF\xBB\xBF", 0) == 0) Pos = 3;  // a byte-order mark some editors write
  }
}

bool KeyScriptParser::Next(std::vector<KeyScriptItem>& out, std::string& error) {
  const size_t before = out.size();
  while (Pos < Text.size() && out.size() == before) {
    char c = Text[Pos];
    if (c == '\n') {
      ++Line, ++Pos;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      ++Pos;
    } else if (c == '#') {
      while (Pos < Text.size() && Text[Pos] != '\n') ++Pos;
    } else if (c == '{') {
      if (InGroup) return Fail(Line, "'{' inside a { } group", error);
      InGroup = true, GroupLine = Line, GroupTokens = 0, ++Pos;
      Group = {};
      Group.Together = true;
    } else if (c == '}') {
      if (!InGroup) return Fail(Line, "'}' without '{'", error);
      InGroup = false, ++Pos;
      if (!Group.Runs.empty()) out.push_back(std::move(Group));
      Group = {};
    } else if (c == '"') {
      if (!QuotedText(out, error)) return false;
    } else if (!BareToken(out, error)) {
      return false;
    }
  }
  return true;
}

bool KeyScriptParser::Finish(std::string& error) {
  if (InGroup) return Fail(GroupLine, "'{' without '}'", error);
  return true;
}

bool KeyScriptParser::Fail(int line, const std::string& message, std::string& error) {
  error = "line " + std::to_string(line) + ": " + message;
  return false;
}

void KeyScriptParser::Emit(const std::vector<Keystroke>& keys, uint32_t times, std::vector<KeyScriptItem>& out) {
  if (keys.empty()) return;
  if (InGroup) {
    Group.Runs.push_back({keys, times});
  } else {
    out.push_back({{{keys, times}}, false, {}});
  }
}

bool KeyScriptParser::AtTokenEnd() const {
  if (Pos >= Text.size()) return true;
  char c = Text[Pos];
  return std::isspace(static_cast<unsigned char>(c)) || c == '{' || c == '}' || c == '#';
}

std::string KeyScriptParser::ReadRest() {
  size_t start = Pos;
  while (!AtTokenEnd()) ++Pos;
  return Text.substr(start, Pos - start);
}

namespace {
bool RepeatCount(const std::string& suffix, long& times) { return ParseNumber(suffix, 1, 100000, times); }
}  // namespace

bool KeyScriptParser::QuotedText(std::vector<KeyScriptItem>& out, std::string& error) {
  int startLine = Line;
  ++Pos;
  std::vector<Keystroke> keys;
  for (;;) {
    if (Pos >= Text.size() || Text[Pos] == '\n') return Fail(startLine, "text without closing '\"'", error);
    char c = Text[Pos];
    if (c == '"') {
      ++Pos;
      break;
    }
    if (c == '\\') {
      char e = Pos + 1 < Text.size() ? Text[Pos + 1] : '\0';
      if (e == '"' || e == '\\') {
        keys.push_back(CharKeystroke(static_cast<uint8_t>(e)));
        Pos += 2;
      } else if (e == 'x' && Pos + 3 < Text.size() && std::isxdigit(static_cast<unsigned char>(Text[Pos + 2])) &&
                 std::isxdigit(static_cast<unsigned char>(Text[Pos + 3]))) {
        keys.push_back(CharKeystroke(static_cast<uint8_t>(std::stoi(Text.substr(Pos + 2, 2), nullptr, 16))));
        Pos += 4;
      } else {
        return Fail(Line, "unknown escape in text (use \\\", \\\\ or \\xHH)", error);
      }
      continue;
    }
    char32_t cp;
    if (!DecodeUtf8At(Text, Pos, cp)) return Fail(Line, "text is not valid UTF-8", error);
    int code = UnicodeToCp437(cp);
    if (code < 0) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(cp));
      return Fail(Line, std::string("character ") + hex + " has no code page 437 code", error);
    }
    keys.push_back(CharKeystroke(static_cast<uint8_t>(code)));
  }
  std::string rest = ReadRest();
  long times = 1;
  if (!rest.empty()) {
    if (rest[0] != '*') return Fail(Line, "unexpected text after closing '\"': " + Shown(rest), error);
    if (!RepeatCount(rest.substr(1), times))
      return Fail(Line, "repeat count must be 1 to 100000: *" + Shown(rest.substr(1)), error);
  }
  if (InGroup && ++GroupTokens > MaxGroupTokens)
    return Fail(Line, "a { } group holds at most " + std::to_string(MaxGroupTokens) + " tokens", error);
  Emit(keys, static_cast<uint32_t>(times), out);
  return true;
}

bool KeyScriptParser::BareToken(std::vector<KeyScriptItem>& out, std::string& error) {
  std::string token = ReadRest();
  long times = 1;
  size_t star = token.rfind('*');
  if (star != std::string::npos && star > 0 && star + 1 < token.size()) {
    std::string suffix = token.substr(star + 1);
    if (std::all_of(suffix.begin(), suffix.end(), [](unsigned char c) { return std::isdigit(c); })) {
      if (!RepeatCount(suffix, times))
        return Fail(Line, "repeat count must be 1 to 100000: *" + suffix, error);
      token.erase(star);
    }
  }
  if (InGroup && ++GroupTokens > MaxGroupTokens)
    return Fail(Line, "a { } group holds at most " + std::to_string(MaxGroupTokens) + " tokens", error);
  std::string lower = Lower(token);
  size_t n;
  if (StartsWith(lower, "snap:", n)) {
    if (InGroup) return Fail(Line, "snap: inside a { } group", error);
    if (times != 1) return Fail(Line, "snap: cannot be repeated", error);
    if (token.size() == n) return Fail(Line, "snap: needs a file name", error);
    out.push_back({{}, false, token.substr(n)});
    return true;
  }
  long value;
  if (StartsWith(lower, "idle:", n)) {
    if (InGroup) return Fail(Line, "idle: inside a { } group", error);
    if (times != 1) return Fail(Line, "idle: cannot be repeated", error);
    if (!ParseNumber(lower.substr(n), 1, MaxIdleMs, value))
      return Fail(Line, "idle: needs milliseconds from 1 to " + std::to_string(MaxIdleMs), error);
    KeyScriptItem idle;
    idle.IdleMs = static_cast<uint32_t>(value);
    out.push_back(std::move(idle));
    return true;
  }
  Keystroke key;
  if (StartsWith(lower, "code:", n)) {
    if (!ParseNumber(lower.substr(n), 0, 255, value)) return Fail(Line, "code: needs a number from 0 to 255", error);
    key = CharKeystroke(static_cast<uint8_t>(value));
  } else if (StartsWith(lower, "scan:", n)) {
    if (!ParseNumber(lower.substr(n), 0, 255, value)) return Fail(Line, "scan: needs a number from 0 to 255", error);
    key = ExtendedKeystroke(static_cast<uint8_t>(value));
  } else {
    size_t pos = 0;
    char32_t cp;
    if (DecodeUtf8At(token, pos, cp) && pos == token.size()) {
      int code = UnicodeToCp437(cp);
      if (code < 0) return Fail(Line, "character '" + token + "' has no code page 437 code", error);
      key = CharKeystroke(static_cast<uint8_t>(code));
    } else if (!NamedKeystroke(lower, key)) {
      return Fail(Line, "unknown key name '" + Shown(token) + "'", error);
    }
  }
  Emit({key}, static_cast<uint32_t>(times), out);
  return true;
}
