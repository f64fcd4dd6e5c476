// Key scripts: the keystrokes of each token, repeats and errors with their line.
#include "platform/runtime/KeyScript.h"

#include <gtest/gtest.h>

#include "formats/CodePage.h"

namespace {

// Items as text: keystrokes of one item separated by blanks, items by " | ";
// a character as its code, an extended key as 0:SCAN.
std::string Render(const std::vector<KeyScriptItem>& items) {
  std::string out;
  for (const KeyScriptItem& item : items) {
    if (!out.empty()) out += " | ";
    // Snapshot and idle items are shown alone; their Runs are not rendered.
    if (!item.SnapFile.empty()) {
      out += "snap:" + item.SnapFile;
      continue;
    }
    if (item.IdleMs > 0) {
      out += "idle:" + std::to_string(item.IdleMs);
      continue;
    }
    // A group is one step; other keystrokes are a step each.
    std::string keys;
    for (const Keystroke& k : ExpandKeystrokes(item.Runs)) {
      // Keystrokes of a group are one step and are joined by a blank. Otherwise each keystroke is
      // its own step, so "a*3" shows as three steps.
      if (!keys.empty()) keys += item.Together ? " " : " | ";
      keys += k.Extended ? "0:" + std::to_string(k.Scan) : std::to_string(k.Code);
    }
    out += keys;
  }
  return out;
}

// Gives the rendered items, or "error: " and the parser's message.
std::string Parse(const std::string& script) {
  std::vector<KeyScriptItem> items;
  std::string error;
  if (!ParseKeyScript(script, items, error)) return "error: " + error;
  return Render(items);
}

std::string Repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Expected is either Render's text or an "error: " message.
struct Case {
  std::string Script;
  const char* Expected;
};

// Names are matched in any case. Ctrl with a letter gives control codes 1 to 26, so Ctrl+M is 13.
// An empty group renders as an empty item, and a final "*N" repeats the token before it, so "**2"
// is "*" twice.
TEST(KeyScript, TokensGiveTheKeystrokesOfTheContract) {
  const Case cases[] = {
      {"w Q 7", "119 | 81 | 55"},
      {"Esc Enter Tab Backspace Space", "27 | 13 | 9 | 8 | 32"},
      {"esc ENTER sPaCe", "27 | 13 | 32"},
      {"Up Down Left Right", "0:72 | 0:80 | 0:75 | 0:77"},
      {"Home End PgUp PgDn Ins Del Keypad5", "0:71 | 0:79 | 0:73 | 0:81 | 0:82 | 0:83 | 0:76"},
      {"F1 F2 F10 F11 F12", "0:59 | 0:60 | 0:68 | 0:133 | 0:134"},
      {"Ctrl+Left Ctrl+Right Ctrl+Home Ctrl+End Ctrl+PgUp Ctrl+PgDn Ctrl+PrtSc",
       "0:115 | 0:116 | 0:119 | 0:117 | 0:132 | 0:118 | 0:114"},
      {"Alt+Q Alt+P Alt+A Alt+L Alt+Z Alt+M alt+w", "0:16 | 0:25 | 0:30 | 0:38 | 0:44 | 0:50 | 0:17"},
      {"Alt+1 Alt+9 Alt+0", "0:120 | 0:128 | 0:129"},
      {"Ctrl+A Ctrl+Z ctrl+m", "1 | 26 | 13"},
      {"code:0 code:35 code:255 scan:60", "0 | 35 | 255 | 0:60"},
      {"* + : ~", "42 | 43 | 58 | 126"},
      // Quoted text: one keystroke a character, escapes, UTF-8 to code page 437.
      {"\"ab c\"", "97 | 98 | 32 | 99"},
      {R"("\"\\\x41\xff")", "34 | 92 | 65 | 255"},
      {"\"#{}\"", "35 | 123 | 125"},
      {"\"é░☺\"", "130 | 176 | 1"},
      {"é", "130"},
      // Repeats.
      {"a*3", "97 | 97 | 97"},
      {"Up*2", "0:72 | 0:72"},
      {"\"ab\"*2", "97 | 98 | 97 | 98"},
      {"**2", "42 | 42"},
      // Typed-ahead groups: one item holding all their keystrokes.
      {"{a b Up} c", "97 98 0:72 | 99"},
      {"{ \"xy\"*2 }", "120 121 120 121"},
      {"{a}{b}", "97 | 98"},
      {"{ }", ""},
      // Comments and snapshots.
      {"a # b c\n d", "97 | 100"},
      {"\xEF\xBB\xBF" "a\r\nb", "97 | 98"},
      {"a snap:Out/Shot.PNG b", "97 | snap:Out/Shot.PNG | 98"},
      {"a IDLE:2000 idle:1 b", "97 | idle:2000 | idle:1 | 98"},
  };
  for (const Case& c : cases) EXPECT_EQ(Parse(c.Script), c.Expected) << "script: " << c.Script;
}

// Each item stores runs as written, not their expansion. Even lines give a group of two runs and
// odd lines one, so 25000 * 2 + 25000 = 75000 runs.
TEST(KeyScript, RepeatsStayUnexpandedUntilTyped) {
  // 50,000 tokens of 100,000 keystrokes each: five thousand million keystrokes, held as
  // what was written.
  std::string script;
  for (int i = 0; i < 50000; ++i) script += i % 2 ? "Up*100000\n" : "{ a*100000 Up*100000 }\n";
  std::vector<KeyScriptItem> items;
  std::string error;
  ASSERT_TRUE(ParseKeyScript(script, items, error)) << error;
  ASSERT_EQ(items.size(), 50000u);
  size_t runs = 0;
  for (const KeyScriptItem& item : items) runs += item.Runs.size();
  EXPECT_EQ(runs, 75000u);
  EXPECT_EQ(ExpandKeystrokes(items[1].Runs).size(), 100000u);
  EXPECT_EQ(ExpandKeystrokes(items[0].Runs).size(), 200000u);
}

// Next gives an item only once a later call has shown it complete. "b" arrives on the step after
// its line, and the group arrives once its '}' is read.
TEST(KeyScript, AParserFedLineByLineGivesItemsAsSoonAsTheyAreComplete) {
  struct Step {
    const char* Line;
    const char* Ready;  // what Next gives after the line (rendered as above)
  };
  const Step steps[] = {
      {"a b\n", "97"}, {"", "98"}, {"{ c\n", ""}, {"d }  e\n", "99 100"}, {"", "101"}, {"# only a comment\n", ""},
  };
  KeyScriptParser parser;
  for (const Step& step : steps) {
    parser.Add(step.Line);
    std::vector<KeyScriptItem> ready;
    std::string error;
    ASSERT_TRUE(parser.Next(ready, error)) << error;
    std::string shown;
    for (const KeyScriptItem& item : ready)
      for (const Keystroke& k : ExpandKeystrokes(item.Runs)) shown += (shown.empty() ? "" : " ") + std::to_string(k.Code);
    EXPECT_EQ(shown, step.Ready) << step.Line;
  }
  std::string error;
  EXPECT_TRUE(parser.Finish(error));
  parser.Add("{ x\n");
  std::vector<KeyScriptItem> ready;
  ASSERT_TRUE(parser.Next(ready, error));
  EXPECT_FALSE(parser.Finish(error));
  EXPECT_EQ(error, "line 5: '{' without '}'");
}

// An unclosed group is reported at the line of its '{', not where the input ended, and a bare word
// of several characters is an unknown name.
TEST(KeyScript, ErrorsNameTheLine) {
  const Case cases[] = {
      {"a\nFoo", "error: line 2: unknown key name 'Foo'"},
      {"Ctrl+Alt+A", "error: line 1: unknown key name 'Ctrl+Alt+A'"},
      {"Alt+Enter", "error: line 1: unknown key name 'Alt+Enter'"},
      {"ab", "error: line 1: unknown key name 'ab'"},
      {"a\n\n\"abc\ndef\"", "error: line 3: text without closing '\"'"},
      {"\"中\"", "error: line 1: character U+4E2D has no code page 437 code"},
      {"€", "error: line 1: character '€' has no code page 437 code"},
      {"\"\xff\"", "error: line 1: text is not valid UTF-8"},
      {"\"\\q\"", "error: line 1: unknown escape in text (use \\\", \\\\ or \\xHH)"},
      {"\"ab\"c", "error: line 1: unexpected text after closing '\"': c"},
      {"a*0", "error: line 1: repeat count must be 1 to 100000: *0"},
      {"\n a*100001", "error: line 2: repeat count must be 1 to 100000: *100001"},
      {"code:256", "error: line 1: code: needs a number from 0 to 255"},
      {"scan:-1", "error: line 1: scan: needs a number from 0 to 255"},
      {"x\n{ a\nb", "error: line 2: '{' without '}'"},
      {"a }", "error: line 1: '}' without '{'"},
      {"{ a { b } }", "error: line 1: '{' inside a { } group"},
      {"{ snap:x.png }", "error: line 1: snap: inside a { } group"},
      {"{ " + Repeated("a ", 100001) + "}",
       "error: line 1: a { } group holds at most 100000 tokens"},
      {"snap:", "error: line 1: snap: needs a file name"},
      {"{ idle:2000 }", "error: line 1: idle: inside a { } group"},
      {"idle:2000*2", "error: line 1: idle: cannot be repeated"},
      {"idle:0", "error: line 1: idle: needs milliseconds from 1 to 600000"},
      {"idle:2s", "error: line 1: idle: needs milliseconds from 1 to 600000"},
      // A byte the message could not show (a NUL would end it) is written as \xHH.
      {std::string("a\0b", 3), "error: line 1: unknown key name 'a\\x00b'"},
      {"\"ab\"x\x01", "error: line 1: unexpected text after closing '\"': x\\x01"},
  };
  for (const Case& c : cases) EXPECT_EQ(Parse(c.Script), c.Expected) << "script: " << c.Script;

  // A failed parse leaves what was parsed before untouched.
  std::vector<KeyScriptItem> items(1);
  std::string error;
  EXPECT_FALSE(ParseKeyScript("a b Foo", items, error));
  EXPECT_EQ(items.size(), 1u);
}

// PcKeystroke returns false for combinations with no keystroke, such as Alt+Enter, Ctrl+Alt or
// Shift with a digit.
TEST(PcKeyTable, CombinationsOfTheWindowKeyboard) {
  struct Row {
    PcKey Key;
    PcModifiers Mods;
    bool Gives;
    Keystroke Expected;
  };
  const Row rows[] = {
      {PcKey::A, {}, true, CharKeystroke('a')},
      {PcKey::A, {.Shift = true}, true, CharKeystroke('A')},
      {PcKey::C, {.Ctrl = true}, true, CharKeystroke(3)},
      {PcKey::C, {.Alt = true}, true, ExtendedKeystroke(46)},
      {PcKey::Tab, {.Shift = true}, true, ExtendedKeystroke(15)},
      {PcKey::Enter, {.Ctrl = true}, true, CharKeystroke(10)},
      {PcKey::F1, {.Shift = true}, true, ExtendedKeystroke(84)},
      {PcKey::F12, {.Alt = true}, true, ExtendedKeystroke(140)},
      {PcKey::Up, {.Shift = true}, true, ExtendedKeystroke(72)},
      {PcKey::Enter, {.Alt = true}, false, {}},
      {PcKey::A, {.Ctrl = true, .Alt = true}, false, {}},
      {PcKey::PrtSc, {}, false, {}},
      {PcKey::Digit5, {.Shift = true}, false, {}},
  };
  for (const Row& row : rows) {
    Keystroke got;
    EXPECT_EQ(PcKeystroke(row.Key, row.Mods, got), row.Gives) << static_cast<int>(row.Key);
    if (row.Gives) {
      EXPECT_EQ(got, row.Expected) << static_cast<int>(row.Key);
    }
  }
}

// UnicodeToCp437 gives -1 for characters with no code. DecodeUtf8 rejects overlong forms and
// sequences cut short.
TEST(Cp437, UnicodeConversion) {
  EXPECT_EQ(UnicodeToCp437(U'A'), 65);
  EXPECT_EQ(UnicodeToCp437(U'\t'), 9);
  EXPECT_EQ(UnicodeToCp437(U'Ç'), 128);
  EXPECT_EQ(UnicodeToCp437(U'ƒ'), 159);
  EXPECT_EQ(UnicodeToCp437(U'═'), 205);
  EXPECT_EQ(UnicodeToCp437(U'\u00A0'), 255);
  EXPECT_EQ(UnicodeToCp437(U'☺'), 1);
  EXPECT_EQ(UnicodeToCp437(U'▼'), 31);
  EXPECT_EQ(UnicodeToCp437(U'⌂'), 127);
  EXPECT_EQ(UnicodeToCp437(U'€'), -1);
  std::vector<char32_t> text;
  EXPECT_FALSE(DecodeUtf8("\xC0\xAF", text));  // overlong '/'
  EXPECT_FALSE(DecodeUtf8("\xE2\x94", text));  // cut short
}

}  // namespace
