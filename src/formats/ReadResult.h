// What a reader of a data file made of it. A reader stops at the first fault and says here,
// once, what it met and where, so that the editor's report, tarnmap's and the tests'
// expectations cannot drift apart; each caller decides what the fault means for it (the
// editor's start-up stops with a run-time error, tarnmap says so, Esc R keeps its map).
#pragma once
#include <string>

// The kinds of fault the readers meet.
enum class ReadFault {
  None,
  BadNumber,    // a run of characters that is no number where one belongs
  ShortRecord,  // a binary file that ends inside a record, or holds none
};

struct ReadResult {
  ReadFault Fault = ReadFault::None;
  int Line = 0;       // line of the fault, counted as TextReader counts; 0 when it is on no line
  std::string Error;  // the fault for a person ("not a number"); empty when read
  explicit operator bool() const { return Fault == ReadFault::None; }
};
