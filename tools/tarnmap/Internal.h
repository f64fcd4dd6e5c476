// Small helpers shared by the tarnmap command files.
#pragma once
#include <functional>
#include <iosfwd>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "model/EditionProfile.h"
#include "tarnmap/Batch.h"
#include "tarnmap/Tarnmap.h"
#include "tilesheet/TileSheet.h"

// dir/name, or name alone for the current directory.
tilesheet::Edition SheetEdition(const EditionProfile& profile);

// The graphics kit in the edition's mode with no display behind it, for as long as it
// lives: tarnmap draws lakes and takes colours the way the editor does, in memory only.
// Inside a session of the same edition (or a KitMode) it uses that mode, so a run of many
// lakes enters graphics mode once. The kit is one screen with one palette and the tile
// slots it draws from, as on the machine it models: a session holds it, and the threads
// of a batch take turns (recursive, so a session may open inside another on one thread).
class KitSession {
 public:
  explicit KitSession(const EditionProfile& edition);
  ~KitSession();
  KitSession(const KitSession&) = delete;
  KitSession& operator=(const KitSession&) = delete;

 private:
  std::unique_lock<std::recursive_mutex> turn_;  // the kit, while this session draws
  bool owner_ = false;  // this session entered graphics mode and leaves it
};

// Keeps the edition's graphics mode on while it lives without holding the kit, so the
// sessions of a batch's threads find it on and only take turns for their drawing.
class KitMode {
 public:
  explicit KitMode(const EditionProfile& edition);
  ~KitMode();
  KitMode(const KitMode&) = delete;
  KitMode& operator=(const KitMode&) = delete;

 private:
  bool owner_ = false;
};

// What a command kept in a file of its own gets from the command line.
struct CommandArgs {
  const std::vector<std::string>& Inputs;
  const std::map<std::string, std::string>& Values;  // option -> value ("" for a flag)
  std::ostream& Out;
  std::ostream& Err;
  const EditionProfile& Edition;  // --edition, ega unless given
  const BatchSettings& Batch;     // -j and the progress line, for the commands of many inputs
  // The key table (and with `pictures` the tile pictures and colours) by the editors'
  // search order, --data included; false with a message that says where it looked.
  std::function<bool(LakeData& data, bool pictures, std::string& error)> LoadData;
  // Reports bad usage as every command does and gives its exit code.
  std::function<int(const std::string& message)> Usage;

  bool Has(const std::string& option) const { return Values.count(option) != 0; }
  std::string Value(const std::string& option) const {
    auto found = Values.find(option);
    return found == Values.end() ? "" : found->second;
  }
};

// A message naming the first of `outputs` that is one of `inputs` (the same path, or the
// same file by device and inode) or an earlier output; "" when none is.
std::string OutputOverAnInput(const std::vector<std::string>& outputs, const std::vector<std::string>& inputs);

// `text` as one word of a POSIX shell: as it is when that is safe, else in single quotes.
std::string ShellWord(const std::string& text);

int RunDiff(const CommandArgs& args);
int RunMerge(const CommandArgs& args);
int RunText(const CommandArgs& args);
int RunGitSetup(const CommandArgs& args);
int RunThumbnail(const CommandArgs& args);
int RunReshore(const CommandArgs& args);
