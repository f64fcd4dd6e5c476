// The display seam: graphics mode opens and closes the display of the backend that the
// command line chose (headless unless StartPlatform asked for a window).
#include "platform/DisplayHost.h"

#include "platform/Runtime.h"

namespace {
std::unique_ptr<Backend> Active;
bool Window = false;
std::string Title;
int Scale = 0;
}  // namespace

Backend& ActiveBackend() {
#ifdef __EMSCRIPTEN__
  if (!Active) Active = Window ? MakeWebBackend() : MakeHeadlessBackend();
#else
  if (!Active) Active = Window ? MakeSdlBackend(Title, Scale) : MakeHeadlessBackend();
#endif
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
