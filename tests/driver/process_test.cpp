// The program as a process: its standard descriptors, signals, pipes and limits.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "common/vector_width.h"
#include "driver/run_test_support.h"
#include "program_in_scratch_directory.h"

namespace varnostelk::testing {
namespace {

// In a forked child: the stop signals as a shell started from a terminal leaves them. Tests run
// in the background of a script inherit SIGINT and SIGQUIT ignored, which the run keeps.
void restoreStopSignals() {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::signal(signal, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

namespace fs = std::filesystem;

const std::string budgetFileLines =
    bannerLines() + fileNameLines(" The cell-by-cell budget file is:", "M2.BUD");
const std::string zoneFileLines = budgetFileLines +
                                  gridLines("   1 layers         2 rows         3 columns") +
                                  fileNameLines(" The zone file is:", "M2.ZON");

class ProgramProcess : public ProgramInScratchDirectory {
 protected:
  // Starts `redirections` of the program in the scratch directory under sh, standard output
  // on `standardOutput` when that is given; returns the process id.
  pid_t start(const std::string& redirections, int standardOutput = -1) {
    return start("", redirections, standardOutput);
  }
  // With `environment` (NAME=VALUE ...) set for the program.
  pid_t start(const std::string& environment, const std::string& redirections,
              int standardOutput = -1) {
    const std::string command = "cd '" + directory_.string() + "' && " + environment +
                                " exec '" VARNOSTELK_BINARY "' " + redirections;
    const pid_t child = ::fork();
    if (child == 0) {
      restoreStopSignals();
      if (standardOutput >= 0) ::dup2(standardOutput, 1);
      ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    return child;
  }
  // The wait status of the process.
  static int waitFor(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
  }
  int runShell(const std::string& redirections) { return waitFor(start(redirections)); }
  int runShell(const std::string& environment, const std::string& redirections) {
    return waitFor(start(environment, redirections));
  }
};

int exitStatus(int waitStatus) { return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1; }

std::string signalName(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    default:
      return std::to_string(signal);
  }
}

// The wait status of a process that ends within `limit`; one that does not is killed, so that a
// run that ignores a stop fails its test instead of holding it.
int waitWithin(pid_t child, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    if (::waitpid(child, &status, WNOHANG) == child) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, &status, 0);
  ADD_FAILURE() << "the run was still going " << limit.count() << " s after the signal";
  return status;
}

// Started with standard input, output or error closed, the run keeps them for themselves: the
// listing never takes their descriptors, so no message or console line lands in it.
TEST_F(ProgramProcess, ClosedStandardDescriptorsAreNotTakenByTheListing) {
  std::string cut = smallBudget().bytes();
  cut.pop_back();
  const RunResult failed = runProgram(cut, twoZoneFile);
  put("M2.BUD", cut);
  put("M2.ZON", twoZoneFile);
  EXPECT_EQ(exitStatus(runShell(">stdout.txt 2>&- <&-")), 1);
  EXPECT_EQ(get("M2.BAL"), failed.listing);

  put("M2.BUD", "");
  EXPECT_EQ(exitStatus(runShell(">&- 2>stderr.txt <&-")), 1);
  EXPECT_EQ(get("M2.BAL"), budgetFileLines);
  EXPECT_EQ(get("stderr.txt"), "varnostelk: the budget file is empty (unit 12, file M2.BUD)\n");

  const std::string budget = smallBudget().bytes();
  put("M2.BUD", budget);
  EXPECT_EQ(exitStatus(runShell(">&- 2>&- <&-")), 0);
  EXPECT_EQ(get("M2.BAL"), runProgram(budget, twoZoneFile).listing);
}

// The first record is read twice, so a budget file that cannot be rewound is refused at the
// open, and a FIFO that no one writes to does not hold the run.
TEST_F(ProgramProcess, ABudgetFileThatCannotBeRewoundIsRefusedAtTheOpen) {
  put("M2.ZON", twoZoneFile);
  put("real.bud", smallBudget().bytes());
  ASSERT_EQ(::mkfifo((directory_ / "M2.BUD").c_str(), 0600), 0);
  // `timeout` ends a run that waits on the FIFO with status 124.
  const struct {
    std::string command;
    std::string file;
  } cases[] = {
      {"timeout 20 '" VARNOSTELK_BINARY "' >stdout.txt 2>stderr.txt </dev/null", "M2.BUD"},
      {"cat real.bud | '" VARNOSTELK_BINARY "' --budget /dev/stdin >stdout.txt 2>stderr.txt",
       "/dev/stdin"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const std::string command = "cd '" + directory_.string() + "' && " + c.command;
    EXPECT_EQ(exitStatus(std::system(command.c_str())), 1);
    EXPECT_EQ(get("stderr.txt"),
              "varnostelk: cannot read the budget file from a pipe or FIFO: its first record is "
              "read twice, so it must be a file that can be rewound (unit 12, file " +
                  c.file + ")\n");
    EXPECT_EQ(get("M2.BAL"), bannerLines());
  }
}

// SIGINT, SIGTERM or SIGHUP (a closed terminal) stops the run with its listing kept and one
// message, then ends the process by the same signal, so that a calling script sees the
// interruption.
TEST_F(ProgramProcess, AStopSignalKeepsTheListing) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    put("M2.BUD", smallBudget().bytes());
    fs::remove(directory_ / "M2.ZON");
    ASSERT_EQ(::mkfifo((directory_ / "M2.ZON").c_str(), 0600), 0);
    const pid_t child = start(">stdout.txt 2>stderr.txt </dev/null");
    ASSERT_GT(child, 0);
    // Opening the FIFO for writing succeeds once the run has it open for reading; the run then
    // waits for the zone file's first line, which never comes.
    int writer = -1;
    for (int attempt = 0; attempt < 2000 && writer < 0; ++attempt) {
      writer = ::open((directory_ / "M2.ZON").c_str(), O_WRONLY | O_NONBLOCK);
      if (writer < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GE(writer, 0) << "the run never opened the zone file";
    ::kill(child, signal);
    // Should the signal come before the run waits, the end of the file ends the wait.
    ::close(writer);
    const int status = waitFor(child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(get("M2.BAL"), zoneFileLines);
    EXPECT_EQ(get("stderr.txt"), "varnostelk: stopped by " + signalName(signal) + "\n");
  }
}

// A run killed before its zone input is over (SIGKILL, which no program can catch) leaves the
// earlier listing as it was and no file of its own behind.
TEST_F(ProgramProcess, AKilledRunLeavesTheEarlierListing) {
  put("M2.BUD", smallBudget().bytes());
  put("M2.BAL", "an earlier listing\r\n");
  ASSERT_EQ(::mkfifo((directory_ / "M2.ZON").c_str(), 0600), 0);
  fs::create_directory(directory_ / "tmp");
  const char* const temporaryBefore = std::getenv("TMPDIR");
  const std::string savedTemporary = temporaryBefore != nullptr ? temporaryBefore : "";
  ::setenv("TMPDIR", (directory_ / "tmp").c_str(), 1);
  const pid_t child = start(">stdout.txt 2>stderr.txt </dev/null");
  if (temporaryBefore != nullptr) {
    ::setenv("TMPDIR", savedTemporary.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  ASSERT_GT(child, 0);
  int writer = -1;
  for (int attempt = 0; attempt < 2000 && writer < 0; ++attempt) {
    writer = ::open((directory_ / "M2.ZON").c_str(), O_WRONLY | O_NONBLOCK);
    if (writer < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_GE(writer, 0) << "the run never opened the zone file";
  ::kill(child, SIGKILL);
  const int status = waitFor(child);
  ::close(writer);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(get("M2.BAL"), "an earlier listing\r\n");
  EXPECT_TRUE(fs::is_empty(directory_ / "tmp"));
}

// Wherever the run waits or works, a stop signal ends it: a zone array read from a FIFO that is
// written to without end (a row layout that passes over 2147483647 lines), the open of a FIFO
// named as the CSV file that no one reads.
TEST_F(ProgramProcess, AStopSignalEndsTheRunWhereverItIs) {
  const std::string endlessLayer = std::string("EXTERNAL") + std::string(11, ' ') + "0" +
                                   "(2147483647(/),I1)  " + std::string(8, ' ') + "-1\n";
  const struct {
    std::string what;
    std::string zoneFile;
    std::string command;
    std::string listingLine;  // the listing's last line; none when no listing is made
  } cases[] = {
      {"an endless zone array", "1 2 3\n" + endlessLayer + "endless.fifo\n",
       "(yes '' >endless.fifo &); exec '" VARNOSTELK_BINARY "' --zones=endless.zon",
       " " + std::string(71, '-') + "\r\n"},
      {"a FIFO no one reads as the CSV file", twoZoneFile,
       "exec '" VARNOSTELK_BINARY "' --zones=endless.zon --csv=unread.fifo", ""},
  };
  for (const auto& c : cases) {
    for (const int signal : {SIGTERM, SIGINT}) {
      SCOPED_TRACE(c.what + ", " + signalName(signal));
      put("M2.BUD", smallBudget().bytes());
      put("endless.zon", c.zoneFile);
      fs::remove(directory_ / "endless.fifo");
      fs::remove(directory_ / "unread.fifo");
      fs::remove(directory_ / "M2.BAL");
      ASSERT_EQ(::mkfifo((directory_ / "endless.fifo").c_str(), 0600), 0);
      ASSERT_EQ(::mkfifo((directory_ / "unread.fifo").c_str(), 0600), 0);
      const std::string command = "cd '" + directory_.string() + "' && " + c.command +
                                  " >stdout.txt 2>stderr.txt </dev/null";
      const pid_t child = ::fork();
      if (child == 0) {
        restoreStopSignals();
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
      }
      ASSERT_GT(child, 0);
      // Time for the run to reach its wait; a signal that comes sooner stops it as well.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      ::kill(child, signal);
      const int status = waitWithin(child, std::chrono::seconds(20));
      ASSERT_TRUE(WIFSIGNALED(status)) << status;
      EXPECT_EQ(WTERMSIG(status), signal);
      EXPECT_EQ(get("stderr.txt"), "varnostelk: stopped by " + signalName(signal) + "\n");
      if (c.listingLine.empty()) {
        EXPECT_FALSE(has("M2.BAL"));
      } else {
        EXPECT_TRUE(get("M2.BAL").ends_with(c.listingLine)) << get("M2.BAL");
      }
    }
  }
}

// Standard output a pipe that no one reads: the console line of the empty budget file cannot be
// written, which the run reports instead of dying of SIGPIPE with its listing lost.
TEST_F(ProgramProcess, ABrokenStandardOutputPipeIsReportedAndTheListingKept) {
  put("M2.BUD", "");
  put("M2.ZON", twoZoneFile);
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  ::close(pipeEnds[0]);
  const pid_t child = start("2>stderr.txt </dev/null", pipeEnds[1]);
  ::close(pipeEnds[1]);
  EXPECT_EQ(exitStatus(waitFor(child)), 1);
  EXPECT_EQ(get("M2.BAL"), budgetFileLines);
  EXPECT_EQ(get("stderr.txt"),
            "varnostelk: the budget file is empty, and the console line saying so was not "
            "written: cannot write to standard output: Broken pipe (unit 12, file M2.BUD)\n");
}

// Help and version that cannot be written (a full disk, a pipe no one reads) are a failure
// that gives the system's reason.
TEST_F(ProgramProcess, HelpOrVersionThatCannotBeWrittenGivesTheReason) {
  struct Case {
    std::string option;
    bool brokenPipe;
    std::string reason;
  };
  for (const Case& c : {Case{"--help", false, "No space left on device"},
                        Case{"--version", false, "No space left on device"},
                        Case{"--version", true, "Broken pipe"}}) {
    SCOPED_TRACE(c.option + (c.brokenPipe ? " into a broken pipe" : " onto a full disk"));
    int status = 0;
    if (c.brokenPipe) {
      int pipeEnds[2];
      ASSERT_EQ(::pipe(pipeEnds), 0);
      ::close(pipeEnds[0]);
      const pid_t child = start(c.option + " 2>stderr.txt </dev/null", pipeEnds[1]);
      ::close(pipeEnds[1]);
      status = waitFor(child);
    } else {
      status = runShell(c.option + " >/dev/full 2>stderr.txt </dev/null");
    }
    EXPECT_EQ(exitStatus(status), 1);
    EXPECT_EQ(get("stderr.txt"), "varnostelk: cannot write to standard output: " + c.reason + "\n");
  }
}

std::string fileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The bundled example in the loops of every vector width the machine runs, chosen with
// VARNOSTELK_VECTOR_WIDTH: the expected listing each time. A name that is no width is refused
// before any file is touched.
TEST_F(ProgramProcess, EveryVectorWidthWritesTheSameListing) {
  const fs::path example = fs::path(VARNOSTELK_SOURCE_DIR) / "examples" / "flow-model";
  const std::string expected = fileBytes(example / "expected" / "M2.BAL");
  put("M2.BUD", fileBytes(example / "compact" / "M2.BUD"));
  put("M2.ZON", fileBytes(example / "M2.ZON"));
  put("layer3.zon", fileBytes(example / "layer3.zon"));
  for (const VectorWidth width : allVectorWidths) {
    if (!canUseVectorWidth(width)) continue;
    const std::string name(vectorWidthName(width));
    SCOPED_TRACE(name);
    fs::remove(directory_ / "M2.BAL");
    EXPECT_EQ(exitStatus(runShell("VARNOSTELK_VECTOR_WIDTH=" + name, "2>stderr.txt </dev/null")),
              0);
    EXPECT_EQ(get("stderr.txt"), "");
    EXPECT_TRUE(get("M2.BAL") == expected);
  }
  fs::remove(directory_ / "M2.BAL");
  EXPECT_EQ(exitStatus(runShell("VARNOSTELK_VECTOR_WIDTH=wide", "2>stderr.txt </dev/null")), 2);
  EXPECT_EQ(get("stderr.txt"),
            "varnostelk: VARNOSTELK_VECTOR_WIDTH=\"wide\" names no vector width: it is one of "
            "scalar, sse2, avx, avx512\n");
  EXPECT_FALSE(has("M2.BAL"));
}

// A listing on a full disk after a failure of the budget file: one message names both.
TEST_F(ProgramProcess, AFailureOnAFullDiskIsOneMessage) {
  std::string cut = smallBudget().bytes();
  cut.pop_back();
  put("M2.BUD", cut);
  put("M2.ZON", twoZoneFile);
  fs::create_symlink("/dev/full", directory_ / "M2.BAL");
  EXPECT_EQ(exitStatus(runShell(">stdout.txt 2>stderr.txt </dev/null")), 1);
  const std::string errors = get("stderr.txt");
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  EXPECT_NE(errors.find("(unit 12, file M2.BUD, byte offset"), std::string::npos) << errors;
  EXPECT_TRUE(
      errors.ends_with("; the listing is incomplete: cannot write the listing file: No "
                       "space left on device (unit 13, file M2.BAL)\n"))
      << errors;
}

// Under any limit of address space the run either completes or says "not enough memory"; it
// never aborts. The lowest limits stop the loader before the program (status 127); below the
// size of the program itself the system cannot start it at all.
TEST_F(ProgramProcess, NotEnoughMemoryIsAFailureNotAnAbort) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit tried here";
#endif
  const std::string budget = smallBudget().bytes();
  put("M2.BUD", budget);
  put("M2.ZON", twoZoneFile);
  const std::string listing = runProgram(budget, twoZoneFile).listing;
  int completed = 0;
  int outOfMemory = 0;
  // Under a limit smaller than the program's file the system cannot even start it (a signal
  // ends the exec); the program is built with its runtime linked in, or with the shared one.
  const auto programBytes = std::filesystem::file_size(VARNOSTELK_BINARY);
  // Fine steps where the run's own allocations begin to fail: between the limit that stops
  // the start-up and the one the run completes under lies less than a megabyte, and the
  // allocations that would report the failure fail in a narrower band still.
  std::vector<int> limits;
  for (int kilobytes = 2 * 1024; kilobytes < 8 * 1024; kilobytes += 16) limits.push_back(kilobytes);
  for (int kilobytes = 8 * 1024; kilobytes <= 64 * 1024; kilobytes += 2048) {
    limits.push_back(kilobytes);
  }
  for (const int kilobytes : limits) {
    SCOPED_TRACE(kilobytes);
    const std::string command =
        "cd '" + directory_.string() + "' && ulimit -v " + std::to_string(kilobytes) +
        " && exec '" VARNOSTELK_BINARY "' >stdout.txt 2>stderr.txt </dev/null";
    const int waitStatus = std::system(command.c_str());
    const int status = exitStatus(waitStatus);
    const std::string errors = get("stderr.txt");
    if (status == 0) {
      ++completed;
      EXPECT_EQ(get("M2.BAL"), listing);
    } else if (status == 1) {
      ++outOfMemory;
      EXPECT_EQ(errors, "varnostelk: not enough memory\n");
    } else if (status == -1) {
      EXPECT_LT(std::uintmax_t(kilobytes) * 1024, programBytes) << "wait status " << waitStatus;
    } else {
      // The loader or the C library's start-up gave up before the program ran.
      EXPECT_EQ(status, 127) << errors;
    }
  }
  EXPECT_GT(completed, 0);
  EXPECT_GT(outOfMemory, 0);
}

}  // namespace
}  // namespace varnostelk::testing
