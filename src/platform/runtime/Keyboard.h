// The keyboard: the keys the program reads, where they come from (the key script, then
// with a window the keyboard and the mouse), and the waits in which time passes.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/backends/Input.h"
#include "platform/runtime/KeyScript.h"
#include "platform/runtime/RunTimeTypes.h"  // KeyWaitPlace, CommandWaitHook

// Waits for a key: a character code, or 0 and then the scan code of an extended key.
uint8_t ReadKey();

// Where the program is about to wait for a key (KeyWaitPlace, RunTimeTypes.h).
void SetKeyWaitPlace(KeyWaitPlace place);
// True while a byte of the current keystroke (or a typed-ahead one) is unread.
bool KeyPressed();

// What the mouse and the desktop do to the window. Only the main loop's wait for a command
// receives them (and the galleries' presses, WaitForKeyOrClick); a pointer action that
// reaches any other wait (a prompt, a popup, a view) is dropped, and a dropped file or a
// close of the window waits for the command wait. A close comes after every key and
// action that came before it. Headless runs never see any.
struct WindowAction {
  enum class Kind { Press, Drag, Release, Wheel, DroppedFile, Hover, Close };
  Kind Type = Kind::Press;
  // Press, Drag, Release, Hover (the pointer moved with no button held): the mode pixel
  // under the pointer (-1 outside the picture).
  // Wheel: notches, X to the right and Y away from the user.
  int X = -1, Y = -1;
  std::string File;  // DroppedFile: its path
  // Press, Drag, Release: the button that went down, and whether Shift (Ctrl) was held then.
  PointerButton Button = PointerButton::Left;
  bool Shift = false;
  bool Ctrl = false;
};
// The main loop's wait for a command (call with KeyWaitPlace::Command set): returns true
// with the next window action, or false once a key is in the buffer for ReadKey.
bool WaitForCommand(WindowAction& action);
// A view's wait for a key or a click: true with the mode pixel of a press of the left
// button, false once a key is in the buffer for ReadKey. Other pointer events and dropped
// files are not the view's business (files wait for the main loop). Headless: false.
bool WaitForKeyOrClick(int& x, int& y);

// A question that closing the window answers: true when the window was closed (now, or
// earlier while the program was busy) before a key came, false once a key is in the buffer
// for ReadKey. Pointer events are dropped. Headless: false.
bool WaitForKeyOrClose();

// Parses key-script text (automation contract) and appends it to the key source.
// Returns false with "line N: ..." (N counted within `script`) and appends nothing.
bool AppendKeys(const std::string& script, std::string& error);
// True when every keystroke and snapshot of the key script given so far has been taken.
// A streamed script is not asked for more: its next line is read only when the program
// waits for a key, which is what lets a program that drives the editor through standard
// input (the soak, the tests) answer each such wait.
bool KeyScriptUsedUp();

// While the main loop waits for a command: the hook (CommandWaitHook, RunTimeTypes.h).
void SetCommandWaitHook(CommandWaitHook hook);

// --- For the run time's start (RunTime.cpp) ---
// The keyboard's one reset: forgets the script, the buffer, typed keys and a pending close.
void ResetKeyboard();
// The key script from now on: checked text, parsed again step by step as keys are asked
// for, or a stream (standard input) read only as far as the keys asked for need. A
// problem found in a stream on the way ends the program with code 2, named `shown`.
void SetScriptText(const std::string& text, const std::string& shown);
void SetScriptStream(std::FILE* stream, const std::string& shown);

// Lets time pass on the run time's clock, keeping the window responsive (its input
// collected) and the timer tick running.
void PassTime(uint64_t us);
