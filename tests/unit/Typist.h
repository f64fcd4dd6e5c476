// Someone at standard input who types only when the program waits. A key script read as a
// stream (--keys -) is asked for its next line only when the program waits for a key and
// everything before it has been typed, so a test, or the soak, that stands in for that
// stream sees each such wait and answers it: with the keys it types next, or with "" for
// the end of its input, after which the wait ends the program (exit code 3) as it always does.
#pragma once
#include <sys/types.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using Typist = std::string (*)();

// A stream whose every line comes from `typist` when it is read; the key script closes it.
inline std::FILE* TypistStream(Typist typist) {
  struct Source {
    Typist Type;
    std::string Line;  // what the typist gave and the script has not read yet
  };
  cookie_io_functions_t io{};
  io.read = [](void* cookie, char* buffer, size_t size) -> ssize_t {
    Source& source = *static_cast<Source*>(cookie);
    if (source.Line.empty()) {
      source.Line = source.Type();
      if (source.Line.empty()) return 0;
      source.Line += '\n';
    }
    const size_t taken = std::min(size, source.Line.size());
    std::memcpy(buffer, source.Line.data(), taken);
    source.Line.erase(0, taken);
    return static_cast<ssize_t>(taken);
  };
  // Open typists stay listed here: a program that ends on its own (exit code 3 at the end
  // of its input) never closes standard input, and the leak checker, which runs after the
  // static destructors, must still see them; so the list itself is never destroyed.
  static std::vector<Source*>& open = *new std::vector<Source*>;
  io.close = [](void* cookie) {
    std::erase(open, static_cast<Source*>(cookie));
    delete static_cast<Source*>(cookie);
    return 0;
  };
  open.push_back(new Source{typist, {}});
  return fopencookie(open.back(), "r", io);
}

// The program's standard input from now on: `typist` answers (run the program with --keys -).
inline void TypeAsStandardInput(Typist typist) {
  static std::FILE* previous = nullptr;  // the typist this replaces, closed with it
  if (previous && previous == stdin) std::fclose(previous);
  stdin = previous = TypistStream(typist);
}
