/*
 * Runs the driver from end to end on budget and zone files built in memory, and checks the exact
 * listing, the console text, the error message and the exit status. A test fills a writer with
 * records, hands its bytes to runProgram and reads the RunResult; tests of failing disks and
 * shrinking files call VARNOS with an environment class of their own instead. Those classes
 * replace one factory method of MemoryEnvironment and wrap or swap the object it returns. Many
 * expectations rest on when a page is written: a time step is reported once the next one's header
 * has been accepted or the file ends, so a later failure leaves the earlier pages in the listing.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bad_block_read.h"
#include "budgetfile/mapped_file_source.h"
#include "common/run_failure.h"
#include "driver/run_test_support.h"
#include "tests/worked_pages.h"

namespace varnostelk::testing {
namespace {

using Writer = BudgetFileWriter;

// Labels are 16 characters, padded on the left, as the record header holds them. Searches of the
// listing use the padding too.
const std::string storage = "         STORAGE";
const std::string wells = "           WELLS";

// One layer, one row, three columns, every cell in zone 1.
const std::string oneZoneFile = "1 1 3\nCONSTANT           1\n";

// Matches the grid of oneZoneFile. A compact record of this grid takes 36 + 16 + 12 = 64 bytes:
// two header parts and three 4-byte values. The byte offsets in the tests below build on these
// sizes.
Writer threeCellWriter() { return Writer(Writer::Grid{3, 1, 1}); }

// Builds the heading text of a page as the listing shows it, for searches and for comparison with
// pageHeadings.
std::string pageHeading(int zone, int timeStep, int stressPeriod) {
  // Right-justifies in three columns, so 1 becomes two blanks and a 1. The value must have at most
  // three characters, because 3 - text.size() is unsigned and would wrap round to a huge count.
  auto field = [](int value) {
    std::string text = std::to_string(value);
    return std::string(3 - text.size(), ' ') + text;
  };
  return "Flow Budget for Zone" + field(zone) + " at Time Step" + field(timeStep) +
         " of Stress Period" + field(stressPeriod);
}

TEST(RunDriver, WritesTheDriverLinesZoneInputAndOnePagePerTimeStep) {
  Writer budget = threeCellWriter();
  // Positive values add to IN and negative ones to OUT: 1.5 in, 0.5 out, difference 1.0. The two
  // totals also average 1.0, which agrees with the 100.00 percent on the page.
  const std::vector<float> values{1.5f, -0.5f, 0.0f};
  budget.writeCompactGrid(1, 1, storage, values);

  const RunResult result = runProgram(budget.bytes(), oneZoneFile);

  const std::string expected = bannerLines() +
                               fileNameLines(" The cell-by-cell budget file is:", "M2.BUD") +
                               gridLines("   1 layers         1 rows         3 columns") +
                               fileNameLines(" The zone file is:", "M2.ZON") +
                               crlfLines({" ", "             Zone Array =  1 for layer  1"}) +
                               worked_pages::listingText(worked_pages::zonePage(
                                   worked_pages::zoneHeading(1, 1, 1),
                                   {
                                       "                           STORAGE =    1.5000    ",
                                       " ",
                                       "                          Total IN =    1.5000    ",
                                       " ",
                                       "             OUT:",
                                       "             ----",
                                       "                           STORAGE =   0.50000    ",
                                       " ",
                                       "                         Total OUT =   0.50000    ",
                                       " ",
                                       "                          IN - OUT =    1.0000    ",
                                       " ",
                                       "               Percent Discrepancy =              100.00",
                                   }));
  EXPECT_EQ(result.listing, expected);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.errors, "");
  // The console stays empty in a good run; the text of the run goes to the listing.
  EXPECT_EQ(result.console, "");
}

// The console line stays as it always was; standard error gets the one message of a failed run.
TEST(RunDriver, EmptyBudgetFileSaysSoOnTheConsoleAndOnStandardError) {
  // The sizes are the edges of "no record": nothing at all, one byte, and 35 bytes, one short of a
  // 36-byte header. An empty file has its own wording, while the other two give their byte count.
  const struct {
    std::size_t size;
    const char* message;
  } cases[] = {
      {0, "varnostelk: the budget file is empty (unit 12, file M2.BUD)\n"},
      {1,
       "varnostelk: the budget file holds no record: its 1 bytes are fewer than the 36 of a "
       "record header (unit 12, file M2.BUD)\n"},
      {35,
       "varnostelk: the budget file holds no record: its 35 bytes are fewer than the 36 of a "
       "record header (unit 12, file M2.BUD)\n"},
  };
  for (const auto& c : cases) {
    // The content of the bytes plays no part, since the run stops on their number. A good zone
    // file is supplied, yet the listing ends at the budget file's name, so the zone file is not
    // reached.
    const RunResult result = runProgram(std::string(c.size, 'x'), oneZoneFile);
    EXPECT_EQ(result.console, " CELL-BY-CELL FLOW TERM FILE WAS EMPTY\r\n");
    EXPECT_EQ(result.listing,
              bannerLines() + fileNameLines(" The cell-by-cell budget file is:", "M2.BUD"));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors, c.message);
  }
}

// A listing whose last write fails, as on a full disk.
class FullDiskEnvironment : public MemoryEnvironment {
 public:
  // Wraps the in-memory listing, so lines still go to it as in a normal run and the failure
  // appears at the flush.
  std::unique_ptr<LineSink> createListing(const std::string& path) override {
    return std::make_unique<FailingFlush>(MemoryEnvironment::createListing(path));
  }

 private:
  // Passes lines and width on to the sink it owns; flush alone behaves differently.
  class FailingFlush : public LineSink {
   public:
    explicit FailingFlush(std::unique_ptr<LineSink> sink) : sink_(std::move(sink)) {}
    std::size_t freeFormWidth() const override { return sink_->freeFormWidth(); }
    void writeLine(std::string_view line) override { sink_->writeLine(line); }
    // Throws the same kind of failure the driver turns into its message, and does not flush the
    // wrapped sink.
    void flush() override {
      throw RunFailure(
          "cannot write the listing file: No space left on device (unit 13, file M2.BAL)");
    }

   private:
    std::unique_ptr<LineSink> sink_;
  };
};

// The budget file on a disk with a bad block: read from a scratch file that fails there.
class BadBlockEnvironment : public MemoryEnvironment {
 public:
  // The offset counts from the start of the file, as the byte offsets in the messages do.
  explicit BadBlockEnvironment(std::uint64_t failingOffset) : failingOffset_(failingOffset) {}
  // The scratch file exists only if openBytes ran; removing a path that does not exist is not an
  // error for std::filesystem::remove.
  ~BadBlockEnvironment() override { std::filesystem::remove(path_); }

  std::unique_ptr<ByteSource> openBytes(const std::string& path, int unit) override {
    // The stream is a temporary, destroyed at the end of this statement, so the bytes are written
    // out and the file closed before the next line opens it. Giving it a name would leave data in
    // its buffer at that point.
    std::ofstream(path_, std::ios::binary) << files.at(path);
    return openFileByteSource(path_, unit, badBlockAt(failingOffset_));
  }

 private:
  std::uint64_t failingOffset_;
  // The process id keeps test programs running side by side apart. Within one process the name is
  // fixed, so two of these environments must not be in use at once.
  std::string path_ = ::testing::TempDir() + std::to_string(::getpid()) + "-bad-block.bud";
};

// A read error is reported where the data is needed: the listing holds every line that the
// bytes before the error give, as a file cut short there does.
TEST(RunDriver, AReadErrorStopsTheRunWhereTheDataIsNeeded) {
  Writer budget = threeCellWriter();
  budget.writeCompactGrid(1, 1, storage, std::vector<float>{1, 2, 3});
  budget.writeCompactGrid(1, 1, wells, std::vector<float>{1, 0, 0});
  // Two records of 64 bytes come first, so time step 2 starts at byte 128.
  const std::uint64_t secondStep = budget.bytes().size();
  budget.writeCompactGrid(2, 1, storage, std::vector<float>{4, 5, 6});
  // 128 + 36 + 16 + 6 = 186, in the middle of the second value of time step 2. Its header can be
  // read in full, which is what lets time step 1 be reported.
  const std::uint64_t failingOffset = secondStep + 36 + 16 + 6;

  BadBlockEnvironment environment(failingOffset);
  environment.files["M2.BUD"] = budget.bytes();
  environment.files["M2.ZON"] = oneZoneFile;
  std::ostringstream errors;
  EXPECT_EQ(VARNOS(environment, errors), 1);
  // The yardstick is the same file ending at the bad byte: both runs must write the same listing,
  // and they differ in the message alone.
  const RunResult cut = runProgram(budget.bytes().substr(0, failingOffset), oneZoneFile);
  EXPECT_EQ(environment.listing(), cut.listing);
  EXPECT_NE(environment.listing().find(pageHeading(1, 1, 1)), std::string::npos);
  EXPECT_NE(errors.str().find("cannot read the budget file: Input/output error"), std::string::npos)
      << errors.str();
  EXPECT_NE(errors.str().find("byte offset " + std::to_string(failingOffset) + ")"),
            std::string::npos)
      << errors.str();
}

// The budget file on disk, cut to `cutSize` bytes by another program while the run reads it:
// just before the record header read `cutAtHeader` (1 is the grid scan's), once the source has
// the bytes in view.
class CutDuringTheRunEnvironment : public MemoryEnvironment {
 public:
  // cutAtHeader counts calls of checkHandedOutBytes from 1, and cutSize is the file's length after
  // the cut.
  CutDuringTheRunEnvironment(int cutAtHeader, std::uint64_t cutSize)
      : cutAtHeader_(cutAtHeader), cutSize_(cutSize) {}
  ~CutDuringTheRunEnvironment() override { std::filesystem::remove(path_); }

  std::unique_ptr<ByteSource> openBytes(const std::string& path, int unit) override {
    std::ofstream(path_, std::ios::binary) << files.at(path);
    // The source keeps a reference to this environment for the path and the cut settings, so the
    // environment has to outlive it.
    return std::make_unique<CuttingSource>(openFileByteSource(path_, unit), *this);
  }

 private:
  // Forwards each call to the real file source. The one addition is the cut, made from inside
  // checkHandedOutBytes, which the run calls ahead of a record header.
  class CuttingSource final : public ByteSource {
   public:
    CuttingSource(std::unique_ptr<ByteSource> file, CutDuringTheRunEnvironment& environment)
        : file_(std::move(file)), environment_(environment) {}
    std::span<const std::byte> nextBytes() override { return file_->nextBytes(); }
    void rewind() override { file_->rewind(); }
    void checkHandedOutBytes() const override {
      // Testing for equality makes the cut happen once. It comes before the forwarded check, so
      // that check already meets the shortened file.
      if (++headers_ == environment_.cutAtHeader_) {
        std::filesystem::resize_file(environment_.path_, environment_.cutSize_);
      }
      file_->checkHandedOutBytes();
    }
    void confirmBytesUsed(std::uint64_t usedBytes) const override {
      file_->confirmBytesUsed(usedBytes);
    }
    std::size_t readAt(std::uint64_t offset, std::byte* destination,
                       std::size_t count) const override {
      return file_->readAt(offset, destination, count);
    }
    const std::string& name() const override { return file_->name(); }

   private:
    std::unique_ptr<ByteSource> file_;
    CutDuringTheRunEnvironment& environment_;
    // Mutable because the counting is done in a const method of the interface.
    mutable int headers_ = 0;
  };

  int cutAtHeader_;
  std::uint64_t cutSize_;
  // Differs from the name used by BadBlockEnvironment, so the two kinds of scratch file cannot
  // collide within a process.
  std::string path_ = ::testing::TempDir() + std::to_string(::getpid()) + "-cut-during-run.bud";
};

// A cut inside the page the run is reading hands out zeros, not a bus error: the sums would be
// wrong (STORAGE 900 of 1000) with no word of it. The bytes used are checked against the file's
// size before a report can use them (at the end of the file, and at the header of zeros that
// follows lost bytes), and the run fails at the first lost byte.
TEST(RunDriver, AFileCutDuringTheRunFailsAtTheFirstLostByte) {
  // Mapped as the program maps it (its main guards mapped reads).
  ASSERT_TRUE(guardMappedReads());
  // Ten cells make a record of 36 + 16 + 40 = 92 bytes, so firstStepEnd is 92 and the whole file
  // has 184 bytes.
  Writer budget(Writer::Grid{10, 1, 1});
  budget.writeCompactGrid(1, 1, storage, std::vector<float>(10, 100.0f));
  const std::uint64_t firstStepEnd = budget.bytes().size();
  budget.writeCompactGrid(2, 1, storage, std::vector<float>(10, 100.0f));
  const std::string tenCells = "1 1 10\nCONSTANT           1\n";
  // Header 2 is the first the record loop reads, after the rewind: the source maps the file
  // anew, as it now is. At header 3 the whole file is in view.
  const struct {
    const char* name;
    // With 2 the cut precedes the first header of the record loop; with 3 it precedes the header
    // of time step 2.
    int cutAtHeader;
    // Also the offset expected in the message: offsets start at 0, so the first lost byte has the
    // new length as its offset. The first case keeps 92 + 36 + 16 + 36 = 180 bytes, nine of the
    // last record's ten values.
    std::uint64_t cutSize;
    // True in the first case alone, where the header of time step 2 survives the cut. A cut at
    // exactly firstStepEnd looks like a proper end of file after time step 1, yet the run must
    // still fail without a page.
    bool firstStepReported;
  } cases[] = {
      {"inside the last record, in view", 3, firstStepEnd + 36 + 16 + 36, true},
      {"inside the header of the next time step, in view", 3, firstStepEnd + 10, false},
      {"just before the header of the next time step, in view", 3, firstStepEnd, false},
      {"just before the header of the next time step", 2, firstStepEnd, false},
      {"inside the first record", 2, 36 + 16 + 36, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CutDuringTheRunEnvironment environment(c.cutAtHeader, c.cutSize);
    environment.files["M2.BUD"] = budget.bytes();
    environment.files["M2.ZON"] = tenCells;
    std::ostringstream errors;
    EXPECT_EQ(VARNOS(environment, errors), 1);
    // (The message names the scratch file the source reads.)
    EXPECT_TRUE(errors.str().starts_with(
        "varnostelk: the budget file became shorter during the run (unit 12, file "))
        << errors.str();
    EXPECT_TRUE(errors.str().ends_with(", byte offset " + std::to_string(c.cutSize) + ")\n"))
        << errors.str();
    // No page holds a sum of lost bytes.
    EXPECT_EQ(environment.listing().find(pageHeading(1, 1, 1)) != std::string::npos,
              c.firstStepReported);
    // Time step 2 loses bytes in all five cases, so its page must be absent throughout.
    EXPECT_EQ(environment.listing().find(pageHeading(1, 2, 1)), std::string::npos);
  }
}

// The run fails first on its input and then again when the listing is flushed. The second failure
// has to be appended to the first, neither replacing it nor making a line of its own.
TEST(RunDriver, AFailureAndAListingThatCannotBeWrittenMakeOneMessage) {
  Writer budget = threeCellWriter();
  budget.writeCompactGrid(1, 1, storage, std::vector<float>{1, 2, 3});
  std::string cut = budget.bytes();
  // One missing byte is enough to make the only record incomplete.
  cut.pop_back();
  // The two inputs fail at different stages: inside a record's data, and before there is any
  // record.
  for (const std::string& bytes : {cut, std::string()}) {
    FullDiskEnvironment environment;
    environment.files["M2.BUD"] = bytes;
    environment.files["M2.ZON"] = oneZoneFile;
    std::ostringstream errors;
    EXPECT_EQ(VARNOS(environment, errors), 1);
    const std::string message = errors.str();
    // A single line break means a single message.
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    EXPECT_TRUE(message.starts_with("varnostelk: ")) << message;
    // The closing parenthesis is left out of the search because the cut record's message goes on
    // with a byte offset there, while the empty file's does not.
    EXPECT_NE(message.find("(unit 12, file M2.BUD"), std::string::npos) << message;
    EXPECT_TRUE(
        message.ends_with("; the listing is incomplete: cannot write the listing file: No "
                          "space left on device (unit 13, file M2.BAL)\n"))
        << message;
  }
}

TEST(RunDriver, MissingInputFilesAreNamedWithTheirUnits) {
  Writer budget = threeCellWriter();
  budget.writeCompactGrid(1, 1, storage, std::vector<float>{1, 2, 3});

  // No files are added, so opening the budget file is the first thing to fail.
  MemoryEnvironment environment;
  std::ostringstream errors;
  EXPECT_EQ(VARNOS(environment, errors), 1);
  EXPECT_NE(errors.str().find("unit 12"), std::string::npos) << errors.str();
  EXPECT_NE(errors.str().find("M2.BUD"), std::string::npos) << errors.str();
  // The lines naming the budget file are absent, so they are written after it has been opened.
  EXPECT_EQ(environment.listing(), bannerLines());

  // With withZoneFile false the empty string is not stored, which makes the zone file missing and
  // not merely empty.
  const RunResult noZones = runProgram(budget.bytes(), "", false);
  EXPECT_EQ(noZones.status, 1);
  EXPECT_NE(noZones.errors.find("unit 10"), std::string::npos) << noZones.errors;
  EXPECT_NE(noZones.errors.find("M2.ZON"), std::string::npos) << noZones.errors;
}

TEST(RunDriver, GridSizeLimit) {
  // 1,000,000 cells are accepted; one more stops the run right after the grid-size line.
  Writer accepted(Writer::Grid{1000, 1000, 1});
  accepted.writeCompactGrid(1, 1, storage, std::vector<float>(1000000, 0.0f));
  const RunResult ok = runProgram(accepted.bytes(), "1 1000 1000\nCONSTANT           1\n");
  EXPECT_EQ(ok.status, 0) << ok.errors;

  Writer refused(Writer::Grid{1, 1, 1});
  // Writes the sizes it is given, whatever grid the writer was made with. No data follows the
  // header, so the refusal has to come from the header alone.
  refused.appendHeader(1, 1, storage, 1000001, 1, 1);
  const RunResult tooLarge = runProgram(refused.bytes(), "1 1 1000001\n");
  EXPECT_EQ(tooLarge.status, 1);
  // Ends at the grid line, without the two blank lines that gridLines adds for an accepted grid.
  EXPECT_EQ(tooLarge.listing, bannerLines() +
                                  fileNameLines(" The cell-by-cell budget file is:", "M2.BUD") +
                                  crlfLines({" ", "   1 layers         1 rows   1000001 columns"}));
  EXPECT_NE(tooLarge.errors.find("grid of 1000001 cells"), std::string::npos) << tooLarge.errors;
  EXPECT_NE(tooLarge.errors.find("limit of 1000000 cells"), std::string::npos) << tooLarge.errors;
}

TEST(RunDriver, GridSizesThatCannotBeAGridAreRefusedAfterTheGridLine) {
  struct Case {
    // The order is that of the record header; the listing line gives layers first and columns
    // last.
    std::int32_t columns, rows, layers;
    std::string gridLine;
  };
  // Zero and negative sizes come first. In the fourth case the product of the sizes exceeds 64
  // bits, so a plain multiplication could not be trusted against the limit. The last is the
  // smallest 32-bit integer, whose magnitude does not fit the type; it is written as a subtraction
  // because 2147483648 is not an int literal, and the narrow layer field shows stars for it.
  const std::vector<Case> cases{
      {0, 5, 1, "   1 layers         5 rows         0 columns"},
      {5, -2, 1, "   1 layers        -2 rows         5 columns"},
      {5, 5, 0, "   0 layers         5 rows         5 columns"},
      {2147483647, 2147483647, 5, "   5 layers2147483647 rows2147483647 columns"},
      {2, 2, -2147483647 - 1, " *** layers         2 rows         2 columns"},
  };
  for (const Case& c : cases) {
    Writer budget(Writer::Grid{1, 1, 1});
    budget.appendHeader(1, 1, storage, c.columns, c.rows, c.layers);
    const RunResult result = runProgram(budget.bytes(), oneZoneFile);
    EXPECT_EQ(result.status, 1) << c.gridLine;
    EXPECT_EQ(result.listing, bannerLines() +
                                  fileNameLines(" The cell-by-cell budget file is:", "M2.BUD") +
                                  crlfLines({" ", c.gridLine}));
    EXPECT_NE(result.errors.find("grid"), std::string::npos) << result.errors;
  }
}

TEST(RunDriver, NegativeLayerCountGivesItsMagnitude) {
  Writer budget(Writer::Grid{3, 1, 2});
  // A compact record stores its layer count negated, here -2, and the listing must show 2. The six
  // values are 3 x 1 x 2 cells, and the zone file has one CONSTANT line for each layer.
  budget.writeCompactGrid(1, 1, storage, std::vector<float>(6, 1.0f));
  const RunResult result =
      runProgram(budget.bytes(), "2 1 3\nCONSTANT           1\nCONSTANT           1\n");
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_NE(result.listing.find("   2 layers         1 rows         3 columns\r\n"),
            std::string::npos);
}

TEST(RunDriver, ZoneFileForAnotherGridStopsAfterItsName) {
  Writer budget(Writer::Grid{3, 2, 1});
  budget.writeCompactGrid(1, 1, storage, std::vector<float>(6, 1.0f));
  // The zone file gives layers, rows, columns, so this is 3 rows by 2 columns against a grid of 2
  // by 3. Both have 6 cells; comparing cell counts would miss the swap.
  const RunResult result = runProgram(budget.bytes(), "1 3 2\nCONSTANT           1\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.listing, bannerLines() +
                                fileNameLines(" The cell-by-cell budget file is:", "M2.BUD") +
                                gridLines("   1 layers         2 rows         3 columns") +
                                fileNameLines(" The zone file is:", "M2.ZON"));
  EXPECT_NE(result.errors.find("3 rows and 2 columns"), std::string::npos) << result.errors;
  EXPECT_NE(result.errors.find("2 rows and 3 columns"), std::string::npos) << result.errors;
}

// The headings of every page of the listing, in order, with their IN values of STORAGE.
std::vector<std::pair<std::size_t, std::string>> pages(const std::string& listing) {
  // A pair is the heading's position in the listing and its text up to the carriage return.
  std::vector<std::pair<std::size_t, std::string>> found;
  for (std::size_t at : positionsOf(listing, "Flow Budget for Zone")) {
    found.emplace_back(at, listing.substr(at, listing.find('\r', at) - at));
  }
  return found;
}

// Drops the positions, for tests that compare which pages were written and in what order.
std::vector<std::string> pageHeadings(const std::string& listing) {
  std::vector<std::string> headings;
  for (const auto& page : pages(listing)) headings.push_back(page.second);
  return headings;
}

TEST(RunDriver, EveryChangeOfTheTimeStepPairStartsATimeStep) {
  {
    Writer budget = threeCellWriter();
    // Pairs of time step and stress period. From (2, 1) to (1, 2) the step number goes down, so a
    // change is what counts, not an increase.
    for (auto [step, period] : std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {1, 2}}) {
      budget.writeCompactGrid(step, period, storage, std::vector<float>{1, 0, 0});
    }
    const RunResult result = runProgram(budget.bytes(), oneZoneFile);
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(pageHeadings(result.listing),
              (std::vector<std::string>{pageHeading(1, 1, 1), pageHeading(1, 2, 1),
                                        pageHeading(1, 1, 2)}));
  }
  {
    // Returning to (1, 1) starts a new time step holding only the records after the return.
    Writer budget = threeCellWriter();
    // The values 1, 2 and 4 differ so that a sum shows which records went into a page.
    budget.writeCompactGrid(1, 1, storage, std::vector<float>{1, 0, 0});
    budget.writeCompactGrid(2, 1, storage, std::vector<float>{2, 0, 0});
    budget.writeCompactGrid(1, 1, wells, std::vector<float>{4, 0, 0});
    const RunResult result = runProgram(budget.bytes(), oneZoneFile);
    EXPECT_EQ(pageHeadings(result.listing),
              (std::vector<std::string>{pageHeading(1, 1, 1), pageHeading(1, 2, 1),
                                        pageHeading(1, 1, 1)}));
    // Searching from the last heading on keeps the STORAGE lines of the earlier pages out of the
    // result.
    const std::size_t lastPage = pages(result.listing).back().first;
    EXPECT_EQ(result.listing.find(storage, lastPage), std::string::npos);
    EXPECT_NE(result.listing.find(wells + " =    4.0000    ", lastPage), std::string::npos);
  }
}

TEST(RunDriver, FiftyTermsAreReportedAndTheFiftyFirstStopsTheRun) {
  // The fifty-first record is tried as an ordinary term and as a face flow, since both count
  // against the limit.
  for (const std::string& extra : {storage, std::string("FLOW RIGHT FACE ")}) {
    Writer budget = threeCellWriter();
    // This earlier time step brings the file to 51 records in all, and they are accepted: the
    // limit holds per time step.
    budget.writeCompactGrid(1, 1, storage, std::vector<float>{1, 0, 0});
    for (int term = 1; term <= 50; ++term) {
      budget.writeCompactGrid(2, 1, storage, std::vector<float>{1, 0, 0});
    }
    const RunResult fifty = runProgram(budget.bytes(), oneZoneFile);
    EXPECT_EQ(fifty.status, 0) << fifty.errors;
    EXPECT_EQ(pageHeadings(fifty.listing).size(), 2u);

    // Added to the same writer, so the file is the accepted one plus a single record.
    budget.writeCompactGrid(2, 1, extra, std::vector<float>{1, 0, 0});
    const RunResult tooMany = runProgram(budget.bytes(), oneZoneFile);
    EXPECT_EQ(tooMany.status, 1);
    // The first time step is reported; the one with too many terms is not.
    EXPECT_EQ(pageHeadings(tooMany.listing), std::vector<std::string>{pageHeading(1, 1, 1)});
    EXPECT_NE(tooMany.errors.find("more than 50 budget terms in time step 2 of stress period 1"),
              std::string::npos)
        << tooMany.errors;
  }
}

// Labels go into the listing as they stand, whatever bytes they hold; only messages quote them.
TEST(RunDriver, LabelsAreCopiedIntoTheListingAsTheyStand) {
  // The length is given because the label holds a zero byte, at which a plain C string would end.
  // All 16 bytes must come through, the closing carriage return included.
  const std::string label("\x01odd\tLABEL\x7f\0\xe9  \r", 16);
  Writer budget = threeCellWriter();
  budget.writeCompactGrid(1, 1, label, std::vector<float>{1, 0, 0});
  const RunResult result = runProgram(budget.bytes(), oneZoneFile);
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_NE(result.listing.find(label + " =    1.0000    "), std::string::npos);
}

// The label of the record past the last slot is quoted as every message quotes input: escape
// sequences, line breaks and zero bytes are shown, not sent to the terminal, and nothing after
// them is lost.
TEST(RunDriver, TheFiftyFirstLabelIsQuotedInTheMessage) {
  Writer budget = threeCellWriter();
  for (int term = 1; term <= 50; ++term) {
    budget.writeCompactGrid(1, 1, storage, std::vector<float>{1, 0, 0});
  }
  // The offset in the message is the start of the refused record, here 50 x 64 = 3200.
  const std::uint64_t lastRecord = budget.bytes().size();
  // Again 16 bytes with an explicit length for the embedded zero. The backslash is itself shown as
  // \x5C, so a quoted label cannot be confused with an escape; the blanks and printable characters
  // stay as they are.
  budget.writeCompactGrid(1, 1, std::string("\x1b[2J\r\nA\0B\\ \x7f  \xe9x", 16),
                          std::vector<float>{1, 0, 0});
  const RunResult result = runProgram(budget.bytes(), oneZoneFile);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.errors,
            "varnostelk: more than 50 budget terms in time step 1 of stress period 1 (record "
            "\"\\x1B[2J\\x0D\\x0AA\\x00B\\x5C \\x7F  \\xE9x\") (use --max-terms to raise it) (unit "
            "12, file M2.BUD, byte offset " +
                std::to_string(lastRecord) + ")\n");
}

TEST(RunDriver, TimeStepsWithZeroNumbers) {
  // Leading (0, 0) records are read in full, list entries included, and ignored.
  Writer budget = threeCellWriter();
  // If the two entries were not read to their end, the next header would be looked for at the
  // wrong place and the run would go astray.
  budget.writeList(0, 0, wells, std::vector<Writer::Entry>{{1, {5.0f}}, {2, {6.0f}}});
  // The value 7 appears in no other record, so the search for 7.0000 at the end shows whether this
  // one was counted.
  budget.writeCompactGrid(0, 0, storage, std::vector<float>{7, 0, 0});
  budget.writeCompactGrid(0, 1, storage, std::vector<float>{1, 0, 0});
  budget.writeCompactGrid(1, 1, storage, std::vector<float>{2, 0, 0});
  budget.writeCompactGrid(1, 0, storage, std::vector<float>{3, 0, 0});
  const RunResult result = runProgram(budget.bytes(), oneZoneFile);
  EXPECT_EQ(result.status, 0) << result.errors;
  // (0, 1) is not reported when (1, 1) begins; (1, 0) is, being the last time step.
  EXPECT_EQ(pageHeadings(result.listing),
            (std::vector<std::string>{pageHeading(1, 1, 1), pageHeading(1, 1, 0)}));
  EXPECT_EQ(result.listing.find("7.0000"), std::string::npos);
}

TEST(RunDriver, ARejectedHeaderStopsBeforeThePreviousTimeStepIsReported) {
  Writer budget = threeCellWriter();
  budget.writeCompactGrid(1, 1, storage, std::vector<float>{1, 0, 0});
  // Four columns against the grid's three. The header is checked before the finished time step is
  // reported, so even the sound time step 1 gets no page.
  budget.appendHeader(2, 1, storage, 4, 1, 1);
  budget.appendReal(1.0f);
  const RunResult result = runProgram(budget.bytes(), oneZoneFile);
  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(pageHeadings(result.listing).empty());
  EXPECT_NE(result.errors.find("unit 12"), std::string::npos) << result.errors;
}

TEST(RunDriver, ARecordCutShortIsAReadFailureAndItsTimeStepIsNotReported) {
  Writer budget = threeCellWriter();
  budget.writeCompactGrid(1, 1, storage, std::vector<float>{1, 0, 0});
  budget.writeCompactGrid(2, 1, storage, std::vector<float>{1, 0, 0});
  std::string bytes = budget.bytes();
  // Here the header of time step 2 is good and its data is short, so time step 1 is reported,
  // unlike after a rejected header.
  bytes.resize(bytes.size() - 2);
  const RunResult result = runProgram(bytes, oneZoneFile);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(pageHeadings(result.listing), std::vector<std::string>{pageHeading(1, 1, 1)});
  EXPECT_NE(result.errors.find("unit 12"), std::string::npos) << result.errors;
  // 2 x 52 + 12 = 116: the first record's 64 bytes plus the second's 52 before its values. The
  // offset names the start of the data, not the place of the cut.
  EXPECT_NE(result.errors.find("byte offset " + std::to_string(2 * (36 + 16) + 12)),
            std::string::npos)
      << result.errors;
}

TEST(RunDriver, TrailingBytesTooFewForAHeaderAreIgnored) {
  Writer budget = threeCellWriter();
  budget.writeCompactGrid(1, 1, storage, std::vector<float>{1, 0, 0});
  // 35 bytes is the longest tail that cannot hold a header. After a complete record it ends the
  // run normally, whereas a file made of nothing else is refused.
  budget.appendBytes(std::string(35, '\x7f'));
  const RunResult result = runProgram(budget.bytes(), oneZoneFile);
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_EQ(pageHeadings(result.listing).size(), 1u);
}

}  // namespace
}  // namespace varnostelk::testing
