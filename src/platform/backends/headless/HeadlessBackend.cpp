// No window, no audio: the screen lives only in the graphics kit's pages, and time is a
// virtual clock that moves only when the program waits.
#include "platform/backends/headless/HeadlessBackend.h"

namespace {

class HeadlessBackend : public Backend {
 public:
  bool Open(int, int, std::string&) override { return true; }
  void Close() override {}
  void Present(const uint8_t*, int, int, const uint32_t*, int) override {}
  void WaitInput(uint64_t timeout_us, std::vector<InputEvent>&) override { ClockUs += timeout_us; }
  uint64_t NowUs() override { return ClockUs; }
  void SoundOn(int) override {}
  void SoundOff() override {}

 private:
  uint64_t ClockUs = 0;
};

// What a program without a window backend has when a window is asked for: graphics mode
// cannot start, and the reason says what works instead.
class NoWindowBackend final : public HeadlessBackend {
 public:
  bool Open(int, int, std::string& error) override {
    error = "this program has no window (use --headless)";
    return false;
  }
};

}  // namespace

std::unique_ptr<Backend> MakeHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }
std::unique_ptr<Backend> MakeNoWindowBackend() { return std::make_unique<NoWindowBackend>(); }
