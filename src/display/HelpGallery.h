// Help and the galleries of tiles.
#pragma once
#include <cstdint>

void ShowHelp();
void ShowGallery();
// Draws the EGA gallery on page 1, where ShowGallery shows it.
void DrawGallery();
// Ctrl+G: the marker tiles of Alt with a letter, laid out as the letter keys, each labelled
// with its letter; dismissed by a key, the editing screen then as it was.
void ShowMarkerGallery();
// The tile picked by a click in the gallery or the marker gallery last shown (window
// only), and forgets it; 0 when a key dismissed it.
uint8_t TakeGalleryPick();
