// Starts a program on the X display and measures what a user sees: the time from the
// start until the screen first shows at least N pixels of a given colour (the program's
// picture, not its first call to present), and the program's peak memory once it has
// settled. Then ends it with SIGTERM.
//
//   bench_first_frame COLOUR PIXELS SETTLE_MS -- PROGRAM ARGS...
//     COLOUR  RRGGBB hex; PIXELS: how many must show; SETTLE_MS: idle time before the
//     peak memory (VmHWM) is read.
// Prints one line: "first_frame_ms 123.4 peak_kib 5678".
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

double NowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

long PeakKib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

[[noreturn]] void Fail(const char* message) {
  std::fprintf(stderr, "bench_first_frame: %s\n", message);
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6 || std::strcmp(argv[4], "--") != 0) Fail("usage: COLOUR PIXELS SETTLE_MS -- PROGRAM ARGS...");
  const unsigned long colour = std::strtoul(argv[1], nullptr, 16) & 0xFFFFFFu;
  const long wanted = std::strtol(argv[2], nullptr, 10);
  const int settleMs = std::atoi(argv[3]);

  Display* display = XOpenDisplay(nullptr);
  if (!display || !XShmQueryExtension(display)) Fail("no X display with the shared memory extension");
  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  const int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
  XShmSegmentInfo shm{};
  XImage* image = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen), ZPixmap,
                                  nullptr, &shm, width, height);
  if (!image || image->bits_per_pixel != 32) Fail("needs a 24-bit screen");
  shm.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * height, IPC_CREAT | 0600);
  shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
  shm.readOnly = False;
  XShmAttach(display, &shm);
  shmctl(shm.shmid, IPC_RMID, nullptr);

  auto countShown = [&] {
    XShmGetImage(display, root, image, 0, 0, AllPlanes);
    long count = 0;
    for (int y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(image->data + static_cast<size_t>(y) * image->bytes_per_line);
      for (int x = 0; x < width; ++x) count += (row[x] & 0xFFFFFFu) == colour;
    }
    return count;
  };
  // The window of an earlier run may linger for a moment after it ended.
  for (int i = 0; i < 500 && countShown() >= wanted; ++i) usleep(10000);
  if (countShown() >= wanted) Fail("the screen shows the colour before the program starts");

  const double start = NowMs();
  pid_t child = fork();
  if (child == 0) {
    // The program's own output is not ours to print.
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stderr);
    execvp(argv[5], argv + 5);
    _exit(127);
  }
  double shown = -1;
  while (shown < 0) {
    int status;
    if (waitpid(child, &status, WNOHANG) == child) Fail("the program ended before its picture showed");
    if (NowMs() - start > 20000) break;
    // The grab shows the screen as it was when it was taken, before the counting.
    const double grabbing = NowMs();
    if (countShown() >= wanted) shown = grabbing - start;
  }
  usleep(static_cast<useconds_t>(settleMs) * 1000);
  const long peak = PeakKib(child);
  kill(child, SIGTERM);
  for (int i = 0; i < 300 && waitpid(child, nullptr, WNOHANG) != child; ++i) usleep(10000);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  if (shown < 0) Fail("the picture never showed");
  std::printf("first_frame_ms %.1f peak_kib %ld\n", shown, peak);
  return 0;
}
