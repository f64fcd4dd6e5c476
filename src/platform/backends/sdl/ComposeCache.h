// Where the X input method may keep its compose table between runs.
//
// On X11, SDL opens an input method at start-up, and Xlib then reads the locale's compose
// table (5,700 lines for a UTF-8 locale) before the window can show: about 15 ms, a third
// of the time to the first picture. Xlib can keep the parsed table in a cache folder,
// but only uses one that exists; most desktops have none. Giving it a folder of our own
// keeps dead keys and the Compose key exactly as the user has them, only faster.
#pragma once
#include <string>

// What decides the folder, gathered from the environment and the file system.
struct ComposeCacheFacts {
  std::string CacheVariable;   // XCOMPOSECACHE as set by the user, or empty
  std::string XdgCacheHome;    // XDG_CACHE_HOME, or empty
  std::string Home;            // HOME, or empty
  bool Privileged = false;     // root, or set-user/group-id: Xlib keeps no cache then
  bool HomeCacheFolder = false;    // ~/.compose-cache is a folder: Xlib uses it as it is
  bool SystemCacheFolder = false;  // the system-wide cache folder holds tables
};

// The folder to hand to Xlib, or empty when Xlib is best left as it is: the user chose
// a cache, Xlib would refuse one, or it has one already (naming ours would hide the
// system-wide cache, which Xlib only reads when no folder is named).
std::string ComposeCacheFolder(const ComposeCacheFacts& facts);

// For the time of a window system start-up: names our cache folder to Xlib (creating
// it, private to the user) when ComposeCacheFolder gives one, and takes the name back
// afterwards so that nothing else started later inherits it.
class ComposeCacheForStartUp {
 public:
  ComposeCacheForStartUp();
  ~ComposeCacheForStartUp();
  ComposeCacheForStartUp(const ComposeCacheForStartUp&) = delete;
  ComposeCacheForStartUp& operator=(const ComposeCacheForStartUp&) = delete;

 private:
  bool named_ = false;
};
