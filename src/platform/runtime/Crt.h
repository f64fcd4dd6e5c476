// Console services: keyboard, text output on row 25 of the graphics screen (or on the
// text screen outside graphics mode), speaker and delays.
#pragma once
#include <cstdint>
#include <string>

// Waits for a key: a character code, or 0 and then the scan code of an extended key.
uint8_t ReadKey();

// Where the program is about to wait for a key. Closing the window is answered only at
// the right moments: while the main loop waits for a command it becomes Esc q (the quit
// confirmation); while that confirmation waits, it answers y. A close that arrives during
// any other prompt or view waits until the main loop asks for its next command, so a
// close never lands in a prompt as a typed key.
// A view that a click answers (the galleries) waits at Picker: it sees presses only.
enum class KeyWaitPlace { Other, Command, QuitAnswer, Picker };
void SetKeyWaitPlace(KeyWaitPlace place);
// True while a byte of the current keystroke (or a typed-ahead one) is unread.
bool KeyPressed();

// What the mouse and the desktop do to the window. Only the main loop's wait for a command
// receives them (and the galleries' presses, WaitForKeyOrClick); a pointer action that
// reaches any other wait (a prompt, a popup, a view) is dropped, and a dropped file waits
// for the main loop as a close does. Headless runs
// never see any.
enum class PointerButton : uint8_t { Left, Middle, Right };
struct WindowAction {
  enum class Kind { Press, Drag, Release, Wheel, DroppedFile };
  Kind Type = Kind::Press;
  // Press, Drag, Release: the mode pixel under the pointer (-1 outside the picture).
  // Wheel: notches, X to the right and Y away from the user.
  int X = -1, Y = -1;
  std::string File;  // DroppedFile: its path
  // Press, Drag, Release: the button that went down, and whether Shift was held then.
  PointerButton Button = PointerButton::Left;
  bool Shift = false;
};
// The main loop's wait for a command (call with KeyWaitPlace::Command set): returns true
// with the next window action, or false once a key is in the buffer for ReadKey.
bool WaitForCommand(WindowAction& action);
// A view's wait for a key or a click: true with the mode pixel of a press of the left
// button, false once a key is in the buffer for ReadKey. Other pointer events and dropped
// files are not the view's business (files wait for the main loop). Headless: false.
bool WaitForKeyOrClick(int& x, int& y);

// Text cursor: columns and rows from 1, cells of 8x8 (CGA) or 8x14 (EGA) pixels on the
// graphics screen. Outside graphics mode output goes to standard output.
void GotoXY(int column, int row);
void TextColor(int colour);
int TextAttrColour();
// Strings are code page 437 bytes. Each character repaints its whole cell: glyph pixels
// in the text colour, the rest colour 0. Outside graphics mode the text is converted to
// UTF-8, with colour as ANSI escapes when standard output is a terminal.
void WriteText(const std::string& text);
// A number right-aligned in at least `width` characters.
void WriteNumber(long value, int width);
// Ends the line (text screen only; on the graphics screen moves to the next row start).
void WriteLine(const std::string& text = "");
// Code page 437 bytes as UTF-8; control bytes below 32 pass through unchanged.
std::string Cp437ToUtf8(const std::string& text);
// Appends the UTF-8 form of one Unicode code point.
void AppendUtf8(std::string& out, char32_t code);

void Sound(int hz);
void NoSound();
// A wait; headless time is virtual. The window stays responsive meanwhile.
void Delay(int ms);
// The beep for a rejected key: Sound(440), Delay(250), NoSound.
void Beep();
