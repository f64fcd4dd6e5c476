// The display seam: graphics mode opens and closes the display of the backend that the
// command line chose (headless unless StartPlatform asked for a window).
#include "platform/DisplayHost.h"

#include "platform/Program.h"
#include "platform/Runtime.h"

namespace {
std::unique_ptr<Backend> Active;
bool Window = false;
std::string Title;
int Scale = 0;
// Only the editor programs link a window backend; tools and tests run without one.
WindowBackendFactory WindowFactory = nullptr;
}  // namespace

void SetWindowBackendFactory(WindowBackendFactory factory) { WindowFactory = factory; }

Backend& ActiveBackend() {
  if (!Active) {
    if (!Window)
      Active = MakeHeadlessBackend();
    else
      Active = WindowFactory ? WindowFactory(Title, Scale) : MakeNoWindowBackend();
  }
  return *Active;
}

void ConfigureBackend(bool window, const std::string& title, int scale) {
  ShutdownBackend();
  Window = window, Title = title, Scale = scale;
}

void InstallBackend(std::unique_ptr<Backend> backend, bool window) {
  ShutdownBackend();
  Active = std::move(backend);
  Window = window;
}

void ShutdownBackend() {
  if (Active) Active->Close();
  Active.reset();
}

bool WindowMode() { return Window; }

bool HostOpenDisplay(int width, int height, std::string& error) {
  return ActiveBackend().Open(width, height, error);
}

void HostCloseDisplay() {
  if (Active) Active->Close();
}
