// Messages of the program on standard error.
#pragma once
#include <string>

// Writes "<program>: message" on standard error.
void ReportError(const std::string& message);
