// The data files the editor cannot start without. Only start-up decides that a problem
// with them ends the program; the readers below it return what they found.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "formats/ReadResult.h"
#include "model/EditionProfile.h"

// The data files of an edition in the order start-up reads them.
std::vector<std::string> StartupDataFiles(const EditionProfile& profile);
// What is written when data file `first` cannot be found and `others` are missing too:
// the fixed line that scripts look for about `first` (or, when `whatIsWrong` tells of a file of
// that name that cannot serve, "ERROR: " and that), one line for each of `others`, and
// where the files were looked for (`searched`).
std::vector<std::string> MissingDataFileReport(const std::string& first, const std::vector<std::string>& others,
                                               const std::string& searched, const std::string& whatIsWrong = "");
// A script or a launcher must be able to tell this from a normal quit.
constexpr int MissingDataFileExitCode = 4;
// Reads a data file from the first place of the data search order (platform/io/DataFiles.h)
// that has it. When it is nowhere, leaves graphics mode, writes MissingDataFileReport for
// it and the edition's other missing data files and an empty line, and ends the program
// with MissingDataFileExitCode.
std::vector<uint8_t> ReadStartupFile(const std::string& name);
// Fills KeyTable from map.trn (run-time error 106 for a bad number).
void LoadKeyTable();
// Fills the tile slots from the edition's picture file (run-time error 100 after the
// complete records when one is incomplete); CGA then takes its working text style.
void LoadTilePictures();
// EGA: waves.pal into the palette registers and the cycle table (106 for a bad number).
void LoadPaletteFile();
