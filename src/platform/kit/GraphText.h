// Graphics text: the 8x8 bitmap font and the two stroked fonts, placed by the current
// justification and clipped like every other drawing.
#pragma once
#include <string>

#include "platform/kit/GraphTypes.h"  // the fonts and justifications

// Text in the current style and justification; OutText advances the current position
// past the text when it is left-justified and horizontal.
void OutText(const std::string& text);
void OutTextXY(int x, int y, const std::string& text);
void SetTextStyle(int font, int direction, int size);
void SetTextJustify(int horizontal, int vertical);
int TextWidth(const std::string& text);
int TextHeight(const std::string& text);
