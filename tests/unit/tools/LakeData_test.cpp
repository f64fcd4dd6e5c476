// tarnmap's word on a data file the editor would not start with.
#include <gtest/gtest.h>

#include <fstream>

#include "TestSupport.h"
#include "model/EditionProfile.h"
#include "tarnmap/LakeData.h"

// tarnmap links no editor, yet its report must name the run-time error the editor's
// start-up would stop with on the same file, for each kind of fault.
TEST(LakeData, ABrokenDataFileNamesTheErrorTheEditorStopsWith) {
  struct Case {
    const char* name;
    const char* file;
    std::string content;
    bool (*load)(const std::string&, LakeData&, std::string&);
    const char* said;
  } cases[] = {
      {"a key table with a word for a number", "map.trn", "12\r\nbrook\r\n", LoadLakeKeys,
       "map.trn:2: not a number (the editor stops with error 106)"},
      {"a palette with a word for a number", "waves.pal", "1\r\nx\r\n", LoadLakeColours,
       "waves.pal:2: not a number (the editor stops with error 106)"},
  };
  for (const Case& c : cases) {
    const std::string dir = MakeScratchDir("lakedata");
    std::ofstream(dir + "/" + c.file, std::ios::binary) << c.content;
    LakeData data;
    data.Edition = &EgaProfile;
    std::string error;
    EXPECT_FALSE(c.load(dir, data, error)) << c.name;
    EXPECT_NE(error.find(c.said), std::string::npos) << c.name << ": " << error;
  }
}
