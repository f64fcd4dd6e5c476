// Popups over the editing screen and the one-line text field typed into them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct PopupRect;

// Saves the screen under the rectangle, draws the framed box and makes the rectangle the
// clipped drawing area (coordinates relative to its corner).
void OpenPopup(int x1, int y1, int x2, int y2, int fill);
// Puts the saved screen back and makes the whole screen the drawing area again.
void ClosePopup(int x1, int y1, int x2, int y2);
// Opens `rect` with `frame` as the frame colour where the popup style frames in the
// drawing colour, and leaves `ink` as the drawing colour for what is written inside.
void OpenPopupInColours(const PopupRect& rect, int frame, int ink);
// The command popup with `lines` in the 8-pixel default font, the last one where a failed
// read or save says "I/O ERROR", each cut to the popup's width; the text style is left at
// the default font.
void OpenLinesPopup(const std::vector<std::string>& lines);
// Solid bar and a frame 3 pixels in from the sides and 2 from top and bottom.
void DrawFramedBox(int x1, int y1, int x2, int y2, int fill, int frame);

// Esc at the field gives this one-character text.
inline bool IsEscapeResult(const std::string& text) { return !text.empty() && text[0] == 27; }
// One-line text entry at the current position; replaces `text`.
void EditTextField(std::string& text, int limit);
