// The program body both editions run, and its way out.
#pragma once
#include <string>
#include <vector>

// Program body shared by both editions: start-up sequence, MainLoop, shutdown.
int RunEditor(int argc, char** argv);
void ExitHandler();
// The eight lines of the notice written after graphics mode ends (code page 437 bytes).
std::vector<std::string> ExitNoticeLines();
