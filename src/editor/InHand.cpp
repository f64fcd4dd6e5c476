// The tile in hand, in the window's title. The title is the one place of the window that
// every size of it shows (a window of the picture's shape has no letterbox) and that no
// screen of the editor owns, so saying it there changes no picture.
#include "editor/InHand.h"

#include "editor/Session.h"
#include "editor/Selection.h"
#include "model/TileNames.h"
#include "formats/CodePage.h"

namespace {

constexpr TileNumber FirstMarker = 92, LastMarker = 117;
constexpr const char* MarkerLetters = "QWERTYUIOPASDFGHJKLZXCVBNM";

// The key that types `tile`: its first character in the key table (the map file's own
// character, as Esc V lists it), Alt and the letter for a marker; "" for none.
std::string KeyOf(TileNumber tile) {
  if (tile >= FirstMarker && tile <= LastMarker) return std::string("Alt+") + MarkerLetters[tile - FirstMarker];
  for (int c = 33; c < 256; ++c)
    if (KeyTable[c] == tile) return Cp437ToUtf8(std::string(1, static_cast<char>(c)));
  // The space types a tile too, but "( )" says nothing; it is named as the key.
  if (KeyTable[32] == tile) return "Space";
  return "";
}

}  // namespace

std::string InHandText(const InHandRecord& hand) {
  std::string parts;
  if (!hand.Painting.empty()) parts = "painting: " + hand.Painting;
  if (hand.StampWidth > 0 && hand.StampHeight > 0) {
    if (!parts.empty()) parts += "; ";
    parts += "stamp " + std::to_string(hand.StampWidth) + "x" + std::to_string(hand.StampHeight);
  }
  return parts.empty() ? "" : " - " + parts;
}

std::string TileInWords(TileNumber tile) {
  const char* name = TileName(tile);
  std::string words = name ? name : "tile " + std::to_string(tile);
  const std::string key = KeyOf(tile);
  if (!key.empty()) words += " (" + key + ")";
  return words;
}

InHandRecord CurrentInHand() {
  InHandRecord hand;
  if (EditorSession.Selection.Picked != 0 && EditorSession.Selection.Picked == EditorState.LastPlacedTile)
    hand.Painting = TileInWords(EditorSession.Selection.Picked);
  // The brush in hand paints in place of any tile: typing and the drag both take it.
  if (EditorSession.Brush.InHand) hand.Painting = EditorSession.Brush.Name + " (shore brush)";
  hand.StampWidth = EditorSession.Selection.Clip.Width, hand.StampHeight = EditorSession.Selection.Clip.Height;
  return hand;
}
