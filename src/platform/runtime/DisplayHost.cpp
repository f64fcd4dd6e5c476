// The display seam: graphics mode opens and closes the display of the backend that the
// command line chose (headless unless a window was asked for).
#include "platform/runtime/DisplayHost.h"

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/kit/Graph.h"
#include "platform/runtime/RunTimeState.h"
#include "platform/runtime/Trace.h"

void SetWindowBackendFactory(WindowBackendFactory factory) { RunTime.Process.WindowFactory = factory; }

// Makes the backend on first use and keeps it until ShutdownBackend or InstallBackend. Without a
// window it is headless; with one it comes from the factory, with the last title and scale kept in
// RunTime; with no factory set it is the no-window backend.
Backend& ActiveBackend() {
  RunTimeState& r = RunTime;
  if (!r.BackendInstance) {
    if (!r.Window)
      r.BackendInstance = MakeHeadlessBackend();
    else if (r.Process.WindowFactory)
      r.BackendInstance = r.Process.WindowFactory(r.WindowTitle, r.WindowScale);
    else
      r.BackendInstance = MakeNoWindowBackend();
  }
  return *r.BackendInstance;
}

void InstallBackend(std::unique_ptr<Backend> backend, bool window) {
  // The old backend is closed before the new one takes its place, so two backends never hold a
  // display at once.
  ShutdownBackend();
  RunTime.BackendInstance = std::move(backend);
  RunTime.Window = window;
}

// Close comes before reset. The next ActiveBackend call then makes a fresh backend from the
// current settings.
void ShutdownBackend() {
  if (RunTime.BackendInstance) RunTime.BackendInstance->Close();
  RunTime.BackendInstance.reset();
}

bool WindowMode() { return RunTime.Window; }

void SetWindowTitle(const std::string& title) {
  TraceEvent("title " + title);
  // Kept too for a window that opens later.
  RunTime.WindowTitle = title;
  // This may be the call that creates the backend.
  ActiveBackend().SetTitle(title);
}

void SetClipboardText(const std::string& text) { ActiveBackend().SetClipboardText(text); }

bool GetClipboardText(std::string& text) {
  text.clear();
  // A clipboard that holds only an empty string counts as no text.
  return ActiveBackend().GetClipboardText(text) && !text.empty();
}

bool HostOpenDisplay(int width, int height, std::string& error) {
  return ActiveBackend().Open(width, height, error);
}

void HostCloseDisplay() {
  // Closes only a backend that already exists and keeps it, so the next graphics mode reopens the
  // same one.
  if (RunTime.BackendInstance) RunTime.BackendInstance->Close();
}

void PresentVisiblePage() {
  if (!GraphActive()) return;
  uint32_t rgb[16];
  int colours = ScreenColours();
  // At most 16 palette entries are turned into RGB for the backend.
  for (int i = 0; i < colours && i < 16; ++i) rgb[i] = IndexColourRGB(i);
  ActiveBackend().Present(PagePixels(GetVisualPage()), ScreenWidth(), ScreenHeight(), rgb, colours);
}

void WatchFileOnDisk(const std::string& path) { ActiveBackend().WatchFile(path); }

bool WatchedFileChanged() { return ActiveBackend().WatchedFileChanged(); }
