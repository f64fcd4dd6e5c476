// The graphics kit: a software model of the DOS graphics kit the editor draws with.
// Pages hold one byte per pixel (a palette index). The kit's state is one record of the
// process (GraphState.h), because the editor draws through free functions that name no
// screen; nothing here knows about windows, SDL or PNG.
#pragma once
#include <cstdint>
#include <string>

#include "platform/kit/GraphTypes.h"  // the result codes, ViewPortType, GraphObserver

// Drivers and modes the editor asks for.
constexpr int CGA = 1;
constexpr int CGAC2 = 2;  // 320x200, 4 colours, palette 0 low intensity
constexpr int EGA = 3;
constexpr int EGAHi = 1;  // 640x350, 16 colours, pages 0 and 1

// Fill pattern for SetFillStyle, and the two ways PutImage puts.
constexpr int SolidFill = 1;
constexpr int CopyPut = 0, XorPut = 1;

// Registration of the linked driver and fonts: returns the driver or font number,
// negative on failure (the run-time test of the caller reports it).
int RegisterBGIdriver(int driver);
int RegisterBGIfont(int font);

// Enters graphics mode: allocates the pages, clears them to colour 0, resets viewport,
// colour (largest colour), fill, text style (font 0, size 1, left/top), palette and the
// current position, then opens the display through the active backend. On failure sets
// GraphResult (for example grNotDetected when no display can be opened) and stays in
// text mode. The backend's own error text is returned by GraphErrorMsg for that code.
void InitGraph(int& driver, int& mode, const std::string& path);
// Returns the result of the last operation and clears it.
int GraphResult();
std::string GraphErrorMsg(int code);
// Leaves graphics mode; a no-op when graphics mode is not active.
void CloseGraph();
bool GraphActive();

int GetMaxX();
int GetMaxY();
int GetMaxColor();

// Drawing area; coordinates of later calls are relative to (x1, y1); with clip on,
// nothing is drawn outside it.
void SetViewPort(int x1, int y1, int x2, int y2, bool clip);
ViewPortType GetViewSettings();

// Images: two little-endian 16-bit words (width-1, height-1), the rows top to bottom,
// then two unused bytes. EGA rows: ceil(w/8) bytes of plane 3, then 2, 1, 0, bit 7
// leftmost. CGA rows: ceil(w/4) bytes, 2 bits a pixel, leftmost in bits 7-6.
unsigned ImageSize(int x1, int y1, int x2, int y2);
void GetImage(int x1, int y1, int x2, int y2, uint8_t* image);
// Tests the image against the screen, not the viewport: draws nothing when it would
// begin left of column 0 or above row 0, or end beyond the last column; an image that
// runs past the bottom row is cut off there. op 0 copies, 1 xors.
void PutImage(int x, int y, const uint8_t* image, int op);
// An addition of ours: unpacks the image in `image` once, so that PutImage in copy mode
// copies its rows as they stand instead of unpacking bit planes on every put. Meant for
// images put over and over that do not change, such as the tiles. PutImage uses the
// unpacked rows only while the buffer still holds the bytes they were made from, so a
// buffer changed or reused later is simply put the ordinary way; the screen test and the
// pixels are the same on both ways. Preparing the same buffer again replaces its entry;
// entering or leaving graphics mode forgets them all.
void PrepareImage(const uint8_t* image);
// Whether PutImage in copy mode would copy the prepared rows of `image` (whole image).
bool ImagePrepared(const uint8_t* image);

void PutPixel(int x, int y, int colour);
int GetPixel(int x, int y);

// A colour above the mode's largest is taken as the largest (so -1 on CGA gives 3).
void SetColor(int colour);
int GetColor();
void SetFillStyle(int pattern, int colour);
void Bar(int x1, int y1, int x2, int y2);
void Rectangle(int x1, int y1, int x2, int y2);
void Line(int x1, int y1, int x2, int y2);

void MoveTo(int x, int y);
int GetX();
int GetY();

// Clears the active page to colour 0 and resets the viewport to the whole screen.
void ClearDevice();
void SetActivePage(int page);
void SetVisualPage(int page);
int GetActivePage();
int GetVisualPage();

// Sets one EGA palette register to a 6-bit value; the colour is taken as a signed
// 8-bit value and a negative one leaves the register unchanged.
void SetPalette(int index, int colour);
int GetPaletteRegister(int index);

// --- Additions of ours: for the backends, screenshots and the one-step scroll ---
int ScreenWidth();
int ScreenHeight();
int ScreenColours();
int PageCount();
// One byte per pixel, row-major, ScreenWidth() bytes a row.
uint8_t* PagePixels(int page);
// RGB (0xRRGGBB) of what palette index i shows now (EGA: its register; CGA: palette 0).
uint32_t IndexColourRGB(int index);
// 6-bit EGA register value to 0xRRGGBB.
uint32_t EgaRegisterRGB(int value);
// What the adapters show before a program sets any colour: the EGA palette registers at
// power-on, and the CGA colours of palette 0 (colour 0 black) as 0xRRGGBB.
extern const uint8_t PowerOnEgaRegisters[16];
extern const uint32_t CgaPalette0RGB[4];
// Moves the rectangle (x1,y1)-(x2,y2) of the active page by (dx, dy) in one block
// transfer, overlap-safe, in absolute screen coordinates; pixels of the source that the
// destination does not cover keep their old values.
void MoveScreenBlock(int x1, int y1, int x2, int y2, int dx, int dy);
void SetGraphObserver(const GraphObserver& observer);
const GraphObserver& CurrentGraphObserver();
// Puts the whole kit back as the program starts: graphics mode closed (through the
// observer), no observer, GraphResult grOk, the console's cursor at 1,1 in light grey.
void ResetGraphKit();
