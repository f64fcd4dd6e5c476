// The editor's options: what it does at start besides the platform's run.
#include "editor/Options.h"

namespace {

using Row = OptionRow<EditorOptions>;
// Each row binds one command-line name to the member of EditorOptions it sets, with its help text;
// the row named MAP, without dashes, takes the map file argument.
const Row Rows[] = {
    {.Name = "--palette-cycling", .Help = "attach the palette-cycling routine to the timer tick",
     .Flag = &EditorOptions::PaletteCycling, .HelpAfter = "--scale"},
    {.Name = "--terrain", .Value = "FILE", .Help = "the shore brush's terrain sets: a Tiled tileset (.tsx)",
     .Text = &EditorOptions::TerrainFile, .HelpAfter = "--data"},
    {.Name = "MAP", .Text = &EditorOptions::MapFile},
};

}  // namespace

// The span views the static table, so it stays valid for the whole run.
std::span<const OptionRow<EditorOptions>> EditorOptionRows() { return Rows; }

std::string ReadEditorOptions(const std::vector<Argument>& rest, EditorOptions& options) {
  // Only the error text of the read's result is kept; every other field is dropped.
  return ReadOptions(EditorOptionRows(), rest, options, false).Error;
}
