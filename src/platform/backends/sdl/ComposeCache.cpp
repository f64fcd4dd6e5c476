// The compose-table cache folder for Xlib's input method.
#include "platform/backends/sdl/ComposeCache.h"

#include "platform/io/DataFiles.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

// Where Xlib looks for tables prepared by the system; fixed when libX11 is built.
constexpr const char* SystemCacheFolder = "/var/cache/libx11/compose";

bool HoldsEntries(const char* path) {
  DIR* dir = opendir(path);
  if (!dir) return false;
  bool found = false;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] != '.') {
      found = true;
      break;
    }
  }
  closedir(dir);
  return found;
}

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Each missing folder of the path is made private to the user, as Xlib wants its cache
// folder (it ignores one that others may write to).
bool MakeFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return IsFolder(path);
  }
}

}  // namespace

std::string ComposeCacheFolder(const ComposeCacheFacts& facts) {
  if (!facts.CacheVariable.empty() || facts.Privileged || facts.HomeCacheFolder || facts.SystemCacheFolder)
    return "";
  // A relative XDG_CACHE_HOME is invalid and to be ignored, as the base directory rules say.
  if (!facts.XdgCacheHome.empty() && facts.XdgCacheHome.front() == '/') return facts.XdgCacheHome + "/tarnview/compose";
  if (!facts.Home.empty() && facts.Home.front() == '/') return facts.Home + "/.cache/tarnview/compose";
  return "";
}

ComposeCacheForStartUp::ComposeCacheForStartUp() {
  ComposeCacheFacts facts;
  facts.CacheVariable = Variable("XCOMPOSECACHE");
  facts.XdgCacheHome = Variable("XDG_CACHE_HOME");
  facts.Home = Variable("HOME");
  facts.Privileged = geteuid() == 0 || geteuid() != getuid() || getegid() != getgid();
  facts.HomeCacheFolder = IsFolder(facts.Home.empty() ? "" : facts.Home + "/.compose-cache");
  facts.SystemCacheFolder = HoldsEntries(SystemCacheFolder);
  const std::string folder = ComposeCacheFolder(facts);
  // Without the folder Xlib simply reads the table as before.
  if (folder.empty() || !MakeFolders(folder)) return;
  named_ = setenv("XCOMPOSECACHE", folder.c_str(), 1) == 0;
}

ComposeCacheForStartUp::~ComposeCacheForStartUp() {
  if (named_) unsetenv("XCOMPOSECACHE");
}
