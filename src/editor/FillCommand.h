// Fill (Esc F): the fill of the model, asked for and drawn.
#pragma once
#include "model/EditorState.h"

void FillArea();
// The fill without its prompt: fills the map from a cell and draws every cell it reached.
void FillAndDraw(int sx, int sy, TileNumber fill);
