// `tarnmap check`: the rules the editor's data files keep.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tarnmap/LakeData.h"

// Problems of one data file (kind by extension: .map, .trn, .pic, .pal), each as
// "file:line: message"; for a tile picture file the line is the tile's record number.
// `keys` (may be null) is the key table the characters of .map files are checked against.
std::vector<std::string> CheckFile(const std::string& path, const LakeData* keys);
// Why the bytes of a .map file are no lake by the rules of check, as "LINE: message";
// "" for a lake. A lake has the numbers 75 and 30 on lines 2 and 3 and all 30 rows after
// them. Tools that replace or reinterpret a file (the merge driver, the text form, the
// thumbnailer) touch only lakes: a linker map or a JavaScript source map is a .map too.
std::string NotALakeBecause(const std::vector<uint8_t>& bytes);
