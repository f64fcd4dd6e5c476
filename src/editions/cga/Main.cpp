// The CGA edition's program: its profile and the window backend, then the editor.
#include "editor/Commands.h"
#include "model/EditionProfile.h"
#include "platform/Program.h"
#include "platform/backends/Backend.h"

int main(int argc, char** argv) {
  SelectEdition(CgaProfile);
  SetWindowBackendFactory(MakeSdlBackend);
  return RunEditor(argc, argv);
}
