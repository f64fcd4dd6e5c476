// Helpers the unit tests share: headless graphics for an edition, scratch folders, queued keys.
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "display/Display.h"
#include "editor/Commands.h"
#include "model/EditorState.h"
#include "platform/kit/Graph.h"
#include "platform/runtime/Program.h"

// Clears the editor globals, the display state and the session together, so each test starts from
// the same state whatever an earlier test in the same process left behind.
void ResetAllState() {
  ResetEditorGlobals();
  ResetDisplayState();
  ResetEditorSession();
}

// A session that is still open, as when a test restarts graphics for another edition, is closed
// first; the edition is selected before anything is reset or started.
void StartHeadlessGraphics(const EditionProfile& profile) {
  if (GraphActive()) CloseGraph();
  SelectEdition(profile);
  ResetAllState();
  StartHeadlessRuntime(profile.ProgramName);
  RegisterBGIdriver(profile.GraphDriver);
  int driver = profile.GraphDriver;
  int mode = profile.GraphMode;
  InitGraph(driver, mode, "");
  // A failed InitGraph becomes a non-fatal failure naming the code and its message, and the test
  // goes on.
  int result = GraphResult();
  if (result != grOk) ADD_FAILURE() << "InitGraph failed: " << result << " " << GraphErrorMsg(result);
}

void StopHeadlessGraphics() { CloseGraph(); }

// A script AppendKeys rejects becomes a non-fatal failure quoting the script and the reason.
void QueueKeys(const std::string& script) {
  std::string error;
  if (!AppendKeys(script, error)) ADD_FAILURE() << "bad key script \"" << script << "\": " << error;
}

std::string MakeScratchDir(const std::string& name) {
  namespace fs = std::filesystem;
  // Unique per process and per call, so parallel test programs and repeated fixtures
  // never share files.
  static std::atomic<int> serial{0};
  // A non-empty TMPDIR wins; an unset or empty one falls back to the system temporary directory.
  const char* tmp = std::getenv("TMPDIR");
  fs::path base = (tmp && *tmp) ? fs::path(tmp) : fs::temp_directory_path();
  // serial++ yields the old value, so the name "gallery" in process 4242 gives
  // "tarnview-gallery-4242-0", then "tarnview-gallery-4242-1" on the next call.
  fs::path dir =
      base / ("tarnview-" + name + "-" + std::to_string(getpid()) + "-" + std::to_string(serial++));
  // The error code keeps remove_all from throwing when there is nothing to remove;
  // create_directories still throws on failure.
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  return dir.string();
}

// A file that cannot be opened leaves the stream failed and the range empty, hence "".
std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string WriteFileBytes(const std::string& path, const std::string& bytes) {
  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // path is returned.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}
