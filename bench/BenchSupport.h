// Set-up shared by the benchmark programs: a headless session of one edition with tile
// images (the built tile picture files, or synthetic ones when they are absent), a key
// table and a seeded random map on the screen.
#pragma once
#include "model/EditionProfile.h"

// Returns false when the built tile picture file was missing and synthetic images stand
// in (the figures are still comparable: every tile is a full 16x16 image).
bool StartBenchSession(const EditionProfile& profile, unsigned seed = 1);
void StopBenchSession();
