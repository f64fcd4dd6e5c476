// The trace of --trace: one line per platform event.
#pragma once
#include <string>

// Appends one line to the trace (if --trace was given).
void TraceEvent(const std::string& line);
void CloseTrace();
