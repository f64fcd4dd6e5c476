// tarnmap's word on a data file the editor would not start with.
#include <gtest/gtest.h>

#include "editor/Startup.h"
#include "tarnmap/LakeData.h"

// tarnmap links no editor, so it names the editor's run-time error itself: the two must
// say the same for every fault a reader can meet.
TEST(EditorStopsWith, SaysWhatStartUpStopsWith) {
  struct Case {
    ReadFault fault;
    int error;
  } cases[] = {{ReadFault::None, 0}, {ReadFault::BadNumber, 106}, {ReadFault::ShortRecord, 100}};
  for (const Case& c : cases) {
    EXPECT_EQ(StartupRunError(c.fault), c.error) << static_cast<int>(c.fault);
    EXPECT_EQ(EditorStopsWith(c.fault), c.error) << static_cast<int>(c.fault);
  }
}
