// Reading waves.pal by the shared text-file rules.
#include "formats/PaletteFile.h"

#include <optional>

#include "formats/TextFile.h"

ReadResult ParsePaletteFile(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& numbers) {
  numbers.clear();
  TextReader reader(bytes);
  for (int i = 0; i < 32; ++i) {
    // One number a line; the rest of its line is ignored and only its low byte matters.
    const std::optional<int32_t> number = reader.ReadNumber();
    if (!number) return reader.BadNumber();
    reader.SkipLine();
    numbers.push_back(static_cast<uint8_t>(static_cast<uint32_t>(*number) & 0xFF));
  }
  return {};
}
