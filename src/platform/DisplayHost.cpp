// Placeholder until the runtime's backends are in: every display opens headless.
#include "platform/DisplayHost.h"

bool HostOpenDisplay(int, int, std::string&) { return true; }
void HostCloseDisplay() {}
