#include "core/Commands.h"
#include "core/EditionProfile.h"

int main(int argc, char** argv) {
  SelectEdition(CgaProfile);
  return RunEditor(argc, argv);
}
