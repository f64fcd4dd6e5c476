// The graphics kit's state and pixel operations: pages, viewport, colours, images,
// lines and bars. Text drawing lives in GraphText.cpp.
#include "platform/kit/Graph.h"
#include "platform/kit/GraphText.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/kit/GraphState.h"

// InitGraph copies these sixteen values into the mode's palette on every entry, so registers
// changed by SetPalette in an earlier session never carry over into the next one.
const uint8_t PowerOnEgaRegisters[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
// IndexColourRGB uses this table whenever the mode has 4 colours, so on CGA the palette registers,
// even when SetPalette has changed them, play no part in the colour shown.
const uint32_t CgaPalette0RGB[4] = {0x000000, 0x00AA00, 0xAA0000, 0xAA5500};

namespace {

// On EGA the largest colour is 15, so 20 gives 15 and -2 (4294967294 as unsigned) also gives 15,
// while 9 stays 9.
int ClampColour(int colour) {
  // The kit takes colours as unsigned words: negative values are huge and clamp too.
  unsigned value = static_cast<unsigned>(colour);
  unsigned largest = static_cast<unsigned>(Kit.Mode.colours - 1);
  return static_cast<int>(std::min(value, largest));
}

// Absolute screen coordinates on the active page; anything off the screen reads as colour 0, so
// GetImage and GetPixel over an edge see 0 there instead of failing.
uint8_t PixelAt(long x, long y) {
  if (x < 0 || y < 0 || x >= Kit.Mode.width || y >= Kit.Mode.height) return 0;
  return Kit.Mode.pages[Kit.Mode.activePage][static_cast<size_t>(y) * Kit.Mode.width + x];
}

}  // namespace

// Only the two linked drivers are accepted; every other number is answered with grInvalidDriver.
int RegisterBGIdriver(int driver) { return (driver == CGA || driver == EGA) ? driver : grInvalidDriver; }

int RegisterBGIfont(int font) { return (font == TriplexFont || font == SmallFont) ? font : grInvalidFontNum; }

// Validates first, then ends any open session, then asks the backend for a display, and only then
// builds the new state; replacing the whole record also forgets every prepared image of the old
// session.
void InitGraph(int& driver, int& mode, const std::string& /*path*/) {
  int width, height, colours, pages;
  if (driver == CGA && mode == CGAC2) {
    width = 320, height = 200, colours = 4, pages = 1;
  } else if (driver == EGA && mode == EGAHi) {
    width = 640, height = 350, colours = 16, pages = 2;
  } else {
    // A known driver with the other driver's mode, such as CGA with EGAHi, gives grInvalidMode; in
    // both failure cases a session already open is left untouched.
    Kit.LastResult = (driver == CGA || driver == EGA) ? grInvalidMode : grInvalidDriver;
    return;
  }
  // Re-entering while active sends only Closed; CloseGraph sends Closing before it.
  if (Kit.Mode.active) {
    if (Kit.Observer.Closed) Kit.Observer.Closed();
    Kit.Mode.active = false;
  }
  std::string error;
  // With no OpenDisplay observer the mode is entered without any display, the pages living only in
  // memory.
  if (Kit.Observer.OpenDisplay && !Kit.Observer.OpenDisplay(width, height, error)) {
    // Kept outside the mode record so that GraphErrorMsg(grNotDetected) can still return the
    // backend's reason after the record is reset.
    Kit.HostError = error;
    Kit.LastResult = grNotDetected;
    Kit.Mode = GraphState{};
    return;
  }
  Kit.Mode = GraphState{};
  Kit.Mode.active = true;
  Kit.Mode.width = width;
  Kit.Mode.height = height;
  Kit.Mode.colours = colours;
  // Every page is cleared to colour 0; on EGA that is 640*350 = 224000 bytes for each of the two
  // pages.
  Kit.Mode.pages.assign(pages, std::vector<uint8_t>(static_cast<size_t>(width) * height, 0));
  Kit.Mode.view = {0, 0, width - 1, height - 1, true};
  // Drawing and fill colour start at the largest index: 3 on CGA, 15 on EGA.
  Kit.Mode.colour = colours - 1;
  Kit.Mode.fillColour = colours - 1;
  std::memcpy(Kit.Mode.palette, PowerOnEgaRegisters, sizeof Kit.Mode.palette);
  Kit.LastResult = grOk;
}

// Read and clear: a second call returns grOk unless some call failed in between.
int GraphResult() {
  int result = Kit.LastResult;
  Kit.LastResult = grOk;
  return result;
}

// A code with no text of its own keeps its number, so -20 gives "graphics error (-20)".
std::string GraphErrorMsg(int code) {
  switch (code) {
    case grOk:
      return "no error";
    case grNoInitGraph:
      return "graphics mode has not been entered";
    case grNotDetected:
      return Kit.HostError.empty() ? "no graphics display found" : Kit.HostError;
    case grFileNotFound:
      return "graphics driver file not found";
    case grInvalidDriver:
      return "unknown graphics driver";
    case grNoLoadMem:
      return "not enough memory for the graphics driver";
    case grInvalidMode:
      return "graphics mode not supported by this driver";
    case grError:
      return "graphics error";
    case grInvalidFont:
      return "font data not valid";
    case grInvalidFontNum:
      return "unknown font number";
    default:
      return "graphics error (" + std::to_string(code) + ")";
  }
}

// Closing is sent before Closed; the reset drops the pages and prepared images, while LastResult
// and HostError live outside the mode record and survive.
void CloseGraph() {
  if (!Kit.Mode.active) return;
  if (Kit.Observer.Closing) Kit.Observer.Closing();
  if (Kit.Observer.Closed) Kit.Observer.Closed();
  Kit.Mode = GraphState{};
}

bool GraphActive() { return Kit.Mode.active; }

int GetMaxX() { return Kit.Mode.width - 1; }
int GetMaxY() { return Kit.Mode.height - 1; }
int GetMaxColor() { return Kit.Mode.colours - 1; }

// Takes absolute screen coordinates; a rectangle off the screen or with swapped corners sets
// grError and keeps the old viewport, and an accepted one moves the current position to 0,0.
void SetViewPort(int x1, int y1, int x2, int y2, bool clip) {
  if (!Kit.Mode.active) return;
  if (x1 < 0 || y1 < 0 || x2 >= Kit.Mode.width || y2 >= Kit.Mode.height || x1 > x2 || y1 > y2) {
    Kit.LastResult = grError;
    return;
  }
  Kit.Mode.view = {x1, y1, x2, y2, clip};
  Kit.Mode.cpX = Kit.Mode.cpY = 0;
}

ViewPortType GetViewSettings() { return Kit.Mode.view; }

namespace {

// A 16-pixel row takes 8 bytes on EGA (4 planes of 2) and 4 on CGA; a 10-pixel row takes 8 and 3.
int ImageRowBytes(int w) { return Kit.Mode.colours == 16 ? 4 * ((w + 7) / 8) : (w + 3) / 4; }

}  // namespace

// The size does not depend on the corners' order; a 16x16 tile on EGA needs 4 + 16*8 + 2 = 134
// bytes.
unsigned ImageSize(int x1, int y1, int x2, int y2) {
  if (!Kit.Mode.active) return 0;
  long w = std::min(std::labs(static_cast<long>(x2) - x1) + 1, 0x10000L);
  long h = std::min(std::labs(static_cast<long>(y2) - y1) + 1, 0x10000L);
  return 4 + static_cast<unsigned>(h) * ImageRowBytes(static_cast<int>(w)) + 2;
}

// The buffer must hold ImageSize bytes for the same corners; the corners are relative to the
// viewport but the read is not clipped to it, only to the screen.
void GetImage(int x1, int y1, int x2, int y2, uint8_t* image) {
  if (!Kit.Mode.active || !image) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  int w = static_cast<int>(std::min<long>(static_cast<long>(x2) - x1 + 1, 0x10000));
  int h = static_cast<int>(std::min<long>(static_cast<long>(y2) - y1 + 1, 0x10000));
  // The header holds width-1 and height-1, so the largest size, 65536, is stored as 0xFFFF.
  image[0] = static_cast<uint8_t>((w - 1) & 0xFF);
  image[1] = static_cast<uint8_t>(((w - 1) >> 8) & 0xFF);
  image[2] = static_cast<uint8_t>((h - 1) & 0xFF);
  image[3] = static_cast<uint8_t>(((h - 1) >> 8) & 0xFF);
  long ax = static_cast<long>(Kit.Mode.view.x1) + x1, ay = static_cast<long>(Kit.Mode.view.y1) + y1;
  int rowBytes = ImageRowBytes(w);
  uint8_t* row = image + 4;
  for (int j = 0; j < h; ++j, row += rowBytes) {
    // Each row is cleared first because the pixels are OR-ed into it bit by bit.
    std::memset(row, 0, rowBytes);
    for (int i = 0; i < w; ++i) {
      uint8_t value = PixelAt(ax + i, ay + j);
      if (Kit.Mode.colours == 16) {
        int planeBytes = (w + 7) / 8;
        for (int plane = 0; plane < 4; ++plane) {
          // Stored plane 3 first.
          if (value & (1 << plane)) row[(3 - plane) * planeBytes + i / 8] |= 0x80 >> (i % 8);
        }
      } else {
        // Pixel i goes to byte i/4 at shift 6-2*(i%4): pixel 5 lands in byte 1, bits 5-4.
        row[i / 4] |= static_cast<uint8_t>((value & 3) << (6 - 2 * (i % 4)));
      }
    }
  }
  // The row pointer now stands just past the last row, on the two trailing bytes that ImageSize
  // counts.
  row[0] = row[1] = 0;
}

namespace {

// Palette index of pixel i of one image row in the mode's layout.
uint8_t ImageRowPixel(const uint8_t* row, int planeBytes, int i) {
  // The reverse of GetImage's packing: with w = 16 (planeBytes 2), pixel 9 of plane p is bit 0x40
  // of byte (3-p)*2+1.
  uint8_t value = 0;
  if (Kit.Mode.colours == 16) {
    for (int plane = 0; plane < 4; ++plane)
      if (row[(3 - plane) * planeBytes + i / 8] & (0x80 >> (i % 8))) value |= 1 << plane;
  } else {
    value = (row[i / 4] >> (6 - 2 * (i % 4))) & 3;
  }
  return value;
}

// Entries are found by the buffer's address alone; the content check follows in PreparedPixels.
const PreparedImage* FindPrepared(const uint8_t* image) {
  const auto found = Kit.Mode.prepared.find(image);
  return found == Kit.Mode.prepared.end() ? nullptr : &found->second;
}

// The unpacked rows of `image` when it was prepared and its header and first `rows` rows
// are still the bytes they were unpacked from; otherwise null.
const uint8_t* PreparedPixels(const uint8_t* image, int rows, int rowBytes) {
  // Only the header and the rows asked for are compared, so a put cut off at the bottom needs just
  // its drawn rows to match.
  const PreparedImage* entry = FindPrepared(image);
  if (!entry || std::memcmp(entry->bytes.data(), image, 4) != 0 ||
      std::memcmp(entry->bytes.data() + 4, image + 4, static_cast<size_t>(rows) * rowBytes) != 0)
    return nullptr;
  return entry->pixels.data();
}

}  // namespace

// An image too large for the screen is not stored; an older entry for the same address stays, but
// its saved header no longer matches, so it is never used.
void PrepareImage(const uint8_t* image) {
  if (!Kit.Mode.active || !image) return;
  int w = (image[0] | (image[1] << 8)) + 1;
  int h = (image[2] | (image[3] << 8)) + 1;
  // PutImage never draws an image wider than the screen, and one taller is cut anyway.
  if (w > Kit.Mode.width || h > Kit.Mode.height) return;
  const int rowBytes = ImageRowBytes(w), planeBytes = (w + 7) / 8;
  PreparedImage entry;
  // The saved copy covers the header and the h rows, not the two trailing bytes.
  entry.bytes.assign(image, image + 4 + static_cast<size_t>(h) * rowBytes);
  // One byte per pixel, row-major: a 16x16 tile unpacks to 256 bytes.
  entry.pixels.resize(static_cast<size_t>(w) * h);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      entry.pixels[static_cast<size_t>(j) * w + i] = ImageRowPixel(image + 4 + j * rowBytes, planeBytes, i);
  // Preparing the same address again replaces its entry.
  Kit.Mode.prepared[image] = std::move(entry);
}

// Compares all h rows, while PutImage near the bottom edge compares only the rows it draws.
bool ImagePrepared(const uint8_t* image) {
  if (!Kit.Mode.active || !image) return false;
  const int w = (image[0] | (image[1] << 8)) + 1, h = (image[2] | (image[3] << 8)) + 1;
  return PreparedPixels(image, h, ImageRowBytes(w)) != nullptr;
}

// Coordinates are relative to the viewport but the test is against the screen: on EGA a 16-wide
// image at absolute column 624 ends at 639 and is drawn, while at 625 it would end at 640 and
// nothing is drawn.
void PutImage(int x, int y, const uint8_t* image, int op) {
  if (!Kit.Mode.active || !image) return;
  int w = (image[0] | (image[1] << 8)) + 1;
  int h = (image[2] | (image[3] << 8)) + 1;
  long ax = static_cast<long>(Kit.Mode.view.x1) + x, ay = static_cast<long>(Kit.Mode.view.y1) + y;
  // Tested against the screen, not the viewport (the fill relies on the right edge).
  if (ax < 0 || ay < 0 || ax + w - 1 > Kit.Mode.width - 1) return;
  // An image starting at row 340 of the 350-line screen with h = 16 draws 350 - 340 = 10 rows.
  int rows = static_cast<int>(std::min<long>(h, Kit.Mode.height - ay));
  if (rows <= 0) return;
  int rowBytes = ImageRowBytes(w);
  int planeBytes = (w + 7) / 8;
  uint8_t* const top = &Kit.Mode.pages[Kit.Mode.activePage][static_cast<size_t>(ay) * Kit.Mode.width + ax];
  // Only copy mode uses the prepared rows; xor, and any other op, takes the unpacking loop below.
  if (op == CopyPut) {
    if (const uint8_t* pixels = PreparedPixels(image, rows, rowBytes)) {
      // A tile's row is one fixed-size move; other widths take the general copy.
      if (w == 16) {
        for (int j = 0; j < rows; ++j)
          std::memcpy(top + static_cast<size_t>(j) * Kit.Mode.width, pixels + 16 * j, 16);
      } else {
        for (int j = 0; j < rows; ++j)
          std::memcpy(top + static_cast<size_t>(j) * Kit.Mode.width, pixels + static_cast<size_t>(j) * w,
                      static_cast<size_t>(w));
      }
      return;
    }
  }
  // Any op other than XorPut stores the pixel as it is, like copy mode.
  const uint8_t* row = image + 4;
  for (int j = 0; j < rows; ++j, row += rowBytes) {
    uint8_t* dest = top + static_cast<size_t>(j) * Kit.Mode.width;
    for (int i = 0; i < w; ++i) {
      const uint8_t value = ImageRowPixel(row, planeBytes, i);
      dest[i] = op == XorPut ? static_cast<uint8_t>(dest[i] ^ value) : value;
    }
  }
}

// Unlike SetColor, the colour is masked, not clamped: 5 on CGA draws colour 1, where SetColor(5)
// would give 3.
void PutPixel(int x, int y, int colour) {
  if (!Kit.Mode.active) return;
  long ax = static_cast<long>(Kit.Mode.view.x1) + x, ay = static_cast<long>(Kit.Mode.view.y1) + y;
  ClipRect clip = DrawingClip();
  if (ax < clip.x1 || ax > clip.x2 || ay < clip.y1 || ay > clip.y2) return;
  PlotAbsolute(static_cast<int>(ax), static_cast<int>(ay), colour & (Kit.Mode.colours - 1), clip);
}

// Not clipped to the viewport: any point on the screen can be read, and points off it read 0.
int GetPixel(int x, int y) {
  if (!Kit.Mode.active) return 0;
  return PixelAt(static_cast<long>(Kit.Mode.view.x1) + x, static_cast<long>(Kit.Mode.view.y1) + y);
}

void SetColor(int colour) {
  if (Kit.Mode.active) Kit.Mode.colour = ClampColour(colour);
}
int GetColor() { return Kit.Mode.colour; }

// The pattern is ignored, so every bar is solid.
void SetFillStyle(int /*pattern*/, int colour) {
  if (Kit.Mode.active) Kit.Mode.fillColour = ClampColour(colour);
}

// Corners may come in either order; the bar is cut to the screen, and to the viewport when
// clipping is on, and an empty intersection draws nothing.
void Bar(int x1, int y1, int x2, int y2) {
  if (!Kit.Mode.active) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  ClipRect clip = DrawingClip();
  long ax1 = std::max<long>(static_cast<long>(Kit.Mode.view.x1) + x1, clip.x1);
  long ax2 = std::min<long>(static_cast<long>(Kit.Mode.view.x1) + x2, clip.x2);
  long ay1 = std::max<long>(static_cast<long>(Kit.Mode.view.y1) + y1, clip.y1);
  long ay2 = std::min<long>(static_cast<long>(Kit.Mode.view.y1) + y2, clip.y2);
  for (long y = ay1; y <= ay2; ++y)
    for (long x = ax1; x <= ax2; ++x)
      Kit.Mode.pages[Kit.Mode.activePage][static_cast<size_t>(y) * Kit.Mode.width + x] =
          static_cast<uint8_t>(Kit.Mode.fillColour);
}

// Draws in the drawing colour; the current position is neither used nor moved.
void Line(int x1, int y1, int x2, int y2) {
  if (!Kit.Mode.active) return;
  long ox = Kit.Mode.view.x1, oy = Kit.Mode.view.y1;
  LineAbsolute(ox + x1, oy + y1, ox + x2, oy + y2, Kit.Mode.colour, DrawingClip());
}

// Four lines sharing their corner pixels, which are drawn twice.
void Rectangle(int x1, int y1, int x2, int y2) {
  Line(x1, y1, x2, y1);
  Line(x2, y1, x2, y2);
  Line(x2, y2, x1, y2);
  Line(x1, y2, x1, y1);
}

// Recorded even outside graphics mode; none of the drawing functions here reads it.
void MoveTo(int x, int y) {
  Kit.Mode.cpX = x;
  Kit.Mode.cpY = y;
}
int GetX() { return Kit.Mode.cpX; }
int GetY() { return Kit.Mode.cpY; }

// Only the active page is cleared; the viewport's clip flag is kept.
void ClearDevice() {
  if (!Kit.Mode.active) return;
  std::fill(Kit.Mode.pages[Kit.Mode.activePage].begin(), Kit.Mode.pages[Kit.Mode.activePage].end(), 0);
  Kit.Mode.view = {0, 0, Kit.Mode.width - 1, Kit.Mode.height - 1, Kit.Mode.view.clip};
  Kit.Mode.cpX = Kit.Mode.cpY = 0;
}

namespace {
// A page number the mode has; any other is refused with grError and changes nothing.
bool IsPageOfMode(int page) {
  // CGA has page 0 only; EGA has pages 0 and 1.
  if (page >= 0 && page < PageCount()) return true;
  Kit.LastResult = grError;
  return false;
}
}  // namespace

// Later drawing goes to the page chosen here, which may differ from the visual page.
void SetActivePage(int page) {
  if (Kit.Mode.active && IsPageOfMode(page)) Kit.Mode.activePage = page;
}

void SetVisualPage(int page) {
  if (Kit.Mode.active && IsPageOfMode(page)) Kit.Mode.visualPage = page;
}

int GetActivePage() { return Kit.Mode.activePage; }
int GetVisualPage() { return Kit.Mode.visualPage; }

// An index outside 0..15 is ignored; the observer hears of the change only after the register is
// stored.
void SetPalette(int index, int colour) {
  if (!Kit.Mode.active || index < 0 || index > 15) return;
  // Only the low byte counts: 200 is -56 as a signed byte and is ignored, while 263 has low byte 7
  // and stores 7.
  if (static_cast<int8_t>(static_cast<uint8_t>(colour & 0xFF)) < 0) return;
  Kit.Mode.palette[index] = static_cast<uint8_t>(colour & 63);
  if (Kit.Observer.PaletteSet) Kit.Observer.PaletteSet(index, Kit.Mode.palette[index]);
}

// Any index outside 0..15 reads as 0, with or without graphics mode.
int GetPaletteRegister(int index) { return (index < 0 || index > 15) ? 0 : Kit.Mode.palette[index]; }

int ScreenWidth() { return Kit.Mode.width; }
int ScreenHeight() { return Kit.Mode.height; }
int ScreenColours() { return Kit.Mode.colours; }
int PageCount() { return static_cast<int>(Kit.Mode.pages.size()); }

// A page the mode lacks, such as page 1 on CGA, gives null.
uint8_t* PagePixels(int page) {
  if (page < 0 || page >= PageCount()) return nullptr;
  return Kit.Mode.pages[page].data();
}

// Each channel adds 0xAA for its primary bit and 0x55 for its secondary one: value 9 sets bits 0
// and 3, both blue, giving 0x0000FF.
uint32_t EgaRegisterRGB(int value) {
  auto channel = [value](int low, int high) {
    return ((value >> low) & 1) * 0xAAu + ((value >> high) & 1) * 0x55u;
  };
  return channel(2, 5) << 16 | channel(1, 4) << 8 | channel(0, 3);
}

// The index is masked, so 17 reads entry 1 on EGA and entry 1 on CGA.
uint32_t IndexColourRGB(int index) {
  if (Kit.Mode.colours == 4) return CgaPalette0RGB[index & 3];
  return EgaRegisterRGB(Kit.Mode.palette[index & 15]);
}

// Ignores the viewport and clipping. With width 640, moving columns 0..639 by dx = -8 narrows the
// source to columns 8..639, which land on 0..631.
void MoveScreenBlock(int x1, int y1, int x2, int y2, int dx, int dy) {
  if (!Kit.Mode.active) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // Only the part whose source and destination both lie on the screen moves.
  long sx1 = std::max<long>({x1, 0L, -static_cast<long>(dx)});
  long sy1 = std::max<long>({y1, 0L, -static_cast<long>(dy)});
  long sx2 = std::min<long>({x2, Kit.Mode.width - 1L, Kit.Mode.width - 1L - dx});
  long sy2 = std::min<long>({y2, Kit.Mode.height - 1L, Kit.Mode.height - 1L - dy});
  if (sx1 > sx2 || sy1 > sy2) return;
  uint8_t* page = Kit.Mode.pages[Kit.Mode.activePage].data();
  size_t bytes = static_cast<size_t>(sx2 - sx1 + 1);
  auto copyRow = [&](long y) {
    std::memmove(page + (y + dy) * Kit.Mode.width + sx1 + dx, page + y * Kit.Mode.width + sx1, bytes);
  };
  // Moving down copies from the bottom row upwards so no source row is overwritten before it is
  // copied; memmove covers overlap within a row.
  if (dy > 0) {
    for (long y = sy2; y >= sy1; --y) copyRow(y);
  } else {
    for (long y = sy1; y <= sy2; ++y) copyRow(y);
  }
}

// Replaces the whole observer; a callback left empty is skipped wherever it is used.
void SetGraphObserver(const GraphObserver& observer) { Kit.Observer = observer; }

// Closes first so that the old observer still hears Closing and Closed before the record is
// cleared.
void ResetGraphKit() {
  CloseGraph();
  Kit = KitState{};
}
const GraphObserver& CurrentGraphObserver() { return Kit.Observer; }
