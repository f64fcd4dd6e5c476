// What each edition's main() does once it names its profile: the window backend of the
// build (desktop or browser), then the editor.
#pragma once
#include "editor/Editor.h"
#include "model/EditionProfile.h"
#include "platform/runtime/DisplayHost.h"
#ifdef __EMSCRIPTEN__
#include "platform/backends/web/WebBackend.h"
#else
#include "platform/backends/sdl/SdlBackend.h"
#endif

inline int RunEdition(const EditionProfile& profile, int argc, char** argv) {
  SelectEdition(profile);
#ifdef __EMSCRIPTEN__
  SetWindowBackendFactory(MakeWebBackend);
#else
  SetWindowBackendFactory(MakeSdlBackend);
#endif
  return RunEditor(argc, argv);
}
