// Start-up's data files: read, hand to the model's readers, and end the program when one
// is missing or malformed.
#include "editor/Startup.h"

#include <sys/stat.h>

#include <optional>

#include "display/Palette.h"
#include "platform/kit/Graph.h"
#include "platform/kit/GraphText.h"
#include "model/EditionProfile.h"
#include "model/EditorState.h"
#include "model/StartupFaults.h"
#include "formats/KeyTable.h"
#include "formats/PaletteFile.h"
#include "platform/io/FileIo.h"
#include "model/TilePictures.h"
#include "platform/kit/ConsoleText.h"
#include "platform/io/DataFiles.h"
#include "platform/runtime/Dos.h"

std::vector<std::string> StartupDataFiles(const EditionProfile& profile) {
  std::vector<std::string> files{"map.trn", std::string(profile.TileBaseName) + ".pic"};
  if (profile.PaletteFile) files.emplace_back(profile.PaletteFile);
  return files;
}

std::vector<std::string> MissingDataFileReport(const std::string& first, const std::vector<std::string>& others,
                                               const std::string& searched, const std::string& whatIsWrong) {
  // The first line of a missing file never changes: scripts and launchers look for it
  // word for word. A file that is there but cannot serve says what is wrong with it.
  std::vector<std::string> lines{whatIsWrong.empty() ? "ERROR: " + first + " not found in current directory."
                                                     : "ERROR: " + whatIsWrong};
  for (const std::string& name : others) lines.push_back("ERROR: " + name + " not found either.");
  lines.push_back("Looked in: " + searched + ".");
  return lines;
}

std::vector<uint8_t> ReadStartupFile(const std::string& name) {
  const std::string path = FindDataFile(name);
  std::optional<std::vector<uint8_t>> bytes;
  std::string whatIsWrong;
  if (!path.empty()) bytes = ReadWholeFile(path, DataFileCap, &whatIsWrong);
  if (path.empty()) {
    // Not found as a file to read: a folder (or an unreadable file) of that name says why.
    for (const std::string& folder : DataSearchFolders()) {
      const std::string candidate = DataFilePath(folder, name);
      struct stat info;
      if (stat(candidate.c_str(), &info) != 0) continue;
      whatIsWrong = S_ISREG(info.st_mode) ? candidate + ": not readable by this user"
                                          : candidate + ": " + NotAFileReason(info.st_mode);
      break;
    }
  }
  if (!bytes) {
    // Every missing file at once, so that one run tells the user all there is to fix.
    std::vector<std::string> others;
    for (const std::string& other : StartupDataFiles(Profile()))
      if (other != name && FindDataFile(other).empty()) others.push_back(other);
    CloseGraph();
    for (const std::string& line : MissingDataFileReport(name, others, DescribeDataSearch(), whatIsWrong))
      WriteLine(line);
    WriteLine();
    Halt(MissingDataFileExitCode);
  }
  return std::move(*bytes);
}

void LoadKeyTable() {
  if (const ReadResult read = ParseKeyTable(ReadStartupFile("map.trn"), KeyTable); !read)
    RunError(StartupRunError(read.Fault), "map.trn", read.Line);
}

void LoadTilePictures() {
  const EditionProfile& profile = Profile();
  const std::string name = std::string(profile.TileBaseName) + ".pic";
  if (const ReadResult read = FillTileSlots(ReadStartupFile(name), profile.TileImageBytes); !read)
    RunError(StartupRunError(read.Fault), name, read.Line);
  // Without a gallery page, whose drawing leaves the working style behind, it is set here.
  if (!profile.GalleryOnPage1) SetTextStyle(profile.WorkingFont, HorizDir, profile.WorkingSize);
}

void LoadPaletteFile() {
  const std::string name = Profile().PaletteFile ? Profile().PaletteFile : "waves.pal";
  std::vector<uint8_t> numbers;
  const ReadResult read = ParsePaletteFile(ReadStartupFile(name), numbers);
  ApplyPaletteNumbers(numbers);
  if (!read) RunError(StartupRunError(read.Fault), name, read.Line);
}
