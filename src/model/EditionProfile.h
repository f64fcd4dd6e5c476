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
struct LinkedFont { int font; const char* name; };

// How a popup is framed and how the screen under it comes back.
enum class PopupStyle {
  // Opened on the whole screen; the frame stands 3 pixels in from the sides and 2 from top
  // and bottom, in the drawing colour; the screen is restored through a clipping view port.
  InsetFrameInDrawingColour,
  // The frame stands 1 pixel in, one colour below the fill; restored without clipping.
  BorderBelowFill,
};

struct EditionProfile {
  // Identity
  const char* ProgramName;   // the name in usage and error messages
  const char* WindowTitle;
  const char* BannerName;    // first words of the start-up banner on the text screen
  bool IsEga;                // names the edition (tests, tile sheets); behaviour reads the fields below

  // Screen
  int GraphDriver, GraphMode;
  const char* LinkedDriverName;          // named in the report when its registration fails
  std::span<const LinkedFont> LinkedFonts;  // registered after the driver, in this order
  int ScreenWidth, ScreenHeight, Colours, Pages;
  int TextCellHeight;        // pixel rows of a console text cell
  int TextColumns;           // console columns; nothing is written past the last

  // Viewport and cursor
  int ViewportColumns, ViewportRows;
  int MaxViewX, MaxViewY;
  CellPoint CentreOrigin;
  CellPoint JumpTopRight, JumpBottomLeft, JumpBottomRight;
  int CursorColour;
  int ReadoutColumn;
  int EditTextColour;
  bool AdvanceDiagonals;     // typed tiles advance in all eight directions
  bool TypedTileTakesBoxOffFirst;  // else the tile's image simply covers the box
  bool HasOneStepScroll;     // a scroll without a count moves the picture a cell, not redraws it
  const char* CountPrefix;   // written before the first digit of a repeat count
  bool CountRewritesReadout; // the readout replaces the count once the counted key has run

  // Working text style
  int WorkingFont, WorkingSize;

  // Data files
  const char* TilePictureFile;
  const char* TileBaseName;     // the picture file's name without ".pic"; tile sheets are named after it
  const char* PaletteFile;      // nullptr: fixed colours, no palette registers to load or cycle
  unsigned TileImageBytes;      // one 16x16 image in the kit's layout for this mode

  // Status row
  bool HasNameField;
  int NameFieldColumn;
  int NameFieldColour;

  // Popups (rectangle and fill) and prompt geometry
  PopupStyle Popups;
  PopupRect QuitPopup;
  int QuitFrameColour;       // drawing colour set before opening; a border below the fill ignores it
  int QuitPromptColour;
  PixelPoint QuitPromptAt;
  PopupRect CommandPopup;    // Esc C, F, R, S
  PopupRect DescriptionPopup;
  int CommandColour;         // frame (where it takes the drawing colour) and prompt
  PixelPoint FileNamePromptAt;
  int FileNameLimit;         // characters the file-name field takes
  PixelPoint IoErrorAt;      // where a failed read or save is reported in its popup
  PixelPoint ClearPromptAt;
  const char* DescriptionPrompt;
  PixelPoint DescriptionPromptAt;
  PixelPoint DescriptionFieldAt;
  int DescriptionLimit;      // characters the description field takes
  PixelPoint FillPromptAt;

  // Text field
  bool FieldEscErasesCursor;    // else Esc leaves the field's cursor line standing
  bool FieldArrowGivesWord;     // an arrow key ends the field with "North", "West", ...
  int FieldEraseHeight;         // pixels above the baseline that Backspace clears

  // --- Display: title screen, status row, whole-map view, help and gallery ---
  int TitleSize;                               // Triplex size of the title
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
  bool HelpTakesScanCodeBeforeClosing;         // else the popup closes before the scan code goes
  bool GalleryOnPage1;                         // drawn once on page 1 and shown by flipping; else full screen
  bool PrintableMapOnPage1;                    // dots on page 1; else a checker in a whole-screen popup
  int GalleryPerRow;
  PixelPoint GalleryImageOrigin, GalleryImageStep;
  PixelPoint GalleryLabelOrigin;               // label point of entry 0; same step as images
  int GalleryLabelColour;
  HelpLine GalleryHint;
  // The selection's outline takes the one colour of the edition that stands out most from
  // the pixels under it (four colours leave an inverted pixel too close to its own on
  // some tiles: red on grass); else each pixel of it is inverted.
  bool OutlineInStandOutColour;
};

// The profile of the running edition (set once by main, or by tests).
const EditionProfile& Profile();
void SelectEdition(const EditionProfile& profile);

extern const EditionProfile CgaProfile;
extern const EditionProfile EgaProfile;
