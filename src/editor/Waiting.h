// What a session does while the main loop waits for a command.
#pragma once
#include <cstdint>

// The timed autosave: the main loop's wait writes the autosave once there are changes it
// does not hold and no key has come for this long (vim waits 4 seconds; a kill loses less).
constexpr uint64_t IdleAutosaveAfterUs = 2'000'000;
// Called by the main loop's wait for a command (SetCommandWaitHook) with how long no key
// has come.
void WhileWaitingForCommand(uint64_t idle_us);
