// The main loop: it reads a command key and runs it, until the user quits.
#pragma once
#include <cstdint>

void MainLoop();
void QuitConfirmation(uint8_t& key);
