// Console text: row 25 of the graphics screen (or the text screen outside graphics mode),
// with a text cursor and a colour.
#pragma once
#include <string>

// Text cursor: columns and rows from 1, cells of 8x8 (CGA) or 8x14 (EGA) pixels on the
// graphics screen. Outside graphics mode output goes to standard output.
void GotoXY(int column, int row);
void TextColor(int colour);
int TextAttrColour();
// Strings are code page 437 bytes. Each character repaints its whole cell: glyph pixels
// in the text colour, the rest colour 0. Outside graphics mode the text is converted to
// UTF-8, with colour as ANSI escapes when standard output is a terminal; a failed write
// goes to the graph observer's ConsoleWriteFailed (the run time's error 101).
void WriteText(const std::string& text);
// A number right-aligned in at least `width` characters.
void WriteNumber(long value, int width);
// Ends the line (text screen only; on the graphics screen moves to the next row start).
void WriteLine(const std::string& text = "");
