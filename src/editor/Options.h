// The editor's own options on the command line, read from what the platform's options
// leave (platform/runtime/CommandLine.h), in one table with their --help lines.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "platform/runtime/CommandLine.h"

struct EditorOptions {
  bool PaletteCycling = false;  // --palette-cycling: the palette cycles on the timer tick
  std::string TerrainFile;      // --terrain: the shore brush's terrain sets, else terrain.tsx found as data
  std::string MapFile;          // the one argument that is not an option, as given
};
std::span<const OptionRow<EditorOptions>> EditorOptionRows();

// Reads the arguments the platform left; "" or the one line to report.
std::string ReadEditorOptions(const std::vector<Argument>& rest, EditorOptions& options);
