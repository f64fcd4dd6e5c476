// The headless graphics session of an edition, for the tests of the model and the layers
// above it (TestSupport.h).
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "editor/Session.h"
#include "platform/kit/Graph.h"
#include "model/EditionProfile.h"
#include "model/EditorState.h"
#include "platform/runtime/RunTime.h"

void StartHeadlessGraphics(const EditionProfile& profile) {
  if (GraphActive()) CloseGraph();
  SelectEdition(profile);
  ResetEditorSession();
  StartHeadlessRuntime(profile.ProgramName);
  RegisterBGIdriver(profile.GraphDriver);
  int driver = profile.GraphDriver;
  int mode = profile.GraphMode;
  InitGraph(driver, mode, "");
  int result = GraphResult();
  if (result != grOk) ADD_FAILURE() << "InitGraph failed: " << result << " " << GraphErrorMsg(result);
}

void StopHeadlessGraphics() { CloseGraph(); }
