// Tells the window when a file changes on disk (inotify). The folder is watched, not the
// file: a save by rename, ours or another program's, puts a new file under the name, and
// a watch on the old one would never hear of it again.
#pragma once
#include <string>

class FileWatch {
 public:
  FileWatch() = default;
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;
  ~FileWatch();
  // Watches `path` from now on ("" watches nothing). False when the system cannot watch
  // it; the window then simply never hears of changes.
  bool Watch(const std::string& path);
  // True when the file was written, replaced, made or removed since the last call. Never
  // waits.
  bool Changed();

 private:
  void Stop();
  int Inotify = -1;  // the inotify instance that watches the folder; -1 while none
  std::string Name;  // the file's name within the watched folder
};
