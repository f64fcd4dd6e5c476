// What saving onto a changed file (SaveMerge.h) remembers: a field of the editor's session
// record, apart from the routines so that the session stands below them.
#pragma once
#include <string>

#include "formats/MapFile.h"

// A save onto the document's file when that file no longer holds what this session last
// read or saved there (its base): the save merges, cell by cell, the base, this session's
// map and the file as it is now (SaveMerge.cpp).
struct SaveBaseRecord {
  bool Known = false;      // a read or a save has set it
  bool FileThere = false;  // the file existed then (not so for a map named at start anew)
  MapFileContent Content;  // the map the file held then, as a read finds it
  std::string Watched;     // the file the window watches ("" none yet)
  bool ChangedOnDisk = false;  // the window saw the file no longer hold Content: the title says so
};
