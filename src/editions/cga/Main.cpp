// The CGA edition's program: its profile and the window backend, then the editor.
#include "editions/EditionMain.h"

int main(int argc, char** argv) { return RunEdition(CgaProfile, argc, argv); }
