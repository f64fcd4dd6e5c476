// waves.pal: the editor reads it at start-up with the text-file rules and sets a palette
// register for each colour at once. Any file must give 16 pairs, the registers as the
// sign rule says (a colour of 128 to 255 leaves the power-on value), and nothing else;
// a file that the number rule refuses ends the program with error 106, which is checked
// with the same reader, before the editor is asked.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "editor/Startup.h"
#include "model/EditionProfile.h"
#include "formats/TextFile.h"
#include "display/Display.h"
#include "display/Palette.h"
#include "platform/kit/Graph.h"

namespace {
// The editor reads waves.pal from the current directory; the file is written in a
// scratch directory, which is current only while the editor reads it (libFuzzer's own
// paths may be relative).
struct Session {
  std::string Directory = MakeScratchDir("fuzz-palette");
  Session() { StartHeadlessGraphics(EgaProfile); }
};

// The pairs as the reading rules give them; nullopt when a number is malformed.
std::optional<std::vector<uint8_t>> ExpectedBytes(const std::vector<uint8_t>& bytes) {
  TextReader reader(bytes);
  std::vector<uint8_t> values;
  for (int i = 0; i < 32; ++i) {
    std::optional<int32_t> number = reader.ReadNumber();
    if (!number) return std::nullopt;
    reader.SkipLine();
    values.push_back(static_cast<uint8_t>(static_cast<uint32_t>(*number) & 0xFF));
  }
  return values;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Session session;
  std::vector<uint8_t> bytes(data, data + size);
  std::optional<std::vector<uint8_t>> expected = ExpectedBytes(bytes);
  if (!expected) return 0;
  {
    std::ofstream out(session.Directory + "/" + EgaProfile.PaletteFile, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  SetDefaultPalette();
  int home = open(".", O_RDONLY | O_DIRECTORY);
  if (home < 0 || chdir(session.Directory.c_str()) != 0) std::abort();
  LoadPaletteFile();
  if (fchdir(home) != 0) std::abort();
  close(home);
  for (int i = 0; i < 16; ++i) {
    uint8_t colour = (*expected)[static_cast<size_t>(2 * i)];
    uint8_t alternate = (*expected)[static_cast<size_t>(2 * i + 1)];
    if (DisplayState.PaletteCycleTable[i].Colour != colour || DisplayState.PaletteCycleTable[i].Alternate != alternate) std::abort();
    int shown = colour < 128 ? colour : DefaultEgaPalette[i];
    if (GetPaletteRegister(i) != (shown & 63)) std::abort();
  }
  return 0;
}
