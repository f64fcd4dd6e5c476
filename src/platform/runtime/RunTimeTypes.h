// The run time's types that its one record (RunTimeState.h) holds, apart from the
// routines of DisplayHost.h, Dos.h and Keyboard.h that reach the record.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/backends/Backend.h"

// The window backend of this program (the editors link one; without it a window cannot
// open and graphics mode fails to start). Set once by main, before anything else.
using WindowBackendFactory = std::unique_ptr<Backend> (*)(const std::string& title, int scale);

// A handler in the program's own interrupt vector table (Dos.h).
using InterruptHandler = void (*)();
// A handler of the exit-handler chain (Dos.h).
using ExitProcedure = void (*)();

// Where the program is about to wait for a key. Closing the window never arrives as a
// key: it waits until the program asks for it, at the command wait (WaitForCommand, as a
// WindowAction) or with WaitForKeyOrClose; a close that arrives during any other wait
// stays until then, so it never lands in a prompt as a typed key.
// A view that a click answers (the galleries) waits at Picker: it sees presses only;
// WaitForKeyOrClose waits at CloseAnswers.
enum class KeyWaitPlace { Other, Command, Picker, CloseAnswers };

// While the main loop waits for a command (KeyWaitPlace::Command) and no key has come:
// called with how long the wait has lasted so far. In the window about once a timer tick;
// in a run without a person only after an idle: step of the key script, with the step's
// length, so that such a run does the same thing every time. nullptr removes it; a reset
// of the run time keeps it. It must not wait for a key.
using CommandWaitHook = void (*)(uint64_t idle_us);
