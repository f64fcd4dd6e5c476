// The run-time services: interrupt vectors, the exit-handler chain and run-time errors.
#include "platform/runtime/Dos.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "PlatformTestSupport.h"
#include "TestSupport.h"
#include "platform/runtime/Sound.h"
#include "platform/runtime/RunTime.h"
#include "platform/kit/Graph.h"

namespace {

// Each test starts a fresh headless run time, and the first test shows that this also empties the
// vector table.
class DosServices : public ::testing::Test {
 protected:
  void SetUp() override { StartHeadlessRuntime("tarnview-ega"); }
};

TEST_F(DosServices, VectorTableStartsEmptyAndKeepsWhatIsSet) {
  EXPECT_EQ(GetIntVec(0x1C), nullptr);
  InterruptHandler handler = [] {};
  SetIntVec(0x1C, handler);
  EXPECT_EQ(GetIntVec(0x1C), handler);
  SetIntVec(300, handler);  // outside the table: ignored
  EXPECT_EQ(GetIntVec(300), nullptr);
  StartHeadlessRuntime("tarnview-ega");
  EXPECT_EQ(GetIntVec(0x1C), nullptr);
}

// Three handlers installed in turn, each putting back the one it replaced.
ExitProcedure SavedByA, SavedByB, SavedByC;
void ExitA() {
  std::fputs("A\n", stderr);
  SetExitProc(SavedByA);
}
void ExitB() {
  std::fputs("B\n", stderr);
  SetExitProc(SavedByB);
}
void ExitC() {
  // Graphics mode is still on while the handlers run; Halt closes it afterwards.
  std::fputs(GraphActive() ? "C graphics\n" : "C text\n", stderr);
  SetExitProc(SavedByC);
}
// Each handler saves the current exit procedure before taking its place and puts it back when it
// runs. That is how the chain is handed on, newest first: C, B, A.
void InstallChain() {
  SavedByA = GetExitProc();
  SetExitProc(ExitA);
  SavedByB = GetExitProc();
  SetExitProc(ExitB);
  SavedByC = GetExitProc();
  SetExitProc(ExitC);
}

// Halt runs the chain while EGA graphics are still on, so C prints "C graphics". The regex pins
// standard error to exactly the three lines.
TEST_F(DosServices, HaltRunsTheChainNewestFirstWithTheExitCode) {
  EXPECT_EXIT(
      {
        platformtest::StartHeadlessMode(EGA, EGAHi);
        InstallChain();
        Halt(7);
      },
      ::testing::ExitedWithCode(7), "^C graphics\nB\nA\n$");
}

void HaltAgain() {
  std::fputs("inner\n", stderr);
  SetExitProc(ExitA);
  Halt(9);
}

// HaltAgain installs ExitA and halts again with 9. A still runs once, with SavedByA set to nullptr
// ending the chain, and the exit code becomes 9, not 1.
TEST_F(DosServices, HaltInsideAHandlerFinishesTheChainWithTheNewCode) {
  EXPECT_EXIT(
      {
        SavedByA = nullptr;
        SetExitProc(HaltAgain);
        Halt(1);
      },
      ::testing::ExitedWithCode(9), "^inner\nA\n$");
}

// Each error exits with its own code. The regexes escape the parentheses, and a line of 0 leaves
// ", line" out of the report.
TEST_F(DosServices, RunErrorReportsAfterTheChain) {
  struct Row {
    int Code;
    const char* File;
    int Line;
    const char* Report;
  };
  const Row rows[] = {
      {106, "map.trn", 3, "tarnview-ega: run-time error 106 \\(invalid numeric format\\) in map.trn, line 3"},
      {100, "map.pic", 0, "tarnview-ega: run-time error 100 \\(disk read error\\) in map.pic"},
      {101, "lake.map", 0, "tarnview-ega: run-time error 101 \\(disk write error\\) in lake.map"},
  };
  for (const Row& row : rows) {
    EXPECT_EXIT(
        {
          platformtest::StartHeadlessMode(EGA, EGAHi);
          InstallChain();
          RunError(row.Code, row.File, row.Line);
        },
        ::testing::ExitedWithCode(row.Code), std::string("^C graphics\nB\nA\n") + row.Report + "\n$");
  }
}

// With InstallExitCleanup in place, a plain std::exit still runs the chain. No graphics mode is
// started, so C prints "C text".
TEST_F(DosServices, ReturningFromMainStillRunsTheChain) {
  EXPECT_EXIT(
      {
        InstallExitCleanup();
        InstallChain();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "^C text\nB\nA\n$");
}

// The raised signal is only noted at first, so "still running" is printed. The chain then runs
// inside Delay, and the process dies by that same signal before the last fputs.
TEST_F(DosServices, EndingSignalsRunTheChainAtTheNextWaitThenEndBySignal) {
  // SIGHUP comes when the terminal closes or the session ends: the same polite end.
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    EXPECT_EXIT(
        {
          InstallSignalHandlers();
          InstallChain();
          std::raise(signal);
          std::fputs("still running\n", stderr);
          Delay(10);
          std::fputs("not reached\n", stderr);
        },
        ::testing::KilledBySignal(signal), "^still running\nC text\nB\nA\n$");
  }
}

}  // namespace
