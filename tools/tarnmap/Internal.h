// Small helpers shared by the tarnmap command files.
#pragma once
#include <string>

#include "model/EditionProfile.h"
#include "tilesheet/TileSheet.h"

// dir/name, or name alone for the current directory.
std::string JoinPath(const std::string& dir, const std::string& name);
std::string BaseName(const std::string& path);
tilesheet::Edition SheetEdition(const EditionProfile& profile);

// The graphics kit in the edition's mode with no display behind it, for as long as it
// lives: tarnmap draws lakes and takes colours the way the editor does, in memory only.
// Inside a session of the same edition it uses that one, so a run of many lakes enters
// graphics mode once.
class KitSession {
 public:
  explicit KitSession(const EditionProfile& edition);
  ~KitSession();
  KitSession(const KitSession&) = delete;
  KitSession& operator=(const KitSession&) = delete;

 private:
  bool owner_ = false;  // this session entered graphics mode and leaves it
};
