// The main loop: it reads a command key and runs it, until the user quits.
#pragma once
#include <cstdint>

struct ExtendedKeyAction;

void MainLoop();
// A move, scroll or jump key (or any extended key) as the main loop runs it.
void RunExtendedAction(const ExtendedKeyAction& action);
void QuitConfirmation(uint8_t& key);
