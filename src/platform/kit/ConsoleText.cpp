// Console text output: on the graphics screen, the BIOS-style character cells of page 0;
// outside graphics mode, standard output as UTF-8.
#include "platform/kit/ConsoleText.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "formats/CodePage.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Graph.h"
#include "platform/kit/GraphState.h"

namespace {

// The cell size follows the mode: 8x14 on the 350-line EGA screen, 8x8 otherwise.
int CellHeight() { return ScreenHeight() == 350 ? 14 : 8; }
int TextColumns() { return ScreenWidth() / 8; }
int TextRows() { return ScreenHeight() / CellHeight(); }

// Repaints one cell of page 0, the page the BIOS writes to whatever page is active.
void PaintCell(int column, int row, unsigned char c) {
  int height = CellHeight();
  if (column < 1 || column > TextColumns() || row < 1 || row > TextRows()) return;
  uint8_t* page = PagePixels(0);
  if (!page) return;
  const uint8_t* glyph = height == 14 ? Font8x14[c] : Font8x8[c];
  uint8_t ink = static_cast<uint8_t>(Kit.Console.TextColour & (ScreenColours() - 1));
  int left = (column - 1) * 8, top = (row - 1) * height;
  for (int r = 0; r < height; ++r) {
    uint8_t* line = page + static_cast<size_t>(top + r) * ScreenWidth() + left;
    for (int b = 0; b < 8; ++b) line[b] = (glyph[r] & (0x80 >> b)) ? ink : 0;
  }
}

void NextRow() {
  Kit.Console.CursorColumn = 1;
  if (Kit.Console.CursorRow < TextRows()) ++Kit.Console.CursorRow;
}

void WriteGraphics(const std::string& text) {
  for (unsigned char c : text) {
    switch (c) {
      case '\r':
        Kit.Console.CursorColumn = 1;
        break;
      case '\n':
        NextRow();
        break;
      case 7:
        break;  // the bell only beeps
      case 8:
        if (Kit.Console.CursorColumn > 1) --Kit.Console.CursorColumn;
        break;
      default:
        // Past the last column characters are dropped rather than wrapped, so a long
        // item on the status row can never overwrite its start.
        PaintCell(Kit.Console.CursorColumn, Kit.Console.CursorRow, c);
        if (Kit.Console.CursorColumn <= TextColumns()) ++Kit.Console.CursorColumn;
        break;
    }
  }
}

// DOS colour order (blue first) to the ANSI order (red first).
const int AnsiHue[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void WriteStdout(const std::string& text) {
  std::string out;
  bool coloured = isatty(STDOUT_FILENO) && Kit.Console.TextColour != 7 && !text.empty();
  if (coloured) {
    int hue = AnsiHue[Kit.Console.TextColour & 7];
    out += "\x1b[" + std::to_string((Kit.Console.TextColour & 8) ? 90 + hue : 30 + hue) + "m";
  }
  out += Cp437ToUtf8(text);
  if (coloured) out += "\x1b[0m";
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
    std::clearerr(stdout);
    // The kit lies below the run time: the failure is reported to it rather than ended
    // here, so that the exit chain stays the run time's alone.
    if (Kit.Observer.ConsoleWriteFailed) Kit.Observer.ConsoleWriteFailed();
  }
}

}  // namespace

void GotoXY(int column, int row) {
  if (GraphActive() && (column < 1 || column > TextColumns() || row < 1 || row > TextRows())) return;
  Kit.Console.CursorColumn = column;
  Kit.Console.CursorRow = row;
}

void TextColor(int colour) { Kit.Console.TextColour = colour & 15; }
int TextAttrColour() { return Kit.Console.TextColour; }

void WriteText(const std::string& text) {
  if (GraphActive()) {
    WriteGraphics(text);
  } else {
    WriteStdout(text);
  }
}

void WriteNumber(long value, int width) {
  std::string digits = std::to_string(value);
  if (width > 255) width = 255;
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), ' ');
  WriteText(digits);
}

void WriteLine(const std::string& text) {
  if (GraphActive()) {
    WriteGraphics(text);
    NextRow();
  } else {
    WriteStdout(text + "\n");
  }
}
