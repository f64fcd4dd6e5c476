// `tarnmap text`: a map as readable UTF-8, what git diff shows through textconv.
#include <ostream>

#include "tarnmap/Internal.h"
#include "tarnmap/Vcs.h"

int RunText(const CommandArgs& args) {
  if (args.Inputs.size() != 1) return args.Usage("give one map");
  StoredMap map;
  std::string error;
  if (!ReadStoredMap(args.Inputs[0], map, error)) {
    args.Err << "tarnmap text: " << error << "\n";
    return 2;
  }
  args.Out << MapAsText(map);
  return args.Out.flush() ? 0 : 2;
}
