// Shared by the editing tests (moves, placement, fill, main loop, screen property): tile
// images with distinct pixels, screen copies, and the one-cursor-box comparison.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "Typist.h"
#include "display/Viewport.h"
#include "platform/kit/Graph.h"
#include "model/EditionProfile.h"
#include "model/EditorState.h"
#include "formats/TilePictures.h"
#include "platform/runtime/Keyboard.h"
#include "platform/runtime/RunTime.h"

// Gives slots 1..lastSlot images whose pixels differ from tile to tile (a small hash of
// tile, x and y), so a tile drawn in the wrong cell or a wrong tile shows in the pixels.
// Slots after lastSlot stay empty: tiles without a picture.
inline void InstallTestTiles(int lastSlot = TileSlots) {
  const unsigned size = ImageSize(0, 0, 15, 15);
  const int colours = GetMaxColor() + 1;
  for (int t = 1; t <= TileSlots; ++t) {
    TileImages[t].clear();
    if (t > lastSlot) continue;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        uint32_t h = static_cast<uint32_t>(t) * 2654435761u ^ static_cast<uint32_t>(x * 31 + y * 17);
        h ^= h >> 13;
        h *= 0x5bd1e995u;
        h ^= h >> 15;
        PutPixel(x, y, static_cast<int>(h % static_cast<uint32_t>(colours)));
      }
    TileImages[t].resize(size);
    GetImage(0, 0, 15, 15, TileImages[t].data());
  }
  ClearDevice();
}

// The trace of the current session: beeps show there as "sound 440".
inline std::string EditingTraceFile;
// Times a test's keys ran out while the editor still waited for one.
inline int KeysOverrun = 0;

// A test whose keys run out (a fault that left the loop waiting) would end the whole test
// program; instead the quit keys are typed, a few times at most, and the overrun counted.
inline std::string QuitWhenKeysRunOut() { return ++KeysOverrun > 3 ? "" : "Esc q y"; }

// Headless session with test tiles and a map of the given tile everywhere (no marker),
// started through the command line so that the platform events are traced.
inline void StartEditing(const EditionProfile& profile, TileNumber everywhere = 1) {
  StartHeadlessGraphics(profile);
  CloseGraph();
  const std::string dir = MakeScratchDir("editing");
  EditingTraceFile = dir + "/trace.txt";
  // The test's keys are queued ahead of standard input, which types only the way out.
  KeysOverrun = 0;
  TypeAsStandardInput(QuitWhenKeysRunOut);
  std::string args[] = {"tarnview-test", "--headless", "--keys", "-", "--trace", EditingTraceFile};
  char* argv[6];
  for (int i = 0; i < 6; ++i) argv[i] = args[i].data();
  StartPlatform(6, argv, profile.ProgramName, profile.WindowTitle, "1.0");
  int driver = profile.GraphDriver, mode = profile.GraphMode;
  InitGraph(driver, mode, "");
  EXPECT_EQ(GraphResult(), grOk);
  InstallTestTiles();
  for (auto& column : MapGrid)
    for (auto& cell : column) cell = everywhere;
}

inline void StopEditing() { StopHeadlessGraphics(); }

inline std::vector<uint8_t> ScreenPixels() {
  const uint8_t* page = PagePixels(0);
  return std::vector<uint8_t>(page, page + ScreenWidth() * ScreenHeight());
}

// Describes the first differing pixel, or returns "" when the screens are equal.
inline std::string FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (a[i] != b[i])
      return "pixel (" + std::to_string(i % ScreenWidth()) + ", " + std::to_string(i / ScreenWidth()) +
             "): " + std::to_string(a[i]) + " vs " + std::to_string(b[i]);
  return a.size() == b.size() ? "" : "sizes differ";
}

// The rule every command keeps: the screen is what a full redraw at the same ViewOrigin
// gives, exactly one cursor box at Cursor and the readout of the cell under it. Leaves
// that redrawn screen in place.
inline ::testing::AssertionResult ScreenIsFreshRedraw() {
  const std::vector<uint8_t> live = ScreenPixels();
  RedrawViewport(EditorState.ViewOrigin.x, EditorState.ViewOrigin.y);
  const std::string difference = FirstDifference(live, ScreenPixels());
  if (difference.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "screen differs from a fresh redraw at view (" << EditorState.ViewOrigin.x << ", "
         << EditorState.ViewOrigin.y << ") cursor (" << EditorState.Cursor.x << ", " << EditorState.Cursor.y
         << ") at " << difference;
}

// Pixels of text row 25 (the status row).
inline std::vector<uint8_t> StatusRowPixels() {
  const std::vector<uint8_t> all = ScreenPixels();
  const size_t top = static_cast<size_t>(24 * Profile().TextCellHeight) * ScreenWidth();
  return std::vector<uint8_t>(all.begin() + static_cast<long>(top), all.end());
}

// Pixels above the status row.
inline std::vector<uint8_t> AboveStatusRowPixels() {
  const std::vector<uint8_t> all = ScreenPixels();
  const size_t top = static_cast<size_t>(24 * Profile().TextCellHeight) * ScreenWidth();
  return std::vector<uint8_t>(all.begin(), all.begin() + static_cast<long>(top));
}

// Lines of the trace so far.
inline std::vector<std::string> TraceLines() {
  std::vector<std::string> lines;
  std::ifstream in(EditingTraceFile);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Beeps sounded since the session started.
inline int BeepCount() {
  int beeps = 0;
  for (const std::string& line : TraceLines()) beeps += line == "sound 440";
  return beeps;
}
