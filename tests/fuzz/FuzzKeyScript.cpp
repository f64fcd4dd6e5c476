// Key scripts: users write them by hand. Any text must parse into well-formed keystrokes
// or be refused with a line number, leaving what was parsed before untouched; and text
// fed line by line, as a pipe delivers it, must give the same steps as the whole text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/runtime/KeyScript.h"

namespace {
bool SameSteps(const std::vector<KeyScriptItem>& a, const std::vector<KeyScriptItem>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].Together != b[i].Together || a[i].SnapFile != b[i].SnapFile || a[i].IdleMs != b[i].IdleMs) return false;
    if (ExpandKeystrokes(a[i].Runs) != ExpandKeystrokes(b[i].Runs)) return false;
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<KeyScriptItem> before = {{{{{CharKeystroke('x')}, 1}}, false, ""}};
  std::vector<KeyScriptItem> items = before;
  std::string error;
  const bool parsed = ParseKeyScript(text, items, error);

  // The same text a line at a time, items taken as soon as they are ready.
  KeyScriptParser streamed;
  std::vector<KeyScriptItem> steps = before;
  std::string streamError;
  bool streamOk = true;
  for (size_t start = 0; start < text.size() && streamOk;) {
    size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    streamed.Add(text.substr(start, end - start));
    start = end;
    while (streamOk && !streamed.UsedUp()) streamOk = streamed.Next(steps, streamError);
  }
  streamOk = streamOk && streamed.Finish(streamError);
  if (streamOk != parsed || (!parsed && streamError != error)) std::abort();

  if (!parsed) {
    if (error.rfind("line ", 0) != 0) std::abort();
    if (!SameSteps(items, before)) std::abort();
    return 0;
  }
  if (!SameSteps(items, steps)) std::abort();
  for (const KeyScriptItem& item : items) {
    // A step is keystrokes, a snapshot or a pause, one of them; a run is never empty or
    // repeated 0 times; a pause lasts 1 to MaxIdleMs.
    if (int{!item.Runs.empty()} + int{!item.SnapFile.empty()} + int{item.IdleMs > 0} != 1) std::abort();
    if (item.IdleMs > MaxIdleMs) std::abort();
    for (const KeyRun& run : item.Runs) {
      if (run.Keys.empty() || run.Times < 1 || run.Times > 100000) std::abort();
      for (const Keystroke& key : run.Keys)
        if (key.Extended ? key.Code != 0 : key.Scan != 0) std::abort();
    }
  }
  return 0;
}
