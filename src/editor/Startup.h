// The data files the editor cannot start without. Only start-up decides that a problem
// with them ends the program; the readers below it return what they found.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Reads a data file. When it cannot be read, leaves graphics mode, writes
// "ERROR: <name> not found in current directory." and an empty line, and ends the
// program with exit code 0.
std::vector<uint8_t> ReadStartupFile(const std::string& name);
// Fills KeyTable from map.trn (run-time error 106 for a bad number).
void LoadKeyTable();
// Fills the tile slots from the edition's picture file (run-time error 100 after the
// complete records when one is incomplete); CGA then takes its working text style.
void LoadTilePictures();
// EGA: waves.pal into the palette registers and the cycle table (106 for a bad number).
void LoadPaletteFile();
