// `tarnmap git-setup`: the attributes and config through which git diffs and merges maps
// with tarnmap. The config goes through git itself, which knows where each scope lives.
#include "tarnmap/GitSetup.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <cstdlib>
#include <optional>
#include <ostream>

#include "platform/io/DataFiles.h"
#include "platform/io/FileIo.h"
#include "tarnmap/CommandArgs.h"

extern char** environ;

namespace {
constexpr int ExitTrouble = 2;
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
    const std::string candidate = DataFilePath(folder, "tarnmap");
    struct stat found;
    if (access(candidate.c_str(), X_OK) == 0 && stat(candidate.c_str(), &found) == 0) {
      // The first tarnmap on the PATH is the one git's shell would run.
      return found.st_dev == mine.st_dev && found.st_ino == mine.st_ino ? "tarnmap" : ShellWord(self);
    }
    start = end + 1;
  }
  return ShellWord(self);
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

// Adds each of `lines` that the file `path` has not got yet, keeping its line ends;
// `what` names the lines for the report. False with a message. A symbolic link there is
// refused: git reads no linked .gitattributes, and a committed one can point anywhere,
// so writing through it would change a file outside the work tree.
bool AddLines(const std::string& path, const std::vector<std::string>& lines, const std::string& what,
              std::ostream& out, std::string& error) {
  std::vector<uint8_t> bytes;
  struct stat info;
  if (lstat(path.c_str(), &info) == 0) {
    if (S_ISLNK(info.st_mode)) {
      error = path + " is a symbolic link, which git does not read and tarnmap does not write through;" +
              " make it a regular file (or remove it) and run git-setup again";
      return false;
    }
    std::optional<std::vector<uint8_t>> old = ReadWholeFile(path, DataFileCap, &error);
    if (!old) return false;
    bytes = *old;
  } else if (errno != ENOENT) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  const std::string text(bytes.begin(), bytes.end());
  const std::string lineEnd = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
  bool added = false;
  for (const std::string& line : lines) {
    if (HasLine(bytes, line)) continue;
    if (!bytes.empty() && bytes.back() != '\n') bytes.insert(bytes.end(), lineEnd.begin(), lineEnd.end());
    const std::string ended = line + lineEnd;
    bytes.insert(bytes.end(), ended.begin(), ended.end());
    added = true;
  }
  if (!added) {
    out << path << " already has " << what << "\n";
    return true;
  }
  if (!SaveFileAtomically(path, bytes, error)) return false;
  out << "added " << what << " to " << path << "\n";
  return true;
}

// The files the editor makes beside a lake, which are no part of it: backups, autosaves
// (slots 2 to 99 have a number), their locks and the temporaries of a save cut short.
const std::vector<std::string> EditorFiles = {
    "# Tarnview's own files beside the lakes (tarnmap git-setup)",
    "*.map.bak",
    "*#.map",
    "*#[2-9].map",
    "*#[1-9][0-9].map",
    ".*.tarnview-lock",
    ".*.tarnview-tmp.*",
};

// They go to the repository's own exclude file rather than a committed .gitignore: no
// clone can plant a link there, and rules such as *.map.bak stay this user's choice
// instead of hiding files in everyone's clone.
bool AddExcludes(std::ostream& out, std::string& error) {
  std::string path;
  if (RunGit({"rev-parse", "--git-path", "info/exclude"}, path) != 0 || path.empty()) {
    error = "cannot find the repository's info/exclude: " + path;
    return false;
  }
  const std::string folder = std::filesystem::path(path).parent_path().string();
  if (!folder.empty() && !IsFolder(folder) && mkdir(folder.c_str(), 0777) != 0) {
    error = "cannot make the folder " + folder + ": " + std::strerror(errno);
    return false;
  }
  return AddLines(path, EditorFiles, "the editor's backups, autosaves and locks", out, error);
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

std::string ShellWord(const std::string& text) {
  if (!text.empty() &&
      text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/._+-:") ==
          std::string::npos)
    return text;
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

int RunGitSetup(CommandArgs& args) {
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
  // git hands over paths as they are, some starting with '-'; %P is the real name of the
  // file whose temporaries %O, %A and %B are.
  if (!AddLines(DataFilePath(top, ".gitattributes"), {AttributesLine}, "\"" + AttributesLine + "\"", args.Out,
                error) ||
      !AddExcludes(args.Out, error) ||
      !SetConfig(scope, "diff.tarnmap.textconv", program + " text --", args.Out, error) ||
      !SetConfig(scope, "merge.tarnmap.name", "Tarnview lake maps, cell by cell", args.Out, error) ||
      !SetConfig(scope, "merge.tarnmap.driver", program + " merge --name %P -- %O %A %B", args.Out, error)) {
    return trouble(error);
  }
  args.Out << "commit .gitattributes so that every clone uses it; each clone needs the config too\n"
              "(tarnmap git-setup there, or tarnmap git-setup --global once for all your repositories)\n";
  return ExitDone;
}
