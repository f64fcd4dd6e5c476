#include "platform/backends/web/WebWheel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Wheel events in a row, and the notches (right, away) each must give.
struct Step {
  double DeltaX, DeltaY;
  int DeltaMode;
  bool Shift;
  int Right, Away;
};

void Expect(const std::vector<Step>& steps) {
  WebWheelState state;
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    int right = 99, away = 99;
    WebWheelNotches({s.DeltaX, s.DeltaY, s.DeltaMode, s.Shift}, state, right, away);
    EXPECT_EQ(right, s.Right) << "step " << i;
    EXPECT_EQ(away, s.Away) << "step " << i;
  }
}

TEST(WebWheel, AClickOfTheWheelIsOneNotchInEveryBrowser) {
  Expect({
      {0, 100, 0, false, 0, -1},  // Chromium, towards the user
      {0, -100, 0, false, 0, 1},  // and away
      {0, 53, 0, false, 0, -1},   // an older Chromium on Linux
      {0, 120, 0, false, 0, -1},
      {0, 3, 1, false, 0, -1},    // Firefox: three lines
      {0, -1, 2, false, 0, 1},    // a page
      {0, 300, 0, false, 0, -3},  // three clicks reported at once
      {100, 0, 0, false, 1, 0},   // a sideways wheel
      {-100, 0, 0, false, -1, 0},
  });
}

TEST(WebWheel, ShiftTurnsTheWheelSidewaysDownGoingRight) {
  Expect({
      {0, 100, 0, true, 1, 0},
      {0, -100, 0, true, -1, 0},
      {100, 0, 0, true, 1, 0},  // a browser that turned it already
  });
}

TEST(WebWheel, ATouchpadsSmallStepsAddUpToNotches) {
  Expect({
      {0, 30, 0, false, 0, 0},
      {0, 30, 0, false, 0, 0},
      {0, 30, 0, false, 0, 0},
      {0, 30, 0, false, 0, -1},  // 120: one notch, 20 left over
      {0, 30, 0, false, 0, 0},   // 50
      {0, -30, 0, false, 0, 0},  // turning back forgets what was left
      {0, -30, 0, false, 0, 0},
      {0, -30, 0, false, 0, 0},
      {0, -30, 0, false, 0, 1},  // -120, not -70
      {0, 0, 0, false, 0, 0},
  });
  // Each axis keeps its own part.
  Expect({
      {30, 30, 0, false, 0, 0},
      {30, 30, 0, false, 0, 0},
      {30, 30, 0, false, 0, 0},
      {30, 30, 0, false, 1, -1},
  });
}

}  // namespace
