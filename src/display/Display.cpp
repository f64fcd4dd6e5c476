// What the display remembers between calls, kept in one record so that one reset puts
// a test, or a second run, back at the start.
#include "display/Display.h"

DisplayStateRecord DisplayState;

void ResetDisplayState() { DisplayState = DisplayStateRecord{}; }
