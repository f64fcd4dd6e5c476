// `tarnmap text`: a map as readable UTF-8, what git diff shows through textconv.
#include <fstream>
#include <ostream>

#include "tarnmap/CommandArgs.h"
#include "tarnmap/Vcs.h"

int RunText(CommandArgs& args) {
  if (args.Inputs.size() != 1) return args.Usage("give one map");
  const std::string& path = args.Inputs[0];
  StoredMap map;
  std::string error;
  bool notALake = false;
  if (ReadStoredLake(path, map, error, notALake)) {
    args.Out << MapAsText(map);
  } else {
    // Anything else under the pattern (a linker map, a source map, a picture) goes to
    // git as it is, so git shows its change as it would without us.
    std::ifstream file;
    if (notALake) file.open(path, std::ios::binary);
    if (!file.is_open()) {
      args.Err << "tarnmap text: " << error << "\n";
      return 2;
    }
    if (file.peek() != std::ifstream::traits_type::eof()) args.Out << file.rdbuf();
    if (file.bad()) {
      args.Err << "tarnmap text: cannot read " << path << "\n";
      return 2;
    }
  }
  return 0;  // a standard output that cannot be written is trouble for every command
}
