// Graphics modes entered straight through the kit, for the platform tests that need no
// edition behind them.
#pragma once
#include <gtest/gtest.h>

#include "platform/kit/Graph.h"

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

}  // namespace platformtest
