// Key scripts: users write them by hand. Any text must parse into well-formed keystrokes
// or be refused with a line number, leaving what was parsed before untouched.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/KeyScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<KeyScriptItem> before = {{{CharKeystroke('x')}, ""}};
  std::vector<KeyScriptItem> items = before;
  std::string error;
  if (!ParseKeyScript(text, items, error)) {
    if (error.rfind("line ", 0) != 0) std::abort();
    if (items.size() != before.size() || !(items[0].Keys == before[0].Keys)) std::abort();
    return 0;
  }
  for (const KeyScriptItem& item : items) {
    // A step is either keystrokes or a snapshot.
    if (item.Keys.empty() == item.SnapFile.empty()) std::abort();
    for (const Keystroke& key : item.Keys)
      if (key.Extended ? key.Code != 0 : key.Scan != 0) std::abort();
  }
  return 0;
}
