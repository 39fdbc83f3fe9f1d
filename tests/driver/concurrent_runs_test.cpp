// Two runs of the program at once on the same outputs: each output set is one run's complete
// output, and a run that finds an output another run is writing stops with one message naming
// it and leaves every output as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "driver/run_test_support.h"
#include "output_lock_probe.h"
#include "program_in_scratch_directory.h"

namespace varnostelk::testing {
namespace {

namespace fs = std::filesystem;

// A one-layer grid of 5 x 5 square zones of `zoneSide` cells a side, with storage, the two face
// flows and wells in each of `steps` time steps; its zone file gives each zone a block.
struct Model {
  std::string budgetFile;
  std::string zoneFile;
};

Model squareZones(std::int32_t zoneSide, std::int32_t steps) {
  const std::int32_t side = 5 * zoneSide;
  const auto cells = static_cast<std::size_t>(side) * static_cast<std::size_t>(side);
  BudgetFileWriter budget(BudgetFileWriter::Grid{side, side, 1});
  std::vector<float> values(cells);
  for (std::int32_t step = 1; step <= steps; ++step) {
    budget.setTimeValues(10, 10.0 * step, 10.0 * step);
    const auto fill = [&](float scale) {
      for (std::size_t cell = 0; cell < cells; ++cell) {
        values[cell] = scale * static_cast<float>((cell * 7 + step * 3) % 11) - 5 * scale;
      }
    };
    fill(0.5F);
    budget.writeCompactGrid(step, 1, "         STORAGE", values);
    fill(1.25F);
    budget.writeCompactGrid(step, 1, "FLOW RIGHT FACE ", values);
    fill(2.0F);
    budget.writeCompactGrid(step, 1, "FLOW FRONT FACE ", values);
    std::vector<BudgetFileWriter::Entry> wells;
    for (std::int32_t cell = 1; cell <= side * side; cell += 97) {
      wells.push_back({cell, {-0.75F * static_cast<float>(step)}});
    }
    budget.writeList(step, 1, "           WELLS", wells);
  }
  std::string zones = "1 " + std::to_string(side) + " " + std::to_string(side) + "\n" + "INTERNAL" +
                      std::string(40, ' ') + "-1\n";
  for (std::int32_t row = 0; row < side; ++row) {
    for (std::int32_t column = 0; column < side; ++column) {
      zones += std::to_string(row / zoneSide * 5 + column / zoneSide + 1);
      zones += column + 1 < side ? ' ' : '\n';
    }
  }
  return {budget.bytes(), zones};
}

// The three outputs of a run, as their files hold them.
struct OutputSet {
  std::string listing;
  std::string table;
  std::string report;

  bool operator==(const OutputSet&) const = default;
};

// What one run printed and how it ended.
struct Ending {
  int status = -1;
  std::string errors;
};

class ConcurrentRuns : public ProgramInScratchDirectory {
 protected:
  void SetUp() override {
    ProgramInScratchDirectory::SetUp();
    const Model large = squareZones(40, 30);
    put("large.bud", large.budgetFile);
    put("large.zon", large.zoneFile);
    put("small.bud", smallBudget().bytes());
    put("small.zon", twoZoneFile);
  }

  // Starts the run of `model` ("large", "small") writing out.bal, out.csv and out.html, its
  // standard output and error in MODEL.out and MODEL.err; returns the process id.
  pid_t start(const std::string& model) {
    const std::string budget = model + ".bud";
    const std::string zones = model + ".zon";
    const std::string output = (directory_ / (model + ".out")).string();
    const std::string errors = (directory_ / (model + ".err")).string();
    const char* const arguments[] = {"varnostelk",  "--budget",  budget.c_str(), "--zones",
                                     zones.c_str(), "--listing", "out.bal",      "--csv",
                                     "out.csv",     "--report",  "out.html",     nullptr};
    const pid_t child = ::fork();
    if (child == 0) {
      const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int in = ::open("/dev/null", O_RDONLY);
      if (::chdir(directory_.c_str()) != 0 || out < 0 || err < 0 || in < 0) ::_exit(127);
      ::dup2(out, 1);
      ::dup2(err, 2);
      ::dup2(in, 0);
      ::execv(VARNOSTELK_BINARY, const_cast<char* const*>(arguments));
      ::_exit(127);
    }
    return child;
  }

  Ending finish(pid_t child, const std::string& model) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    EXPECT_EQ(get(model + ".out"), "");
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, get(model + ".err")};
  }

  Ending runAlone(const std::string& model) { return finish(start(model), model); }

  OutputSet outputs() { return {get("out.bal"), get("out.csv"), get("out.html")}; }

  void removeOutputs() {
    for (const char* name : {"out.bal", "out.csv", "out.html"}) fs::remove(directory_ / name);
  }

  // The large run, stopped (SIGSTOP) while it holds its outputs; 0 when it never was seen
  // holding them.
  pid_t startHolding() {
    for (int attempt = 0; attempt < 5; ++attempt) {
      removeOutputs();
      const pid_t holder = start("large");
      for (int poll = 0; poll < 5000 && !isLocked("out.bal"); ++poll) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      ::kill(holder, SIGSTOP);
      // The signal is delivered some time after kill returns: the run is looked at again only
      // once it has stopped, and one that ended in between is started anew.
      int status = 0;
      while (::waitpid(holder, &status, WUNTRACED) < 0 && errno == EINTR) {
      }
      if (!WIFSTOPPED(status)) continue;
      if (isLocked("out.bal")) return holder;
      ::kill(holder, SIGCONT);
      finish(holder, "large");
    }
    return 0;
  }

  // Whether some open of `name` holds a lock on it.
  bool isLocked(const std::string& name) {
    return varnostelk::testing::isLocked((directory_ / name).string());
  }
};

// The message of a run that finds `description` (as "the report") held by another run.
std::string heldMessage(const std::string& description, const std::string& place) {
  return "varnostelk: cannot write " + description +
         ": another run is writing it; wait for that run to end, or give " + description +
         " a name of its own (" + place + ")\n";
}

const std::vector<std::string> heldMessages = {
    heldMessage("the report", "file out.html"),
    heldMessage("the CSV file", "file out.csv"),
    heldMessage("the listing file", "unit 13, file out.bal"),
};

bool isHeldMessage(const std::string& errors) {
  for (const std::string& message : heldMessages) {
    if (errors == message) return true;
  }
  return false;
}

// Runs of a large and a small model started together on the same listing, table and report,
// either one first, onto outputs that do not exist yet and onto those of the trial before: the
// outputs are always the complete set of a run that completed, and each run completed or
// stopped with the one message of a held output.
TEST_F(ConcurrentRuns, EachOutputSetIsOneRunsCompleteOutput) {
  ASSERT_EQ(runAlone("large").status, 0);
  const OutputSet large = outputs();
  ASSERT_EQ(runAlone("small").status, 0);
  const OutputSet small = outputs();
  ASSERT_NE(large.listing, small.listing);
  ASSERT_GT(large.report.size(), 400000U);

  int stopped = 0;
  for (const bool largeFirst : {true, false}) {
    for (int trial = 0; trial < 30; ++trial) {
      SCOPED_TRACE(std::string(largeFirst ? "large" : "small") + " first, trial " +
                   std::to_string(trial));
      if (trial % 2 == 0) removeOutputs();
      const std::string first = largeFirst ? "large" : "small";
      const std::string second = largeFirst ? "small" : "large";
      const pid_t firstRun = start(first);
      const pid_t secondRun = start(second);
      const Ending firstEnding = finish(firstRun, first);
      const Ending secondEnding = finish(secondRun, second);
      const Ending& largeEnding = largeFirst ? firstEnding : secondEnding;
      const Ending& smallEnding = largeFirst ? secondEnding : firstEnding;
      for (const Ending* ending : {&largeEnding, &smallEnding}) {
        if (ending->status == 0) {
          EXPECT_EQ(ending->errors, "");
        } else {
          ++stopped;
          EXPECT_EQ(ending->status, 1);
          EXPECT_TRUE(isHeldMessage(ending->errors)) << ending->errors;
        }
      }
      const OutputSet got = outputs();
      const bool isLarge = got == large && largeEnding.status == 0;
      const bool isSmall = got == small && smallEnding.status == 0;
      EXPECT_TRUE(isLarge || isSmall)
          << "listing of " << got.listing.size() << " bytes, table of " << got.table.size()
          << ", report of " << got.report.size() << "; the large run ended with "
          << largeEnding.status << ", the small one with " << smallEnding.status;
    }
  }
  // How often the runs met depends on the machine; that they can is shown below.
  RecordProperty("stopped_runs", stopped);
}

// A run that finds its outputs held stops at once, in whichever role the held file is (the
// report, the table, the listing): one message naming the file, status 1, and every output as
// it was, the ones it could have created not made. The run holding them is stopped midway
// (SIGSTOP) and then completes as if alone.
TEST_F(ConcurrentRuns, ARunThatFindsAnOutputHeldStopsAndLeavesEveryOutputAsItWas) {
  ASSERT_EQ(runAlone("large").status, 0);
  const OutputSet large = outputs();
  const struct {
    std::string otherRole;  // the option by which the second run names the held listing
    std::string message;
  } cases[] = {
      {"--report", heldMessage("the report", "file out.bal")},
      {"--csv", heldMessage("the CSV file", "file out.bal")},
      {"--listing", heldMessage("the listing file", "unit 13, file out.bal")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.otherRole);
    fs::remove(directory_ / "other.bal");
    fs::remove(directory_ / "other.csv");
    put("other.html", "an earlier report\n");
    const pid_t holder = startHolding();
    ASSERT_GT(holder, 0) << "the large run never held its listing";
    const OutputSet before = outputs();
    std::vector<std::string> arguments = {"--budget small.bud", "--zones small.zon",
                                          "--listing other.bal", "--csv other.csv",
                                          "--report other.html"};
    for (std::string& argument : arguments) {
      if (argument.starts_with(c.otherRole + " ")) argument = c.otherRole + " out.bal";
    }
    std::string line;
    for (const std::string& argument : arguments) line += argument + " ";
    EXPECT_EQ(run(line), 1);
    EXPECT_EQ(get("stderr.txt"), c.message);
    EXPECT_EQ(get("stdout.txt"), "");
    EXPECT_EQ(outputs(), before);
    EXPECT_FALSE(has("other.bal"));
    EXPECT_FALSE(has("other.csv"));
    EXPECT_EQ(get("other.html"), "an earlier report\n");
    ::kill(holder, SIGCONT);
    EXPECT_EQ(finish(holder, "large").status, 0);
    EXPECT_EQ(get("large.err"), "");
    EXPECT_EQ(outputs(), large);
    EXPECT_FALSE(isLocked("out.bal"));
  }
}

// The run with no arguments on a listing another run holds (here the test, by a lock of its
// own): the one message, nothing on the console, M2.BAL as it was; once the lock is let go,
// the run is the run as always.
TEST_F(ConcurrentRuns, TheRunWithNoArgumentsStopsOnAListingAnotherRunHolds) {
  put("M2.BUD", smallBudget().bytes());
  put("M2.ZON", twoZoneFile);
  put("M2.BAL", "an earlier listing\r\n");
  const int other = ::open((directory_ / "M2.BAL").c_str(), O_RDWR | O_CLOEXEC);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(other, F_OFD_SETLK, &lock), 0);
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(get("stderr.txt"), heldMessage("the listing file", "unit 13, file M2.BAL"));
  EXPECT_EQ(get("stdout.txt"), "");
  EXPECT_EQ(get("M2.BAL"), "an earlier listing\r\n");
  ::close(other);
  const RunResult alone = runProgram(smallBudget().bytes(), twoZoneFile);
  EXPECT_EQ(run(), alone.status);
  EXPECT_EQ(get("M2.BAL"), alone.listing);
  EXPECT_EQ(get("stdout.txt"), alone.console);
  EXPECT_EQ(get("stderr.txt"), "");
}

}  // namespace
}  // namespace varnostelk::testing
