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

namespace {

// A finger's travel from where it went down, in pixels of a 20-pixel cell, and the
// notches (right, away) each position must add; Swiping after it.
struct FingerStep {
  double Dx, Dy;
  int Right, Away;
  bool Swiping;
};

void ExpectFinger(const char* name, const std::vector<FingerStep>& steps) {
  WebSwipeState state;
  for (size_t i = 0; i < steps.size(); ++i) {
    const FingerStep& s = steps[i];
    int right = 99, away = 99;
    WebSwipeNotches(s.Dx, s.Dy, 20, state, right, away);
    EXPECT_EQ(right, s.Right) << name << ", step " << i;
    EXPECT_EQ(away, s.Away) << name << ", step " << i;
    EXPECT_EQ(state.Swiping, s.Swiping) << name << ", step " << i;
  }
}

TEST(WebSwipe, ATapWobblesASwipeScrollsACellAtATimeWithTheMapFollowingTheFinger) {
  ExpectFinger("a tap", {{3, -4, 0, 0, false}, {-9, 9, 0, 0, false}, {0, 0, 0, 0, false}});
  ExpectFinger("left, the map further right",
               {{-10, 0, 0, 0, true}, {-25, 2, 1, 0, true}, {-39, 0, 0, 0, true}, {-81, 0, 3, 0, true}});
  ExpectFinger("down, the map above", {{0, 45, 0, 2, true}, {0, 61, 0, 1, true}});
  ExpectFinger("up and back again", {{0, -60, 0, -3, true}, {0, -15, 0, 3, true}, {0, 30, 0, 1, true}});
  ExpectFinger("diagonal", {{40, -40, -2, -2, true}});
}

}  // namespace
