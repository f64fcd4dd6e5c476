// Small helpers shared by the tarnmap command files.
#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "model/EditionProfile.h"
#include "platform/io/FileIo.h"
#include "tilesheet/TileSheet.h"

// The tool's standard output carries nothing else, so "-" can name it.
constexpr SafeWriteOptions ToolOutput{.DashIsStdout = true, .KeepBackup = false};

// The tilesheet converter's name for the edition.
tilesheet::Edition SheetEdition(const EditionProfile& profile);

// Keeps the edition's graphics mode on while it lives without holding the kit, so the
// sessions of a batch's threads find it on and only take turns for their drawing.
class KitMode {
 public:
  explicit KitMode(const EditionProfile& edition);
  ~KitMode();
  KitMode(const KitMode&) = delete;
  KitMode& operator=(const KitMode&) = delete;

 private:
  bool owner_ = false;  // this entered graphics mode and leaves it
};

// The graphics kit in the edition's mode with no display behind it, for as long as it
// lives: tarnmap draws lakes and takes colours the way the editor does, in memory only.
// Inside a session of the same edition (or a KitMode) it uses that mode, so a run of many
// lakes enters graphics mode once. The kit is one screen with one palette and the tile
// slots it draws from, as on the machine it models: a session holds it, and the threads
// of a batch take turns (recursive, so a session may open inside another on one thread).
class KitSession {
 public:
  explicit KitSession(const EditionProfile& edition);

 private:
  std::unique_lock<std::recursive_mutex> turn_;  // the kit, while this session draws
  KitMode mode_;                                 // taken after the turn, left before it
};

// A message naming the first of `outputs` that is one of `inputs` (the same path, or the
// same file by device and inode) or an earlier output; "" when none is.
std::string OutputOverAnInput(const std::vector<std::string>& outputs, const std::vector<std::string>& inputs);

// `text` as one word of a POSIX shell: as it is when that is safe, else in single quotes.
std::string ShellWord(const std::string& text);
