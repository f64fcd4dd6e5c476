// Screenshots: the visible page as an indexed PNG, now (snap: in a key script) or when
// graphics mode ends (--screenshot).
#pragma once
#include <string>

// Writes the visible page as an indexed PNG now (false with a reason outside graphics
// mode or when the file cannot be written).
bool WriteScreenshot(const std::string& file, std::string& error);
// Writes the --screenshot file of this run, if one was asked for; a failure is reported
// on standard error. Called as graphics mode ends.
void WriteExitScreenshot();
