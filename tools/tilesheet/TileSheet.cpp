// The tile-sheet converter: a tile picture file to a PNG sheet file and back.
#include "tilesheet/TileSheet.h"

#include <optional>
#include <utility>

#include "platform/io/FileIo.h"
#include "platform/kit/Graph.h"
#include "platform/io/PngFile.h"

namespace tilesheet {

namespace {

// A tool's standard output carries nothing else, so "-" can name it.
constexpr SafeWriteOptions ToolOutput{.DashIsStdout = true, .KeepBackup = false};

}  // namespace

bool ReadIndexedPng(const std::string& path, IndexedImage& image, std::string& error) {
  IndexedPng png;
  if (!::ReadIndexedPng(path, png, error)) return false;
  image.width = png.Width;
  image.height = png.Height;
  image.pixels = std::move(png.Pixels);
  return true;
}

bool WriteIndexedPng(const std::string& path, const IndexedImage& image, Edition edition,
                     std::string& error) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * image.height) {
    error = "internal error: image buffer does not match its size";
    return false;
  }
  // The adapters' power-on colours, so a sheet opened in any paint program shows the
  // tiles the way the editor does before a palette file changes them.
  uint32_t palette[16];
  const int colours = MaxColour(edition) + 1;
  for (int i = 0; i < colours; ++i)
    palette[i] = edition == Edition::Ega ? EgaRegisterRGB(PowerOnEgaRegisters[i]) : CgaPalette0RGB[i];
  // The writer's reasons name the file already.
  return ::WriteIndexedPng(path, image.width, image.height, image.pixels.data(), palette, colours, error,
                           ToolOutput);
}

bool SheetToPic(const std::string& pngPath, Edition edition, std::vector<uint8_t>& pic,
                std::string& error) {
  IndexedImage sheet;
  if (!ReadIndexedPng(pngPath, sheet, error)) return false;
  if (!ImageToPic(sheet, edition, pic, error)) {
    error = pngPath + ": " + error;
    return false;
  }
  return true;
}

bool PicToSheet(const std::vector<uint8_t>& pic, Edition edition, const std::string& pngPath,
                std::string& error) {
  IndexedImage sheet;
  if (!PicToImage(pic, edition, sheet, error)) return false;
  return WriteIndexedPng(pngPath, sheet, edition, error);
}

bool ReadBinaryFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  std::optional<std::vector<uint8_t>> read = ReadWholeFile(path, DataFileCap, &error);
  if (!read) return false;
  bytes = std::move(*read);
  return true;
}

bool WriteBinaryFile(const std::string& path, const std::vector<uint8_t>& bytes,
                     std::string& error) {
  return SaveFileAtomically(path, bytes, error, ToolOutput);
}

}  // namespace tilesheet
