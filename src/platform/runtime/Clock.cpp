// The clock and the timer tick: the backend keeps the time, the run time counts the
// ticks since the run started and calls vector 0x1C for each.
#include "platform/runtime/Clock.h"

#include "platform/runtime/DisplayHost.h"
#include "platform/runtime/RunTimeState.h"

namespace {

uint64_t TickTime(uint64_t tick) { return RunTime.TickOrigin + tick * 65536ULL * 1000000ULL / 1193182ULL; }

}  // namespace

uint64_t ClockMs() { return ActiveBackend().NowUs() / 1000; }

void StartTimerTicks() {
  RunTime.TickOrigin = ActiveBackend().NowUs();
  RunTime.TicksDone = 0;
}

bool ServiceTimerTicks() {
  RunTimeState& r = RunTime;
  if (r.InsideTick) return false;  // a handler that waits must not re-enter itself
  uint64_t now = ActiveBackend().NowUs();
  bool ran = false;
  uint64_t due = 0;
  while (TickTime(r.TicksDone + 1) <= now) {
    ++r.TicksDone;
    if (InterruptHandler handler = r.Vectors[0x1C]) {
      r.InsideTick = true;
      handler();
      r.InsideTick = false;
      ran = true;
    }
    // After a long stall (a slow command in the window) do not replay minutes of ticks.
    if (++due > 64) {
      while (TickTime(r.TicksDone + 1) <= now) ++r.TicksDone;
      break;
    }
  }
  return ran;
}

uint64_t MicrosecondsToNextTick() {
  uint64_t now = ActiveBackend().NowUs();
  uint64_t next = TickTime(RunTime.TicksDone + 1);
  return next > now ? next - now : 0;
}
