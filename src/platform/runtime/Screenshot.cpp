// Screenshots of the visible page, written safely (a regenerable file: no backup).
#include "platform/runtime/Screenshot.h"

#include <algorithm>
#include <cstdint>

#include "platform/io/FileIo.h"
#include "platform/io/PngFile.h"
#include "platform/kit/Graph.h"
#include "platform/runtime/Dos.h"
#include "platform/runtime/RunTimeState.h"

bool WriteScreenshot(const std::string& file, std::string& error) {
  if (!GraphActive()) {
    error = "graphics mode is not active";
    return false;
  }
  uint32_t rgb[256];
  // The palette array holds 256 entries, so the count is clamped to fit; with 16 screen colours
  // only rgb[0..15] are filled and passed on.
  int colours = std::min(ScreenColours(), 256);
  for (int i = 0; i < colours; ++i) rgb[i] = IndexColourRGB(i);
  // The visible page is written, which may differ from the page being drawn on.
  return WriteIndexedPng(file, ScreenWidth(), ScreenHeight(), PagePixels(GetVisualPage()), rgb, colours,
                         error, SafeWriteOptions{.Regenerable = true});
}

void WriteExitScreenshot() {
  const std::string& file = RunTime.Options.ScreenshotFile;
  // An empty name means no --screenshot was given; a failed write is only reported, and the run
  // goes on.
  if (file.empty()) return;
  std::string error;
  if (!WriteScreenshot(file, error)) ReportError("screenshot " + file + " not written: " + error);
}
