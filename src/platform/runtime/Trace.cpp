// The trace file of the run (RunTimeState::Trace), opened by the run time's start.
#include "platform/runtime/Trace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/runtime/Report.h"
#include "platform/runtime/RunTimeState.h"

void TraceEvent(const std::string& line) {
  if (!RunTime.Trace) return;
  std::fputs(line.c_str(), RunTime.Trace);
  std::fputc('\n', RunTime.Trace);
  if (std::ferror(RunTime.Trace)) {
    // Said once; the run goes on without a trace rather than failing on every event.
    const int code = errno;
    std::fclose(RunTime.Trace);
    RunTime.Trace = nullptr;
    ReportError("trace file " + RunTime.Options.TraceFile + " cannot be written: " + std::strerror(code));
  }
}

void CloseTrace() {
  if (RunTime.Trace) std::fclose(RunTime.Trace);
  RunTime.Trace = nullptr;
}
