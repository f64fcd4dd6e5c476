// tarnmap over many lakes in one run: inputs from arguments, folders and lists, outcomes
// in the inputs' order for any number of threads, the failures counted, progress on a
// terminal only.
#include "tarnmap/Batch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <new>
#include <set>
#include <sstream>

#include "TestSupport.h"

namespace fs = std::filesystem;

#ifndef TARNMAP_BINARY
#error "TARNMAP_BINARY (the path of the built tarnmap) is set by tools/tarnmap/CMakeLists.txt"
#endif

namespace {
struct Outcome {
  int Code = -1;
  std::string Out, Err;
};

// tarnmap run in `dir` with `input` on its standard input.
Outcome Tarnmap(const std::string& dir, const std::string& arguments, const std::string& input = "") {
  WriteFileBytes(dir + "/stdin.txt", input);
  const std::string command = "cd '" + dir + "' && " TARNMAP_BINARY " " + arguments +
                              " <stdin.txt >stdout.txt 2>stderr.txt";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFileBytes(dir + "/stdout.txt"),
          ReadFileBytes(dir + "/stderr.txt")};
}

// An archive of `count` lakes, the sample lakes in turn under names of their own, and
// three that fail: one whose width is no number, one that is no file but a folder named
// like a lake, one a list names but that is not there. The list names every lake and the
// missing one in the archive's order.
struct Archive {
  std::string Dir, List;
  std::vector<std::string> Failing;  // in the list's order
};

Archive MakeArchive(const std::string& name, int count) {
  Archive archive{MakeScratchDir(name), "", {}};
  const char* samples[] = {"islands", "pond", "resrvoir"};
  fs::create_directory(archive.Dir + "/lakes");
  for (int i = 0; i < count; ++i) {
    char lake[32];
    std::snprintf(lake, sizeof lake, "lake%03d.map", i);
    const std::string path = std::string("lakes/") + lake;
    const std::string text = ReadFileBytes(std::string(TV_SOURCE_DIR) + "/data/lakes/" + samples[i % 3] + ".map");
    if (i == 7) {
      WriteFileBytes(archive.Dir + "/" + path, "Broken\r\nwide\r\n30\r\n");
      archive.Failing.push_back(path);
    } else {
      WriteFileBytes(archive.Dir + "/" + path, text);
    }
    archive.List += path + "\n";
    if (i == 20) {
      archive.List += "lakes/gone.map\n\n";  // and a blank line, which names nothing
      archive.Failing.push_back("lakes/gone.map");
    }
  }
  return archive;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
  return text;
}

// The names in a folder and each file's bytes.
std::map<std::string, std::string> Contents(const std::string& dir) {
  std::map<std::string, std::string> files;
  if (!fs::is_directory(dir)) return files;
  for (const auto& entry : fs::directory_iterator(dir))
    files[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
  return files;
}
}  // namespace

TEST(TarnmapBatch, OneThreadAndManyGiveTheSameFilesAndMessagesInTheInputsOrder) {
  const Archive archive = MakeArchive("batch_order", 40);
  WriteFileBytes(archive.Dir + "/list.txt", archive.List);
  struct Case {
    std::string command, extension;
  } cases[] = {{"render --from list.txt -o OUT/", ".png"},
               {"thumbnail -s 128 --from list.txt -o OUT/", ".png"},
               {"export --from list.txt -o OUT/", ".tmx"},
               {"check --from list.txt", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    std::vector<Outcome> runs;
    std::vector<std::map<std::string, std::string>> outputs;
    for (const std::string jobs : {"-j1", "-j 4", "--jobs=13"}) {
      const std::string out = c.command.substr(0, c.command.find(' ')) + std::to_string(runs.size());
      std::string command = c.command;
      if (const size_t at = command.find("OUT"); at != std::string::npos) command.replace(at, 3, out);
      runs.push_back(Tarnmap(archive.Dir, command + " " + jobs));
      outputs.push_back(Contents(archive.Dir + "/" + out));
    }
    for (size_t k = 1; k < runs.size(); ++k) {
      EXPECT_EQ(runs[k].Code, runs[0].Code);
      EXPECT_EQ(runs[k].Out, runs[0].Out);
      EXPECT_EQ(runs[k].Err, runs[0].Err);
      EXPECT_TRUE(outputs[k] == outputs[0]) << "the files written differ";
    }
    EXPECT_EQ(runs[0].Code, 1);
    // Each failure is told where its input stands, and a last line counts them.
    const std::string& told = c.extension.empty() ? runs[0].Out : runs[0].Err;
    size_t at = 0;
    for (const std::string& failing : archive.Failing) {
      const size_t found = told.find(failing, at);
      EXPECT_NE(found, std::string::npos) << failing << " after " << at << " in\n" << told;
      at = found == std::string::npos ? at : found;
    }
    const std::string things = c.extension.empty() ? "files have problems" : "maps failed";
    EXPECT_NE(runs[0].Err.find(": 2 of 41 " + things + "\n"), std::string::npos) << runs[0].Err;
    if (c.extension.empty()) continue;
    // Never a partial output: a picture or map for each lake that worked and nothing else
    // (no leftover temporaries, nothing for the failures).
    std::set<std::string> names;
    for (const auto& [name, bytes] : outputs[0]) {
      names.insert(name);
      const std::string end = c.extension == ".png" ? "IEND" : "</map>";
      EXPECT_TRUE(name.find("tiles") != std::string::npos || bytes.find(end) != std::string::npos) << name;
    }
    std::set<std::string> expected;
    for (int i = 0; i < 40; ++i)
      if (i != 7) expected.insert("lake0" + std::string(i < 10 ? "0" : "") + std::to_string(i) + c.extension);
    if (c.extension == ".tmx") expected.insert({"map-tiles.tsx", "map-tiles.png"});
    EXPECT_EQ(names, expected);
  }
}

TEST(TarnmapBatch, AFolderAListOnStandardInputAndArgumentsNameTheSameLakes) {
  const Archive archive = MakeArchive("batch_sources", 5);
  // Only the folder's own lakes: not a folder below it, not files of other kinds.
  fs::create_directory(archive.Dir + "/lakes/older");
  WriteFileBytes(archive.Dir + "/lakes/older/old.map", ReadFileBytes(archive.Dir + "/lakes/lake000.map"));
  WriteFileBytes(archive.Dir + "/lakes/notes.txt", "not a lake");
  WriteFileBytes(archive.Dir + "/lakes/UPPER.MAP", ReadFileBytes(archive.Dir + "/lakes/lake001.map"));
  const std::string names =
      "lakes/UPPER.MAP lakes/lake000.map lakes/lake001.map lakes/lake002.map lakes/lake003.map lakes/lake004.map";
  const std::string list = ReplaceAll(names, " ", "\n") + "\n";
  const Outcome fromFolder = Tarnmap(archive.Dir, "check lakes");
  const Outcome fromArguments = Tarnmap(archive.Dir, "check " + names);
  // A list made on DOS ends its lines with CR LF.
  const Outcome fromList = Tarnmap(archive.Dir, "check --from -", ReplaceAll(list, "\n", "\r\n"));
  for (const Outcome& run : {fromFolder, fromArguments, fromList}) EXPECT_EQ(run.Code, 0) << run.Out << run.Err;
  EXPECT_EQ(Tarnmap(archive.Dir, "render lakes -o a/").Code, 0);
  EXPECT_EQ(Tarnmap(archive.Dir, "render " + names + " -o b/").Code, 0);
  EXPECT_EQ(Tarnmap(archive.Dir, "render --from - -o c", list).Code, 0);
  EXPECT_TRUE(Contents(archive.Dir + "/a") == Contents(archive.Dir + "/b"));
  EXPECT_TRUE(Contents(archive.Dir + "/a") == Contents(archive.Dir + "/c"));
  EXPECT_EQ(Contents(archive.Dir + "/a").size(), 6u);
  EXPECT_FALSE(fs::exists(archive.Dir + "/a/old.png"));
  // Order: the folder's lakes in byte order of their names, as the list gives them.
  WriteFileBytes(archive.Dir + "/lakes/lake002.map", "Broken\r\nwide\r\n30\r\n");
  WriteFileBytes(archive.Dir + "/lakes/UPPER.MAP", "Broken\r\nwide\r\n30\r\n");
  const Outcome broken = Tarnmap(archive.Dir, "check lakes/");
  const Outcome brokenList = Tarnmap(archive.Dir, "check --from -", list);
  EXPECT_EQ(broken.Code, 1);
  EXPECT_LT(broken.Out.find("lakes/UPPER.MAP:2"), broken.Out.find("lakes/lake002.map:2")) << broken.Out;
  EXPECT_EQ(broken.Out, brokenList.Out);
  // An empty folder or list is nothing to do; an unreadable list is a failure, a bad -j
  // bad usage; the lone forms stay as they were.
  fs::create_directory(archive.Dir + "/empty");
  struct Case {
    std::string arguments, input;
    int code;
    std::string err;
  } cases[] = {
      {"render empty -o e/", "", 0, ""},
      {"check --from -", "\n\n", 0, ""},
      {"render --from nolist.txt -o e/", "", 1, "tarnmap render: cannot read the list of inputs nolist.txt\n"},
      {"check lakes -j 0", "", 2, "jobs must be a whole number from 1 to 1024"},
      {"export lakes -o x/ -j many", "", 2, "jobs must be a whole number"},
      {"thumbnail lakes/lake000.map one.png", "", 0, ""},
      {"thumbnail --from - lakes/lake000.map three.png", "lakes/lake001.map\n", 2, "name their folder with -o"},
      {"thumbnail -o two.png lakes/lake000.map", "", 0, ""},
      {"export lakes/lake000.map -o one.tmx", "", 0, ""},
      {"render lakes/lake000.map -o lake.png", "", 0, ""},
      {"render lakes/lake000.map lakes/older/lake000.map -o d/", "", 2, "would both be drawn to d/lake000.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Outcome run = Tarnmap(archive.Dir, c.arguments, c.input);
    EXPECT_EQ(run.Code, c.code);
    EXPECT_TRUE(c.err.empty() ? run.Err.empty() : run.Err.find(c.err) != std::string::npos) << run.Err;
  }
  EXPECT_FALSE(fs::exists(archive.Dir + "/e") || fs::exists(archive.Dir + "/three.png"));
  EXPECT_TRUE(ReadFileBytes(archive.Dir + "/two.png") == ReadFileBytes(archive.Dir + "/one.png"));
  EXPECT_TRUE(fs::exists(archive.Dir + "/map-tiles.tsx"));
}

TEST(TarnmapBatch, AProgressLineOnlyOnATerminal) {
  const Archive archive = MakeArchive("batch_progress", 8);
  const std::string command = "cd '" + archive.Dir + "' && exec " TARNMAP_BINARY " render lakes -o out/ -j 2";
  // On a terminal (a pseudo-terminal standing for one): the lakes counted, then the total.
  int terminal = -1;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  ASSERT_GE(child, 0);
  if (child == 0) {
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string shown;
  char buffer[4096];
  for (ssize_t got; (got = read(terminal, buffer, sizeof buffer)) > 0;) shown.append(buffer, static_cast<size_t>(got));
  int status = 0;
  waitpid(child, &status, 0);
  close(terminal);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << shown;
  EXPECT_NE(shown.find("\rrendering "), std::string::npos) << shown;
  EXPECT_NE(shown.find("\rrendered 7 of 8 maps"), std::string::npos) << shown;
  EXPECT_NE(shown.find("tarnmap render: lakes/lake007.map"), std::string::npos) << shown;
  // Elsewhere: the failure and the count, no progress.
  const Outcome quiet = Tarnmap(archive.Dir, "render lakes -o out2/ -j 2");
  EXPECT_EQ(quiet.Code, 1);
  EXPECT_EQ(quiet.Err.find('\r'), std::string::npos) << quiet.Err;
  EXPECT_EQ(quiet.Err.find("rendering"), std::string::npos) << quiet.Err;
  EXPECT_NE(quiet.Err.find("tarnmap render: 1 of 8 maps failed\n"), std::string::npos) << quiet.Err;
}

TEST(TarnmapBatch, TellsInInputOrderWhenTheLastFinishFirstAndCountsWhatThrows) {
  // Each item waits for the one after it, so the threads finish them backwards.
  constexpr size_t Count = 8;
  std::vector<std::string> inputs;
  for (size_t i = 0; i < Count; ++i) inputs.push_back("in" + std::to_string(i));
  std::mutex lock;
  std::condition_variable changed;
  std::vector<bool> finished(Count + 1, false);
  finished[Count] = true;
  std::vector<size_t> finishOrder;
  auto work = [&](size_t i) {
    std::unique_lock hold(lock);
    changed.wait(hold, [&] { return finished[i + 1]; });
    finished[i] = true;
    finishOrder.push_back(i);
    changed.notify_all();
    if (i == 2) throw std::bad_alloc();
    return BatchItem{"out " + std::to_string(i) + "\n", i == 5 ? "five failed\n" : "", i == 5};
  };
  std::ostringstream out, err;
  BatchSettings settings;
  settings.Jobs = Count;
  const size_t failures = RunBatch(inputs, settings, {"test", "testing", "tested", "items", "failed"}, work, out, err);
  EXPECT_EQ(finishOrder, (std::vector<size_t>{7, 6, 5, 4, 3, 2, 1, 0}));
  EXPECT_EQ(failures, 2u);
  EXPECT_EQ(out.str(), "out 0\nout 1\nout 3\nout 4\nout 5\nout 6\nout 7\n");
  EXPECT_EQ(err.str(), "tarnmap test: in2: out of memory\nfive failed\ntarnmap test: 2 of 8 items failed\n");
}
