// The command line and a headless run with its trace and screenshots.
#include "platform/runtime/RunTime.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "TestSupport.h"
#include "platform/io/DataFiles.h"
#include "platform/kit/Graph.h"
#include "platform/runtime/CommandLine.h"
#include "platform/runtime/Keyboard.h"
#include "platform/runtime/Sound.h"
#include "platform/runtime/Trace.h"

namespace {

// A program's own options beside the platform's: a flag, a value and one operand.
struct SampleOptions {
  bool Loud = false;
  std::string Colour;
  std::string Operand;
};
const OptionRow<SampleOptions> SampleRows[] = {
    {.Name = "--loud", .Help = "", .Flag = &SampleOptions::Loud},
    {.Name = "--colour", .Value = "NAME", .Help = "", .Text = &SampleOptions::Colour, .EmptyIs = "colour name"},
    {.Name = "LAKE", .Text = &SampleOptions::Operand},
};
SampleOptions Sample;

void Start(std::vector<std::string> args) {
  args.insert(args.begin(), "tarnview-ega");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  Sample = {};
  const auto read = [](const std::vector<Argument>& rest) {
    return ReadOptions(std::span<const OptionRow<SampleOptions>>(SampleRows), rest, Sample, false).Error;
  };
  StartPlatform(static_cast<int>(args.size()), argv.data(), "tarnview-ega", "EGA Tarnview", "1.0", {read, {}});
}

TEST(CommandLine, BadCommandLinesEndWithCode2AndOneLine) {
  std::string dir = MakeScratchDir("cmdline");
  std::string bad = WriteFileBytes(dir + "/bad.keys", "Esc\n\"ok\" Bogus\n");
  std::string good = WriteFileBytes(dir + "/good.keys", "Esc q y");
  // A script that is no file to read at start-up is refused at once, not waited on or
  // read without end.
  mkfifo((dir + "/fifo.keys").c_str(), 0644);
  int sparse = open((dir + "/huge.keys").c_str(), O_WRONLY | O_CREAT, 0644);
  if (sparse >= 0) {
    ftruncate(sparse, off_t{20} << 30);
    close(sparse);
  }
  struct Row {
    std::vector<std::string> Args;
    const char* Message;
  };
  const Row rows[] = {
      {{"--frobnicate"}, "^tarnview-ega: unknown option '--frobnicate' \\(see --help\\)\n$"},
      {{"--headless", "lake.map", "pond"}, "^tarnview-ega: unexpected argument 'pond' \\(see --help\\)\n$"},
      {{"--headless", "--colour", "--headless", "red"}, "^tarnview-ega: option --colour needs an argument\n$"},
      {{"--colour="}, "^tarnview-ega: option --colour needs a colour name\n$"},
      {{"--loud=yes"}, "^tarnview-ega: unknown option '--loud=yes' \\(see --help\\)\n$"},
      {{"--headless=yes"}, "^tarnview-ega: unknown option '--headless=yes' \\(see --help\\)\n$"},
      // The first problem from the left, whichever table reads it; --help after a problem
      // does not hide it.
      {{"--frobnicate", "--scale", "0"}, "^tarnview-ega: unknown option '--frobnicate'"},
      {{"--scale", "0", "--frobnicate"}, "^tarnview-ega: --scale needs a whole number"},
      {{"--colour", "--keys"}, "^tarnview-ega: option --colour needs an argument\n$"},
      {{"--bogus", "--help"}, "^tarnview-ega: unknown option '--bogus'"},
      {{"a", "b", "--version"}, "^tarnview-ega: unexpected argument 'b'"},
      {{"-", "--", "--"}, "^tarnview-ega: unknown option '-'"},
      {{"--headless", "--data"}, "^tarnview-ega: option --data needs an argument\n$"},
      {{"--data="}, "^tarnview-ega: option --data needs a folder name\n$"},
      {{"--headless", "--keys"}, "^tarnview-ega: option --keys needs an argument\n$"},
      {{"--screenshot", "--headless"}, "^tarnview-ega: option --screenshot needs an argument\n$"},
      {{"--scale", "0"}, "^tarnview-ega: --scale needs a whole number from 1 to 16, not '0'\n$"},
      {{"--scale", "2x"}, "^tarnview-ega: --scale needs a whole number"},
      {{"--keys", dir + "/none.keys"}, "^tarnview-ega: cannot read key script .*none.keys: No such file"},
      {{"--keys", dir}, "^tarnview-ega: cannot read key script"},
      {{"--headless", "--keys", "/dev/zero"}, "^tarnview-ega: cannot read key script /dev/zero: not a regular file"},
      {{"--headless", "--keys", dir + "/fifo.keys"}, "^tarnview-ega: cannot read key script .*fifo.keys: not a regular"},
      {{"--headless", "--keys", dir + "/huge.keys"}, "^tarnview-ega: cannot read key script .*huge.keys: larger than"},
      {{"--headless", "--keys", bad},
       "^tarnview-ega: key script .*bad.keys, line 2: unknown key name 'Bogus'\n$"},
      {{"--headless", "--keys", bad, "--trace", dir + "/no/such/dir/t"}, "line 2"},  // script checked first
      {{"--headless", "--keys", good, "--trace", dir + "/no/such/dir/t"},
       "^tarnview-ega: cannot open trace file"},
  };
  alarm(60);  // a script waited on forever fails the test instead of stopping it
  for (const Row& row : rows) EXPECT_EXIT(Start(row.Args), ::testing::ExitedWithCode(2), row.Message);
  alarm(0);
}

TEST(CommandLine, HelpAndVersionExitZero) {
  EXPECT_EXIT(
      {
        std::freopen("/dev/null", "w", stdout);
        Start({"--version"});
        std::fputs("not reached", stderr);
      },
      ::testing::ExitedWithCode(0), "^$");
  EXPECT_EXIT(
      {
        std::freopen("/dev/null", "w", stdout);
        Start({"--headless", "--help", "--bogus"});
      },
      ::testing::ExitedWithCode(0), "^$");
}

TEST(CommandLine, OptionsAreKept) {
  std::string dir = MakeScratchDir("options");
  std::string keys = WriteFileBytes(dir + "/k", "a");
  EXPECT_EXIT(
      {
        Start({"--headless", "--keys=" + keys, "--scale", "3", "pond", "--loud", "--screenshot", "s.png",
               "--colour", "-", "--data", "/srv/lakes"});
        const PlatformOptions& o = Options();
        bool ok = o.Headless && o.KeysFile == keys && o.Scale == 3 && o.ScreenshotFile == "s.png" &&
                  o.DataDir == "/srv/lakes" && DataSearchFolders().size() == 4 &&
                  DataSearchFolders()[1] == "/srv/lakes" && Sample.Loud && Sample.Colour == "-" &&
                  Sample.Operand == "pond";
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// The platform hands back what its table does not name, in order and with its place, so
// that the program reads a value only where it stood right after its option.
TEST(CommandLine, ThePlatformHandsBackTheRestWithTheirPlaces) {
  const CommandLine command =
      ParseCommandLine({"--colour", "--headless", "red", "--scale=2", "--frob=1", "-", "--keys", "k"});
  EXPECT_EQ(command.Read.Error, "");
  EXPECT_TRUE(command.Options.Headless);
  EXPECT_EQ(command.Options.Scale, 2);
  EXPECT_EQ(command.Options.KeysFile, "k");
  std::string rest;
  for (const Argument& a : command.Read.Rest) rest += std::to_string(a.At) + ":" + a.Text + " ";
  EXPECT_EQ(rest, "0:--colour 2:red 4:--frob=1 5:- ");
  // --help ends the reading: nothing after it is handed back.
  const CommandLine help = ParseCommandLine({"x", "--help", "--bogus"});
  EXPECT_TRUE(help.Options.Help);
  EXPECT_EQ(help.Read.Rest.size(), 1u);
}

// The platform's options in --help: a line each, lined up in one column.
TEST(CommandLine, HelpLinesOfThePlatformsOptions) {
  std::string lines;
  for (const OptionRow<PlatformOptions>& row : PlatformOptionRows())
    if (row.Help) lines += OptionHelpLine(row);
  EXPECT_EQ(lines.substr(0, lines.find('\n', lines.find("  --keys"))),
            "  --headless          no window and no audio; keys from --keys or standard input\n"
            "  --keys FILE         read keystrokes from the key script FILE ('-' = standard input)");
  EXPECT_NE(lines.find("\n  --help, --version   print this text or the version and exit\n"), std::string::npos);
}

TEST(HeadlessRun, TraceSnapshotsAndTheScreenshotAtTheEnd) {
  std::string dir = MakeScratchDir("run");
  std::string keys = WriteFileBytes(dir + "/k", "x snap:" + dir + "/mid.png y");
  std::string trace = dir + "/trace.txt";
  WriteFileBytes(trace, "earlier run\n");
  std::string shot = dir + "/end.png";
  EXPECT_EXIT(
      {
        Start({"--headless", "--keys", keys, "--trace", trace, "--screenshot", shot});
        int driver = EGA;
        int mode = EGAHi;
        InitGraph(driver, mode, "");
        SetPalette(3, 7);
        SetPalette(4, 200);  // negative as a signed byte: no change, no event
        ReadKey();
        Beep();
        PutPixel(0, 0, 3);
        ReadKey();
        ReadKey();
      },
      ::testing::ExitedWithCode(3), "^tarnview-ega: key script ended while waiting for a key\n$");
  EXPECT_EQ(ReadFileBytes(trace),
            "earlier run\npalette 3 7\nsound 440\ndelay 250\nnosound\nsnap " + dir + "/mid.png\n");
  EXPECT_TRUE(std::filesystem::exists(dir + "/mid.png"));
  EXPECT_TRUE(std::filesystem::exists(shot));
}

// The trace is a file the user names, so a link on the way is followed only as the kernel's
// rule for shared folders allows: another user's link in /tmp, at the file or at a
// folder, is a bad command line and the file behind it stays as it was.
TEST(HeadlessRun, TraceThroughAnotherUsersLinkIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "links of another user need root to make";
  const std::string dir = MakeScratchDir("trace-links");
  const std::string shared = dir + "/shared", victim = dir + "/home/notes.txt";
  std::filesystem::create_directories(dir + "/home");
  std::filesystem::create_directory(shared);
  WriteFileBytes(victim, "mine\n");
  std::filesystem::create_symlink(victim, shared + "/vt.txt");
  std::filesystem::create_directory_symlink(dir + "/home", shared + "/logs");
  for (const char* link : {"/vt.txt", "/logs"}) ASSERT_EQ(lchown((shared + link).c_str(), 4242, 4242), 0);
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  const std::string keys = WriteFileBytes(dir + "/k", "");
  for (const std::string& trace : {shared + "/vt.txt", shared + "/logs/notes.txt"}) {
    EXPECT_EXIT(Start({"--headless", "--keys", keys, "--trace", trace}), ::testing::ExitedWithCode(2),
                "^tarnview-ega: cannot open trace file .*: .*/shared/(vt.txt|logs) is another user's link in a shared "
                "folder .*not followed\n$");
  }
  EXPECT_EQ(ReadFileBytes(victim), "mine\n");
}

// One event is one line, whatever text it carries (a lock file's, a file name): a line
// break or an escape in it cannot forge events or reach the terminal showing the trace.
TEST(HeadlessRun, EachTraceEventIsOneLine) {
  const std::string dir = MakeScratchDir("trace-lines");
  const std::string keys = WriteFileBytes(dir + "/k", ""), trace = dir + "/trace.txt";
  EXPECT_EXIT(
      {
        Start({"--headless", "--keys", keys, "--trace", trace});
        TraceEvent("notice held by x\nsnap forged.png\r\nnotice fake\x1b[2J\x7f");
        TraceEvent("title caf\xc3\xa9");
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadFileBytes(trace), "notice held by x?snap forged.png??notice fake?[2J?\ntitle caf\xc3\xa9\n");
}

TEST(HeadlessRun, NoScreenshotOutsideGraphicsMode) {
  std::string dir = MakeScratchDir("run");
  std::string keys = WriteFileBytes(dir + "/k", "");
  EXPECT_EXIT(
      {
        Start({"--headless", "--keys", keys, "--screenshot", dir + "/end.png"});
        ReadKey();
      },
      ::testing::ExitedWithCode(3), "key script ended");
  EXPECT_FALSE(std::filesystem::exists(dir + "/end.png"));
}

// In a child process: standard input is a pipe holding `script` whose writer never
// closes it, so only a program that reads keys as it needs them gets anywhere. Exits 0
// when ReadKey gives `expected` in order.
[[noreturn]] void ReadKeysFromAnOpenPipe(const std::string& script, const std::vector<uint8_t>& expected) {
  int ends[2];
  if (pipe(ends) != 0 || write(ends[1], script.data(), script.size()) != static_cast<ssize_t>(script.size()))
    std::exit(10);
  dup2(ends[0], STDIN_FILENO);
  alarm(20);
  Start({"--headless"});
  for (uint8_t key : expected)
    if (ReadKey() != key) std::exit(11);
  std::exit(0);
}

TEST(HeadlessRun, KeysOnStandardInputAreReadAsTheyAreNeeded) {
  EXPECT_EXIT(ReadKeysFromAnOpenPipe("Esc Up*100000\n", {27, 0, 72, 0, 72}), ::testing::ExitedWithCode(0), "");
  // A problem further on in the stream ends the program when the script gets there.
  EXPECT_EXIT(ReadKeysFromAnOpenPipe("Esc\nBogus\n", {27, 27}), ::testing::ExitedWithCode(2),
              "^tarnview-ega: key script standard input, line 2: unknown key name 'Bogus'\n$");
}

}  // namespace
