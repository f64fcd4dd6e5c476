// The tarnmap program: the command line handed to RunTarnmap.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "tarnmap/Cli.h"

int main(int argc, char** argv) {
  // Over a file-size limit a write fails with its reason instead of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  return RunTarnmap(args, std::cout, std::cerr);
}
