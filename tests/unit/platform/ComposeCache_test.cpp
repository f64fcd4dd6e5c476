// When the window start-up hands Xlib a compose-table cache folder of ours.
#include "platform/backends/sdl/ComposeCache.h"

#include <gtest/gtest.h>

namespace {

// Each row gives ComposeCacheFolder one set of facts. A folder comes back only when XCOMPOSECACHE
// is unset, the run is neither root nor set-id, neither ~/.compose-cache nor system-wide tables
// exist, and home is an absolute path. An absolute XDG cache home replaces home/.cache; a relative
// one is ignored.
TEST(ComposeCache, FolderOnlyWhereXlibWouldKeepNoCacheOfItsOwn) {
  struct Case {
    const char* Name;
    ComposeCacheFacts Facts;
    const char* Folder;
  } cases[] = {
      {"home only", {"", "", "/home/ann", false, false, false}, "/home/ann/.cache/tarnview/compose"},
      {"XDG cache home", {"", "/var/tmp/ann", "/home/ann", false, false, false}, "/var/tmp/ann/tarnview/compose"},
      {"relative XDG cache home is ignored", {"", "cache", "/home/ann", false, false, false},
       "/home/ann/.cache/tarnview/compose"},
      {"user's own XCOMPOSECACHE", {"/tmp/mine", "", "/home/ann", false, false, false}, ""},
      {"root or set-id", {"", "", "/root", true, false, false}, ""},
      {"~/.compose-cache exists", {"", "", "/home/ann", false, true, false}, ""},
      {"system-wide tables exist", {"", "", "/home/ann", false, false, true}, ""},
      {"no home at all", {"", "", "", false, false, false}, ""},
      {"relative home", {"", "", "ann", false, false, false}, ""},
  };
  // The row's name goes into the failure message, so a failing case names itself.
  for (const Case& c : cases) EXPECT_EQ(ComposeCacheFolder(c.Facts), c.Folder) << c.Name;
}

}  // namespace
