// Small helpers shared by the tarnmap command files.
#pragma once
#include <string>

#include "model/EditionProfile.h"
#include "tilesheet/TileSheet.h"

// dir/name, or name alone for the current directory.
tilesheet::Edition SheetEdition(const EditionProfile& profile);
