// The edited map (the editor's grid, description and sizes) read from and written to a
// .map file.
#include "model/EditedMap.h"

#include <cstring>
#include <optional>

#include "model/EditorState.h"
#include "platform/io/FileIo.h"

// The short form drops the reason and returns false in the same cases as the form that reports it.
bool ReadMapFile(const std::string& path) {
  std::string error;
  return ReadMapFile(path, error);
}

bool ReadMapFile(const std::string& path, std::string& error) {
  std::optional<std::vector<uint8_t>> bytes = ReadWholeFile(path, DataFileCap, &error);
  if (!bytes) return false;
  MapFileContent content;
  if (const ReadResult read = ParseMapFile(*bytes, KeyTable, content); !read) {
    error = path + " line " + std::to_string(read.Line) + ": not a number (width or height), not a map file";
    return false;
  }
  // Global state changes only after a successful parse, so a file that cannot be read or parsed
  // leaves the edited map as it was.
  EditorState.MapDescription = content.Description;
  EditorState.MapWidth = content.Width;
  EditorState.MapHeight = content.Height;
  // This copies directly because Cells and MapGrid are both [MapColumns][MapRows].
  std::memcpy(MapGrid, content.Cells, sizeof MapGrid);
  return true;
}

std::vector<uint8_t> FormatEditedMap(int& blankCells) {
  MapFileContent content;
  content.Description = EditorState.MapDescription;
  content.Width = EditorState.MapWidth;
  content.Height = EditorState.MapHeight;
  std::memcpy(content.Cells, MapGrid, sizeof MapGrid);
  return FormatMapFile(content, KeyTable, blankCells);
}

bool WriteMapFile(const std::string& path, int& blankCells) {
  std::string error;
  return WriteMapFile(path, blankCells, error);
}

bool WriteMapFile(const std::string& path, int& blankCells, std::string& error, bool keepBackup,
                  std::string* backupError) {
  SafeWriteOptions options;
  options.KeepBackup = keepBackup;
  SafeWriteResult result;
  // The arguments are evaluated before the call, so blankCells is set even when the save itself
  // fails.
  const bool saved = SaveFileAtomically(path, FormatEditedMap(blankCells), error, options, &result);
  // The backup message is passed on whether or not the save succeeded.
  if (backupError) *backupError = result.BackupError;
  return saved;
}
