#include <iostream>
#include <string>
#include <vector>

#include "tarnmap/Tarnmap.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return RunTarnmap(args, std::cout, std::cerr);
}
