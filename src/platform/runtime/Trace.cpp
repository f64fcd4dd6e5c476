// The trace file of the run (RunTimeState::Trace), opened by the run time's start.
#include "platform/runtime/Trace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/runtime/Report.h"
#include "platform/runtime/RunTimeState.h"

void TraceEvent(const std::string& line) {
  if (!RunTime.Trace) return;
  // One event, one line: text from elsewhere (a lock file, a file name, a map's title)
  // must not end it early and add lines of its own, nor reach a terminal showing the
  // trace as escapes. Each control character shows as '?'.
  std::string text = line;
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  std::fputs(text.c_str(), RunTime.Trace);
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
