// Key scripts: the names of the PC keys and the parser of the script text.
#include "platform/runtime/KeyScript.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "formats/CodePage.h"

namespace {

// One entry of the name table. Names are lower case because tokens are folded before lookup.
struct NamedKey {
  const char* Name;
  PcKey Key;
};
// Only whole-token matches count. Letters and digits are not listed because NamedKeystroke derives
// them when a modifier is present.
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

// `length` is set even when the result is false. Callers use it only after a match, to erase or
// skip the prefix.
bool StartsWith(const std::string& s, const char* prefix, size_t& length) {
  length = std::char_traits<char>::length(prefix);
  return s.size() >= length && s.compare(0, length, prefix) == 0;
}

// A decimal number from `lo` to `hi`; false for anything else (signs, blanks, overflow).
bool ParseNumber(const std::string& s, long lo, long hi, long& value) {
  // The cap of nine digits keeps stol below 1,000,000,000, so it cannot overflow. Leading zeros
  // pass, so "0100" gives 100.
  if (s.empty() || s.size() > 9 ||
      !std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); }))
    return false;
  value = std::stol(s);
  return value >= lo && value <= hi;
}

// A key name with optional Ctrl+, Alt+ and Shift+ prefixes (case already folded).
bool NamedKeystroke(std::string name, Keystroke& out) {
  PcModifiers mods;
  // Prefixes may come in any order and may repeat: "shift+ctrl+f1" sets Shift and Ctrl and leaves
  // "f1".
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
  // There is no break. A later equal name would win, but each name in the table is distinct.
  for (const NamedKey& k : KeyNames)
    if (name == k.Name) key = k.Key;
  // A bare letter or digit is a name only with a modifier; alone it is the character.
  bool modified = mods.Ctrl || mods.Alt || mods.Shift;
  // For "ctrl+c" the key is PcKey::A plus 2, and for "alt+7" it is PcKey::Digit0 plus 7. A lone
  // "c" never reaches here, because BareToken types it as a character.
  if (key == PcKey::None && modified && name.size() == 1) {
    if (name[0] >= 'a' && name[0] <= 'z')
      key = static_cast<PcKey>(static_cast<int>(PcKey::A) + name[0] - 'a');
    if (name[0] >= '0' && name[0] <= '9')
      key = static_cast<PcKey>(static_cast<int>(PcKey::Digit0) + name[0] - '0');
  }
  // PcKeystroke may still refuse the key with these modifiers. Then the caller reports an unknown
  // key name.
  return key != PcKey::None && PcKeystroke(key, mods, out);
}

// A token as it can be shown in a one-line message: control bytes (a NUL would end the
// message early) as \xHH.
std::string Shown(const std::string& token) {
  // A tab in a token shows as \x09, and DEL shows as \x7F.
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

// Parsing goes into a local vector, so `items` is touched only on success. Finish catches a group
// left open at the end.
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

// Key advances first, then Round, then Run. A run of {a, b} with Times 2 yields a, b, a, b and
// then moves to the next run. Emit never stores an empty run, so Keys[Key] always exists.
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

// Unlike the cursor, this holds every repeat expanded, so "a*100000" gives 100000 keystrokes.
std::vector<Keystroke> ExpandKeystrokes(const std::vector<KeyRun>& runs) {
  std::vector<Keystroke> keys;
  KeyRunCursor cursor{runs};
  while (!cursor.Done()) keys.push_back(cursor.Next());
  return keys;
}

// Text is compacted once Pos reaches half its size. For example, with 100 bytes and Pos 60, the
// first 60 bytes go and Pos becomes 0, so each byte is moved only a bounded number of times.
void KeyScriptParser::Add(const std::string& text) {
  // What is parsed is never looked at again; dropping it keeps a long script read from
  // a pipe from piling up.
  if (Pos > 0 && Pos >= Text.size() / 2) {
    Text.erase(0, Pos);
    Pos = 0;
  }
  Text += text;
  // Only the very start of the first non-empty text may hold a byte-order mark; later text is
  // taken as is.
  if (!Started && !Text.empty()) {
    Started = true;
    if (Text.rfind("\xEF\xBB\xBF", 0) == 0) Pos = 3;  // a byte-order mark some editors write
  }
}

// The loop stops as soon as `out` grows, so each call yields at most one item. A group yields
// nothing until its '}', so running out of text inside a group returns true with nothing added.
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
      // A stray '}' is an error even when the group before it was already closed.
      if (!InGroup) return Fail(Line, "'}' without '{'", error);
      InGroup = false, ++Pos;
      // An empty group "{ }" produces no item.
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

// Always returns false, so callers can return its result directly.
bool KeyScriptParser::Fail(int line, const std::string& message, std::string& error) {
  error = "line " + std::to_string(line) + ": " + message;
  return false;
}

// Inside a group each token adds a run to the pending group item. Outside a group each token
// becomes an item of its own that is not typed ahead.
void KeyScriptParser::Emit(const std::vector<Keystroke>& keys, uint32_t times, std::vector<KeyScriptItem>& out) {
  if (keys.empty()) return;
  if (InGroup) {
    Group.Runs.push_back({keys, times});
  } else {
    out.push_back({{{keys, times}}, false, {}});
  }
}

// A quote does not end a token, so a"b" is read as one bare token.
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

// Quoted text may not span a line end, which is what lets Add take whole lines.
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
        // \xHH gives that byte as the character code directly, without the code page 437 mapping
        // used for other characters.
        keys.push_back(CharKeystroke(static_cast<uint8_t>(std::stoi(Text.substr(Pos + 2, 2), nullptr, 16))));
        Pos += 4;
      } else {
        return Fail(Line, "unknown escape in text (use \\\", \\\\ or \\xHH)", error);
      }
      continue;
    }
    char32_t cp;
    // DecodeUtf8At advances Pos past the whole character.
    if (!DecodeUtf8At(Text, Pos, cp)) return Fail(Line, "text is not valid UTF-8", error);
    int code = UnicodeToCp437(cp);
    if (code < 0) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(cp));
      return Fail(Line, std::string("character ") + hex + " has no code page 437 code", error);
    }
    keys.push_back(CharKeystroke(static_cast<uint8_t>(code)));
  }
  // The only thing allowed right after the closing quote is *N. For example, "ab"*3 types a, b
  // three times over.
  std::string rest = ReadRest();
  long times = 1;
  if (!rest.empty()) {
    if (rest[0] != '*') return Fail(Line, "unexpected text after closing '\"': " + Shown(rest), error);
    if (!RepeatCount(rest.substr(1), times))
      return Fail(Line, "repeat count must be 1 to 100000: *" + Shown(rest.substr(1)), error);
  }
  // Each token in a group counts once, however large its repeat.
  if (InGroup && ++GroupTokens > MaxGroupTokens)
    return Fail(Line, "a { } group holds at most " + std::to_string(MaxGroupTokens) + " tokens", error);
  Emit(keys, static_cast<uint32_t>(times), out);
  return true;
}

bool KeyScriptParser::BareToken(std::vector<KeyScriptItem>& out, std::string& error) {
  std::string token = ReadRest();
  long times = 1;
  // Only a '*' that is neither first nor last, followed only by digits, is a repeat. "a*3" types a
  // three times, while "*" and "*5" stay whole and go on to the key lookup. "f1*x" also stays
  // whole and fails as an unknown name.
  size_t star = token.rfind('*');
  if (star != std::string::npos && star > 0 && star + 1 < token.size()) {
    std::string suffix = token.substr(star + 1);
    if (std::all_of(suffix.begin(), suffix.end(), [](unsigned char c) { return std::isdigit(c); })) {
      if (!RepeatCount(suffix, times))
        return Fail(Line, "repeat count must be 1 to 100000: *" + suffix, error);
      token.erase(star);
    }
  }
  // The group limit is checked before snap: and idle:, and each counts as a token here.
  if (InGroup && ++GroupTokens > MaxGroupTokens)
    return Fail(Line, "a { } group holds at most " + std::to_string(MaxGroupTokens) + " tokens", error);
  std::string lower = LowerAscii(token);
  size_t n;
  // The prefix is matched case-folded, but the file name keeps the case from the original token.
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
    // The digits come from the folded copy; folding changes no digits.
    if (!ParseNumber(lower.substr(n), 1, MaxIdleMs, value))
      return Fail(Line, "idle: needs milliseconds from 1 to " + std::to_string(MaxIdleMs), error);
    KeyScriptItem idle;
    idle.IdleMs = static_cast<uint32_t>(value);
    out.push_back(std::move(idle));
    return true;
  }
  Keystroke key;
  if (StartsWith(lower, "code:", n)) {
    // code: gives a plain character byte and scan: gives an extended key with that scan code. Both
    // are 0 to 255.
    if (!ParseNumber(lower.substr(n), 0, 255, value)) return Fail(Line, "code: needs a number from 0 to 255", error);
    key = CharKeystroke(static_cast<uint8_t>(value));
  } else if (StartsWith(lower, "scan:", n)) {
    if (!ParseNumber(lower.substr(n), 0, 255, value)) return Fail(Line, "scan: needs a number from 0 to 255", error);
    key = ExtendedKeystroke(static_cast<uint8_t>(value));
  } else {
    size_t pos = 0;
    char32_t cp;
    // A token of exactly one UTF-8 character is that character. "5" and "a" are typed as
    // characters and never looked up as names.
    if (DecodeUtf8At(token, pos, cp) && pos == token.size()) {
      int code = UnicodeToCp437(cp);
      if (code < 0) return Fail(Line, "character '" + token + "' has no code page 437 code", error);
      key = CharKeystroke(static_cast<uint8_t>(code));
    } else if (!NamedKeystroke(lower, key)) {
      return Fail(Line, "unknown key name '" + Shown(token) + "'", error);
    }
  }
  // A bare token always produces a single keystroke, which repeats `times` times.
  Emit({key}, static_cast<uint32_t>(times), out);
  return true;
}
