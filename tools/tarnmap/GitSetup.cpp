// `tarnmap git-setup`: the attributes and config through which git diffs and merges maps
// with tarnmap. The config goes through git itself, which knows where each scope lives.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <ostream>

#include "tarnmap/Internal.h"

extern char** environ;

namespace {
constexpr int ExitDone = 0, ExitTrouble = 2;
const std::string AttributesLine = "*.map diff=tarnmap merge=tarnmap";

// Runs git with `arguments`; its exit status (-1 when it cannot be started), what it
// wrote to standard output and standard error in `output`.
int RunGit(const std::vector<std::string>& arguments, std::string& output) {
  std::vector<char*> argv;
  std::string program = "git";
  argv.push_back(program.data());
  std::vector<std::string> copies = arguments;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, "git", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  output.clear();
  char buffer[4096];
  ssize_t got = 0;
  while (spawned == 0 && (got = read(pipeEnds[0], buffer, sizeof buffer)) != 0) {
    if (got > 0)
      output.append(buffer, static_cast<size_t>(got));
    else if (errno != EINTR)
      break;
  }
  close(pipeEnds[0]);
  if (spawned != 0) return -1;
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ShellQuoted(const std::string& text) {
  if (text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/._+-") ==
      std::string::npos)
    return text;
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// How git's shell should name this program: "tarnmap" when the PATH leads to this very
// file, so that the config survives a reinstall; else its full path.
std::string ProgramName() {
  char self[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return "tarnmap";
  self[length] = '\0';
  struct stat mine;
  if (stat(self, &mine) != 0) return "tarnmap";
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "";
  size_t start = 0;
  while (start <= folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = end > start ? folders.substr(start, end - start) : ".";
    const std::string candidate = JoinPath(folder, "tarnmap");
    struct stat found;
    if (access(candidate.c_str(), X_OK) == 0 && stat(candidate.c_str(), &found) == 0) {
      // The first tarnmap on the PATH is the one git's shell would run.
      return found.st_dev == mine.st_dev && found.st_ino == mine.st_ino ? "tarnmap" : ShellQuoted(self);
    }
    start = end + 1;
  }
  return ShellQuoted(self);
}

bool HasLine(const std::vector<uint8_t>& bytes, const std::string& wanted) {
  std::string line;
  for (size_t i = 0; i <= bytes.size(); ++i) {
    if (i == bytes.size() || bytes[i] == '\n') {
      while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
      if (line == wanted) return true;
      line.clear();
    } else {
      line += static_cast<char>(bytes[i]);
    }
  }
  return false;
}

// The attributes line in the work tree's top .gitattributes; false with a message.
bool AddAttributes(const std::string& top, std::ostream& out, std::string& error) {
  const std::string path = JoinPath(top, ".gitattributes");
  std::vector<uint8_t> bytes;
  struct stat info;
  if (lstat(path.c_str(), &info) == 0 || errno != ENOENT) {
    std::optional<std::vector<uint8_t>> old = ReadWholeFile(path, DataFileCap, &error);
    if (!old) return false;
    bytes = *old;
  }
  if (HasLine(bytes, AttributesLine)) {
    out << path << " already has \"" << AttributesLine << "\"\n";
    return true;
  }
  const bool crlf = std::string(bytes.begin(), bytes.end()).find("\r\n") != std::string::npos;
  const std::string lineEnd = crlf ? "\r\n" : "\n";
  if (!bytes.empty() && bytes.back() != '\n') bytes.insert(bytes.end(), lineEnd.begin(), lineEnd.end());
  const std::string line = AttributesLine + lineEnd;
  bytes.insert(bytes.end(), line.begin(), line.end());
  if (!SaveFileAtomically(path, bytes, error)) return false;
  out << "added \"" << AttributesLine << "\" to " << path << "\n";
  return true;
}

bool SetConfig(const std::string& scope, const std::string& key, const std::string& value, std::ostream& out,
               std::string& error) {
  const std::string where = scope == "--global" ? "your git config" : "the repository's git config";
  std::string old;
  const int status = RunGit({"config", scope, "--get", key}, old);
  if (status == 0 && old == value) {
    out << key << " is already \"" << value << "\" in " << where << "\n";
    return true;
  }
  std::string said;
  if (RunGit({"config", scope, key, value}, said) != 0) {
    error = "git config " + scope + " " + key + " failed: " + said;
    return false;
  }
  out << (status == 0 ? "changed " + key + " from \"" + old + "\" to" : "set " + key + " to") << " \""
      << value << "\" in " << where << "\n";
  return true;
}
}  // namespace

int RunGitSetup(const CommandArgs& args) {
  if (!args.Inputs.empty()) return args.Usage("takes no files");
  auto trouble = [&args](const std::string& message) {
    args.Err << "tarnmap git-setup: " << message << "\n";
    return ExitTrouble;
  };
  std::string top;
  const int status = RunGit({"rev-parse", "--show-toplevel"}, top);
  if (status < 0) return trouble("cannot run git; is it installed?");
  if (status != 0 || top.empty())
    return trouble("not inside a git work tree (run it in a clone of your lakes)");
  const std::string scope = args.Has("--global") ? "--global" : "--local";
  const std::string program = ProgramName();
  std::string error;
  if (!AddAttributes(top, args.Out, error) ||
      !SetConfig(scope, "diff.tarnmap.textconv", program + " text", args.Out, error) ||
      !SetConfig(scope, "merge.tarnmap.name", "Tarnview lake maps, cell by cell", args.Out, error) ||
      !SetConfig(scope, "merge.tarnmap.driver", program + " merge %O %A %B", args.Out, error)) {
    return trouble(error);
  }
  args.Out << "commit .gitattributes so that every clone uses it; each clone needs the config too\n"
              "(tarnmap git-setup there, or tarnmap git-setup --global once for all your repositories)\n";
  return ExitDone;
}
