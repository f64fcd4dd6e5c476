// tilesheet: turns an artist's indexed PNG tile sheet into a tile picture file and back.
//
//   tilesheet pic SHEET.png -o OUT.pic --edition ega|cga
//   tilesheet sheet IN.pic -o SHEET.png --edition ega|cga
//
// Exit status: 0 done, 1 the conversion failed (message on stderr), 2 bad usage.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "tilesheet/TileSheet.h"

namespace {

int Usage(const char* problem) {
  if (problem) std::fprintf(stderr, "tilesheet: %s\n", problem);
  std::fprintf(stderr,
               "usage: tilesheet pic SHEET.png -o OUT.pic --edition ega|cga\n"
               "       tilesheet sheet IN.pic -o SHEET.png --edition ega|cga\n"
               "A sheet is an indexed PNG of 256x128 pixels: 16 columns by 8 rows of\n"
               "16x16 tiles, tile 1 at the top left; its first 120 cells are the tiles.\n"
               "Pixel values are colour numbers: 0-15 for EGA, 0-3 for CGA.\n");
  return 2;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "tilesheet: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Over a file-size limit a write fails with its reason instead of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  if (argc < 2) return Usage(nullptr);
  const std::string command = argv[1];
  if (command == "-h" || command == "--help") {
    Usage(nullptr);
    return 0;
  }
  if (command != "pic" && command != "sheet") {
    return Usage(("unknown command '" + command + "'").c_str());
  }

  std::string input, output, editionText;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-o" || arg == "--edition") {
      if (i + 1 >= argc) return Usage((arg + " needs a value").c_str());
      (arg == "-o" ? output : editionText) = argv[++i];
    } else if (arg.rfind("--edition=", 0) == 0) {
      editionText = arg.substr(10);
    } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
      return Usage(("unknown option '" + arg + "'").c_str());
    } else if (input.empty()) {
      input = arg;
    } else {
      return Usage(("unexpected argument '" + arg + "'").c_str());
    }
  }
  if (input.empty()) return Usage("no input file given");
  if (output.empty()) return Usage("no output file given (-o)");
  if (editionText.empty()) return Usage("no edition given (--edition ega or --edition cga)");
  tilesheet::Edition edition;
  if (!tilesheet::ParseEdition(editionText, edition)) {
    return Usage(("unknown edition '" + editionText + "' (use ega or cga)").c_str());
  }

  std::string error;
  if (command == "pic") {
    std::vector<uint8_t> pic;
    if (!tilesheet::SheetToPic(input, edition, pic, error)) return Fail(error);
    if (!tilesheet::WriteBinaryFile(output, pic, error)) return Fail(error);
  } else {
    std::vector<uint8_t> pic;
    if (!tilesheet::ReadBinaryFile(input, pic, error)) return Fail(error);
    if (!tilesheet::PicToSheet(pic, edition, output, error)) return Fail(input + ": " + error);
  }
  return 0;
}
