// The trace file of the run (RunTimeState::Trace), opened by the run time's start.
#include "platform/runtime/Trace.h"

#include <cstdio>

#include "platform/runtime/RunTimeState.h"

void TraceEvent(const std::string& line) {
  if (!RunTime.Trace) return;
  std::fputs(line.c_str(), RunTime.Trace);
  std::fputc('\n', RunTime.Trace);
}

void CloseTrace() {
  if (RunTime.Trace) std::fclose(RunTime.Trace);
  RunTime.Trace = nullptr;
}
