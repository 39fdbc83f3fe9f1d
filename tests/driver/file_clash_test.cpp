// The program as a process never writes a file it reads, and never one file as two outputs: a
// clash is refused with one message and status 1, and every file is left as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "driver/run_test_support.h"
#include "program_in_scratch_directory.h"
#include "tests/example/bundled_example.h"
#include "tools/budget_writer/newer_budget_writer.h"

namespace varnostelk::testing {
namespace {

namespace fs = std::filesystem;

const std::string earlierListing = "an earlier listing\r\n";
const std::string earlierTable = "an earlier table\n";

// What `ls -l` shows of a file, and its bytes.
struct FileState {
  std::string bytes;
  mode_t mode = 0;
  nlink_t links = 0;
  off_t size = 0;
  std::int64_t modifiedNanoseconds = 0;
  ino_t inode = 0;

  bool operator==(const FileState&) const = default;
};

class FileClash : public ProgramInScratchDirectory {
 protected:
  void SetUp() override {
    ProgramInScratchDirectory::SetUp();
    put("M2.BUD", readFile(exampleDirectory + "compact/M2.BUD"));
    put("M2.ZON", readFile(exampleDirectory + "M2.ZON"));
    put("layer3.zon", readFile(exampleDirectory + "layer3.zon"));
    fs::create_directory(directory_ / "sub");
  }

  // Every file of the directory but the run's standard output and error, links as links.
  std::map<std::string, FileState> files() {
    std::map<std::string, FileState> states;
    for (const auto& entry : fs::recursive_directory_iterator(directory_)) {
      const std::string name = fs::relative(entry.path(), directory_).string();
      if (name == "stdout.txt" || name == "stderr.txt") continue;
      struct stat status {};
      ::lstat(entry.path().c_str(), &status);
      FileState state;
      if (S_ISREG(status.st_mode)) state.bytes = get(name);
      if (S_ISLNK(status.st_mode)) state.bytes = "-> " + fs::read_symlink(entry.path()).string();
      state.mode = status.st_mode;
      state.links = status.st_nlink;
      state.size = status.st_size;
      state.modifiedNanoseconds =
          std::int64_t{status.st_mtim.tv_sec} * 1000000000 + status.st_mtim.tv_nsec;
      state.inode = status.st_ino;
      states[name] = state;
    }
    return states;
  }
};

// The message of an output that is an input: the output's description and name, the input's,
// and the unit and file of the message's end.
std::string readFileClash(const std::string& output, const std::string& outputName,
                          const std::string& input, const std::string& inputName, int unit,
                          const std::string& file) {
  return "varnostelk: " + output + " \"" + outputName + "\" is " + input + " \"" + inputName +
         "\": the run never writes a file it reads; give " + output + " a name of its own (" +
         (unit != 0 ? "unit " + std::to_string(unit) + ", " : "") + "file " + file + ")\n";
}

// An output that is an input, under any name, link or spelling, in the run with no arguments as
// with options; and the two outputs as one file. The inputs, the earlier listing and the
// earlier table stay byte for byte, with the same size, mode, links and time; no file is made.
TEST_F(FileClash, AnOutputThatIsAFileOfTheRunIsRefusedAndEveryFileKept) {
  const auto symlink = [this](const char* target, const char* name) {
    return [=, this] { fs::create_symlink(target, directory_ / name); };
  };
  const auto hardLink = [this](const char* target, const char* name) {
    return [=, this] { fs::create_hard_link(directory_ / target, directory_ / name); };
  };
  const auto earlierOutputs = [this] {
    put("M2.BAL", earlierListing);
    put("table.csv", earlierTable);
  };
  const struct {
    std::string arguments;
    std::function<void()> prepare;
    std::string message;
  } cases[] = {
      {"", symlink("M2.BUD", "M2.BAL"),
       readFileClash("the listing file", "M2.BAL", "the budget file", "M2.BUD", 12, "M2.BUD")},
      {"", hardLink("M2.ZON", "M2.BAL"),
       readFileClash("the listing file", "M2.BAL", "the zone file", "M2.ZON", 10, "M2.ZON")},
      {"", symlink("layer3.zon", "M2.BAL"),
       readFileClash("the listing file", "M2.BAL", "the zone-array file", "layer3.zon", 11,
                     "layer3.zon")},
      {"--listing layer3.zon", earlierOutputs,
       readFileClash("the listing file", "layer3.zon", "the zone-array file", "layer3.zon", 11,
                     "layer3.zon")},
      {"--csv layer3.zon", earlierOutputs,
       readFileClash("the CSV file", "layer3.zon", "the zone-array file", "layer3.zon", 11,
                     "layer3.zon")},
      {"--csv sub/../layer3.zon --listing x.bal", earlierOutputs,
       readFileClash("the CSV file", "sub/../layer3.zon", "the zone-array file", "layer3.zon", 11,
                     "layer3.zon")},
      {"--listing M2.BUD", earlierOutputs,
       readFileClash("the listing file", "M2.BUD", "the budget file", "M2.BUD", 13, "M2.BUD")},
      {"--budget ./M2.BUD --listing=sub/../M2.BUD", earlierOutputs,
       readFileClash("the listing file", "sub/../M2.BUD", "the budget file", "./M2.BUD", 13,
                     "sub/../M2.BUD")},
      {"--listing=./M2.ZON --csv table.csv", earlierOutputs,
       readFileClash("the listing file", "./M2.ZON", "the zone file", "M2.ZON", 13, "./M2.ZON")},
      {"--grid model.grb --listing ./model.grb",
       [&, this] {
         earlierOutputs();
         put("model.grb", gridFileBytes(structuredGrid(3, 20, 30)));
       },
       readFileClash("the listing file", "./model.grb", "the binary grid file", "model.grb", 13,
                     "./model.grb")},
      {"--csv M2.BUD", earlierOutputs,
       readFileClash("the CSV file", "M2.BUD", "the budget file", "M2.BUD", 0, "M2.BUD")},
      {"--zones M2.ZON --csv sub/zones", hardLink("M2.ZON", "sub/zones"),
       readFileClash("the CSV file", "sub/zones", "the zone file", "M2.ZON", 0, "sub/zones")},
      {"--csv=M2.BAL", earlierOutputs,
       "varnostelk: the listing file \"M2.BAL\" is the CSV file \"M2.BAL\": give each output a "
       "file of its own (unit 13, file M2.BAL)\n"},
      {"--listing x.bal --csv ./x.bal", earlierOutputs,
       "varnostelk: the listing file \"x.bal\" is the CSV file \"./x.bal\": give each output a "
       "file of its own (unit 13, file x.bal)\n"},
      {"--listing sub/../x.bal --csv x.bal", earlierOutputs,
       "varnostelk: the listing file \"sub/../x.bal\" is the CSV file \"x.bal\": give each output "
       "a file of its own (unit 13, file sub/../x.bal)\n"},
      {"--listing x.bal --csv dangling", symlink("x.bal", "dangling"),
       "varnostelk: the listing file \"x.bal\" is the CSV file \"dangling\": give each output a "
       "file of its own (unit 13, file x.bal)\n"},
      {"--listing dangling --csv x.bal", symlink("x.bal", "dangling"),
       "varnostelk: the listing file \"dangling\" is the CSV file \"x.bal\": give each output a "
       "file of its own (unit 13, file dangling)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    SetUp();
    c.prepare();
    const auto before = files();
    EXPECT_EQ(run(c.arguments), 1);
    EXPECT_EQ(get("stderr.txt"), c.message);
    EXPECT_EQ(get("stdout.txt"), "");
    EXPECT_TRUE(files() == before);
  }
}

// With file options, an input that cannot be opened, or an output that cannot be created, is
// found before any output is touched: the earlier listing and table are kept, and no output is
// left behind.
TEST_F(FileClash, AFileThatCannotBeOpenedLeavesEveryOutputAsItWas) {
  const struct {
    std::string arguments;
    std::string message;
  } cases[] = {
      {"--budget none.cbc --listing x.bal --csv table.csv",
       "cannot open the budget file: No such file or directory (unit 12, file none.cbc)"},
      {"--zones none.zon --listing x.bal --csv table.csv", "(unit 10, file none.zon)"},
      {"--listing no/such/folder/x.bal --csv table.csv",
       "cannot create the listing file: No such file or directory (unit 13, file "
       "no/such/folder/x.bal)"},
      {"--listing no/such/folder/x.bal --csv new.csv",
       "cannot create the listing file: No such file or directory (unit 13, file "
       "no/such/folder/x.bal)"},
      {"--listing new.bal --csv no/such/folder/table.csv",
       "cannot create the CSV file: No such file or directory (file no/such/folder/table.csv)"},
      {"--listing sub --csv table.csv",
       "cannot create the listing file: Is a directory (unit 13, file sub)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    SetUp();
    put("x.bal", earlierListing);
    put("table.csv", earlierTable);
    const auto before = files();
    EXPECT_EQ(run(c.arguments), 1);
    const std::string errors = get("stderr.txt");
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    EXPECT_TRUE(files() == before);
  }
}

// The run with no arguments opens the listing first, as it always has: a missing budget file
// leaves the banner in it; a listing that replaces an earlier one keeps that file's mode.
TEST_F(FileClash, TheRunWithNoArgumentsWritesItsListingAsBefore) {
  fs::remove(directory_ / "M2.BUD");
  put("M2.BAL", earlierListing);
  fs::permissions(directory_ / "M2.BAL", fs::perms(0640));
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(get("stderr.txt"),
            "varnostelk: cannot open the budget file: No such file or directory (unit 12, file "
            "M2.BUD)\n");
  EXPECT_EQ(get("M2.BAL"), bannerLines());
  EXPECT_EQ(fs::status(directory_ / "M2.BAL").permissions(), fs::perms(0640));

  put("M2.BUD", readFile(exampleDirectory + "compact/M2.BUD"));
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(get("M2.BAL") == readFile(exampleDirectory + "expected/M2.BAL"));
  EXPECT_EQ(fs::status(directory_ / "M2.BAL").permissions(), fs::perms(0640));
}

}  // namespace
}  // namespace varnostelk::testing
