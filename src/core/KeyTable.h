#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/EditorState.h"

// Fills KeyTable from map.trn in the current directory; ends the program on failure
// (message and exit 0 when missing, run-time error 106 for a bad number).
void LoadKeyTable();
// Pure form used by LoadKeyTable, tarnmap and the fuzzer: parses map.trn bytes into
// table (entries 32..255). Returns false and sets errorLine on a malformed number.
bool ParseKeyTable(const std::vector<uint8_t>& bytes, TileNumber table[256], int& errorLine);
// Builds CharForTile from KeyTable (ascending codes 32..255; later codes win).
void BuildCharForTile();
void BuildCharForTile(const TileNumber table[256], uint8_t out[256]);
