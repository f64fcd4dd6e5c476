// The key-script language of the automation contract, over the keystrokes of the backends'
// input (Input.h). Pure functions only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backends/Input.h"

// Keystrokes typed `Times` times over, kept as written so that a repeat costs no memory
// for each keystroke it stands for.
struct KeyRun {
  std::vector<Keystroke> Keys;
  uint32_t Times = 1;
};

// One step of a key script: keystrokes typed one after another as the program asks for
// them, or (Together) a typed-ahead { } group that enters the keyboard buffer whole when
// the program asks for its first keystroke, or a snapshot (SnapFile not empty) taken when
// the program next waits for a key.
struct KeyScriptItem {
  std::vector<KeyRun> Runs;
  bool Together = false;
  std::string SnapFile;
  uint32_t IdleMs = 0;  // idle:MS, not a keystroke either: that long without a key
};

// The longest idle: step, ten minutes.
constexpr long MaxIdleMs = 600000;

// Most tokens a { } group may hold: it is typed ahead whole, so it is held whole.
constexpr size_t MaxGroupTokens = 100000;

// Steps through the keystrokes of runs, repeats expanded one keystroke at a time.
struct KeyRunCursor {
  std::vector<KeyRun> Runs;
  size_t Run = 0, Key = 0;
  uint32_t Round = 0;
  bool Done() const { return Run >= Runs.size(); }
  Keystroke Next();  // only when !Done()
};

// Reads a key script as it arrives: text is added in whole lines (tokens, quoted text and
// comments never cross a line end), and items come out as soon as they are complete, so
// neither a long script nor its repeats are ever held expanded.
class KeyScriptParser {
 public:
  // More script text: whole lines (the last line of the script may lack its line end).
  void Add(const std::string& text);
  // Parses the text added so far up to the next complete item (or to its end) and appends
  // what is complete to `out`. False on an error, with "line N: ..." in `error`.
  bool Next(std::vector<KeyScriptItem>& out, std::string& error);
  // True when every character added has been parsed.
  bool UsedUp() const { return Pos >= Text.size(); }
  // The script ends here: false ("line N: '{' without '}'") inside an open group.
  bool Finish(std::string& error);

 private:
  bool Fail(int line, const std::string& message, std::string& error);
  void Emit(const std::vector<Keystroke>& keys, uint32_t times, std::vector<KeyScriptItem>& out);
  bool AtTokenEnd() const;
  std::string ReadRest();
  bool QuotedText(std::vector<KeyScriptItem>& out, std::string& error);
  bool BareToken(std::vector<KeyScriptItem>& out, std::string& error);

  std::string Text;  // added text not yet dropped
  size_t Pos = 0;
  bool Started = false;  // the first text (and a byte-order mark in it) has been seen
  int Line = 1;
  bool InGroup = false;
  int GroupLine = 0;
  size_t GroupTokens = 0;
  KeyScriptItem Group;
};

// Parses a whole key script. On error returns false with "line N: ..." and leaves
// `items` unchanged.
bool ParseKeyScript(const std::string& text, std::vector<KeyScriptItem>& items, std::string& error);
// Keystrokes of the items one by one, as the keyboard receives them (for tests and tools).
std::vector<Keystroke> ExpandKeystrokes(const std::vector<KeyRun>& runs);
