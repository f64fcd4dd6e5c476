#include "core/Commands.h"
#include "core/EditionProfile.h"

int main(int argc, char** argv) {
  SelectEdition(EgaProfile);
  return RunEditor(argc, argv);
}
