// The per-edition constants. Shared code reads the selected profile by field name;
// editions/*/Profile.cpp hold the two records and main() selects one.
#pragma once
#include <cstdint>
#include <span>
#include <string>

struct CellPoint { int16_t x, y; };
struct PixelPoint { int x, y; };
struct PopupRect { int x1, y1, x2, y2, fill; };

struct HelpLine { PixelPoint at; int colour; const char* text; };
struct ColouredPoint { int colour; PixelPoint at; };
struct StatusItem { const char* text; int column; int colour; };

struct EditionProfile {
  // Identity
  const char* ProgramName;   // "tarnview-cga"
  const char* WindowTitle;   // "CGA Tarnview"
  const char* BannerName;    // "CGA Tarnview v1.0"
  bool IsEga;                // EGA-only routines: one-step scroll, page 1 gallery, palette

  // Screen
  int GraphDriver, GraphMode;
  int ScreenWidth, ScreenHeight, Colours, Pages;
  int TextCellHeight;        // 8 or 14
  int TextColumns;           // 40 or 80

  // Viewport and cursor
  int ViewportColumns, ViewportRows;
  int MaxViewX, MaxViewY;
  CellPoint CentreOrigin;
  CellPoint JumpTopRight, JumpBottomLeft, JumpBottomRight;
  int CursorColour;
  int ReadoutColumn;
  int EditTextColour;
  bool AdvanceDiagonals;     // typed tiles advance in all eight directions

  // Working text style
  int WorkingFont, WorkingSize;

  // Data files
  const char* TilePictureFile;  // "cgamap.pic" / "map.pic"
  const char* TileBaseName;     // "cgamap" / "map"
  const char* PaletteFile;      // nullptr on CGA
  unsigned TileImageBytes;      // 70 / 134

  // Status row
  bool HasNameField;
  int NameFieldColumn;       // 39
  int NameFieldColour;       // 6

  // Popups (rectangle and fill) and prompt geometry
  PopupRect QuitPopup;
  int QuitFrameColour;       // EGA: drawing colour set before opening; CGA: ignored
  int QuitPromptColour;
  PixelPoint QuitPromptAt;
  PopupRect CommandPopup;    // Esc C, F, R, S
  PopupRect DescriptionPopup;
  int CommandColour;         // CGA 0 (after opening), EGA 1 (before opening)
  PixelPoint FileNamePromptAt;
  int FileNameLimit;         // 12 / 14
  PixelPoint IoErrorAt;      // (10, 38)
  PixelPoint ClearPromptAt;
  const char* DescriptionPrompt;
  PixelPoint DescriptionPromptAt;
  PixelPoint DescriptionFieldAt;
  int DescriptionLimit;      // 20 / 14
  PixelPoint FillPromptAt;

  // --- Display: title screen, status row, whole-map view, help and gallery ---
  int TitleSize;                               // Triplex size of the title: 6 / 8
  std::span<const ColouredPoint> TitleDraws;   // every draw of the title, shadows first
  std::span<const ColouredPoint> SubtitleDraws;
  ColouredPoint Credit;                        // left end of the credit line's baseline
  std::span<const StatusItem> StatusItems;     // start-up status row, in writing order
  std::span<const StatusItem> GalleryStatusItems;  // rewritten after the full-screen gallery
  PopupRect WholeMapPopup;
  int WholeMapFrameColour;                     // set before the popup opens; -1: left as is
  PixelPoint WholeMapOrigin;                   // top-left pixel of map cell (0,0)
  HelpLine WholeMapText;
  PopupRect HelpPopup;
  int HelpFrameColour;                         // set before the popup opens; -1: left as is
  std::span<const HelpLine> HelpLines;         // title, command lines, closing line
  int GalleryPerRow;
  PixelPoint GalleryImageOrigin, GalleryImageStep;
  PixelPoint GalleryLabelOrigin;               // label point of entry 0; same step as images
  int GalleryLabelColour;
  HelpLine GalleryHint;
};

// The profile of the running edition (set once by main, or by tests).
const EditionProfile& Profile();
void SelectEdition(const EditionProfile& profile);

extern const EditionProfile CgaProfile;
extern const EditionProfile EgaProfile;
