// Helpers every unit test program shares: queued keys and scratch folders.
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/runtime/Keyboard.h"

void QueueKeys(const std::string& script) {
  std::string error;
  if (!AppendKeys(script, error)) ADD_FAILURE() << "bad key script \"" << script << "\": " << error;
}

std::string MakeScratchDir(const std::string& name) {
  namespace fs = std::filesystem;
  // Unique per process and per call, so parallel test programs and repeated fixtures
  // never share files.
  static std::atomic<int> serial{0};
  const char* tmp = std::getenv("TMPDIR");
  fs::path base = (tmp && *tmp) ? fs::path(tmp) : fs::temp_directory_path();
  fs::path dir =
      base / ("tarnview-" + name + "-" + std::to_string(getpid()) + "-" + std::to_string(serial++));
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  return dir.string();
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}
