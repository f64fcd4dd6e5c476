/*
 * Watches the folder that holds a path through a non-blocking inotify instance and keeps only the
 * file's name within it; Changed drains every queued event and reports whether any of them named
 * that file. Watch calls Stop first, so each new path replaces the old watch, and the destructor
 * closes the instance.
 */
#include "platform/backends/sdl/FileWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>

FileWatch::~FileWatch() { Stop(); }

void FileWatch::Stop() {
  if (Inotify >= 0) close(Inotify);
  Inotify = -1;
  Name.clear();
}

bool FileWatch::Watch(const std::string& path) {
  Stop();
  if (path.empty()) return true;
  const size_t slash = path.rfind('/');
  // "maps/a.map" gives folder "maps", "/a.map" gives "/", and "a.map" gives the current folder
  // ".".
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  Inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (Inotify < 0) return false;
  if (inotify_add_watch(Inotify, folder.c_str(),
                        IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE) < 0) {
    Stop();
    return false;
  }
  Name = slash == std::string::npos ? path : path.substr(slash + 1);
  return true;
}

bool FileWatch::Changed() {
  if (Inotify < 0) return false;
  bool changed = false;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t got = read(Inotify, buffer, sizeof buffer);
    // The instance is non-blocking, so an empty queue ends the loop instead of waiting.
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->len > 0 && Name == event->name) changed = true;
      // Each record is a header followed by event->len bytes of name, so records vary in size.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return changed;
}
