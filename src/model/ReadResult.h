// What a reader of a data file made of it. A reader stops at the first fault and says here,
// once, what it met and where, so that the editor's report, tarnmap's and the tests'
// expectations cannot drift apart; each caller decides what the fault means for it.
#pragma once
#include <string>

struct ReadResult {
  // The run-time error the editor stops with (106 a bad number, 100 a short record); 0 read.
  int RunErrorCode = 0;
  int Line = 0;       // line of the fault, counted as TextReader counts; 0 when it is on no line
  std::string Error;  // the fault for a person ("not a number"); empty when read
  explicit operator bool() const { return RunErrorCode == 0; }
};
