// Graphics modes entered straight through the kit, for the platform tests that need no
// edition behind them.
#pragma once
#include <gtest/gtest.h>

#include "platform/kit/Graph.h"
#include "platform/runtime/RunTime.h"

namespace platformtest {

// Enters a mode for one test and leaves it again.
struct GraphSession {
  explicit GraphSession(int driver, int mode) {
    if (GraphActive()) CloseGraph();
    InitGraph(driver, mode, "");
    EXPECT_EQ(GraphResult(), grOk);
  }
  ~GraphSession() { CloseGraph(); }
};

struct EgaMode : GraphSession {
  EgaMode() : GraphSession(EGA, EGAHi) {}
};
struct CgaMode : GraphSession {
  CgaMode() : GraphSession(CGA, CGAC2) {}
};

// A fresh headless run time named after the edition of the mode, in that mode (what the
// editions' own start gives the platform), until StopHeadlessMode or the next start.
inline void StartHeadlessMode(int driver, int mode) {
  StartHeadlessRuntime(driver == EGA ? "tarnview-ega" : "tarnview-cga");
  InitGraph(driver, mode, "");
  EXPECT_EQ(GraphResult(), grOk);
}
inline void StopHeadlessMode() { CloseGraph(); }

}  // namespace platformtest
