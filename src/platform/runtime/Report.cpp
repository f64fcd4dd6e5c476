// Messages on standard error, named after the program, after what standard output holds.
#include "platform/runtime/Report.h"

#include <cstdio>
#include <iostream>

#include "platform/runtime/RunTimeState.h"

void ReportError(const std::string& message) {
  std::cout.flush();
  std::fflush(stdout);
  std::fprintf(stderr, "%s: %s\n", RunTime.ProgramName.c_str(), message.c_str());
  std::fflush(stderr);
}
