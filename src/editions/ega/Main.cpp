// The EGA edition's program: its profile and the window backend, then the editor.
#include "editions/EditionMain.h"

int main(int argc, char** argv) { return RunEdition(EgaProfile, argc, argv); }
