// The display seam: graphics mode opens and closes the display of the backend that the
// command line chose (headless unless a window was asked for).
#include "platform/runtime/Program.h"
#include "platform/runtime/Runtime.h"

namespace {
// Set once by main, before anything else; only the editor programs link a window
// backend, tools and tests run without one. A reset of the run time keeps it.
WindowBackendFactory WindowFactory = nullptr;
}  // namespace

void SetWindowBackendFactory(WindowBackendFactory factory) { WindowFactory = factory; }

Backend& ActiveBackend() {
  RunTimeState& r = RunTime;
  if (!r.BackendInstance) {
    if (!r.Window)
      r.BackendInstance = MakeHeadlessBackend();
    else
      r.BackendInstance = WindowFactory ? WindowFactory(r.WindowTitle, r.WindowScale) : MakeNoWindowBackend();
  }
  return *r.BackendInstance;
}

void InstallBackend(std::unique_ptr<Backend> backend, bool window) {
  ShutdownBackend();
  RunTime.BackendInstance = std::move(backend);
  RunTime.Window = window;
}

void ShutdownBackend() {
  if (RunTime.BackendInstance) RunTime.BackendInstance->Close();
  RunTime.BackendInstance.reset();
}

bool WindowMode() { return RunTime.Window; }

void SetWindowTitle(const std::string& title) {
  TraceEvent("title " + title);
  // Kept too for a window that opens later.
  RunTime.WindowTitle = title;
  ActiveBackend().SetTitle(title);
}

void SetClipboardText(const std::string& text) { ActiveBackend().SetClipboardText(text); }

bool GetClipboardText(std::string& text) {
  text.clear();
  return ActiveBackend().GetClipboardText(text) && !text.empty();
}

bool HostOpenDisplay(int width, int height, std::string& error) {
  return ActiveBackend().Open(width, height, error);
}

void HostCloseDisplay() {
  if (RunTime.BackendInstance) RunTime.BackendInstance->Close();
}
