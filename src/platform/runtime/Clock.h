// The run time's clock and the timer tick (interrupt vector 0x1C, about 18.2 a second),
// serviced from the main thread whenever the program waits.
#pragma once
#include <cstdint>

constexpr uint64_t TimerTickUs = 54925;  // 65536 / 1193182 Hz

// Milliseconds on the run time's clock (virtual when headless).
uint64_t ClockMs();
// Counts the timer ticks from now (a fresh run).
void StartTimerTicks();
// Calls the timer-tick handler for every tick due by now; true when a handler ran.
bool ServiceTimerTicks();
uint64_t MicrosecondsToNextTick();
