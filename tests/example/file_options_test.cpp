// The built program on the bundled example, its files named on the command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "program_in_scratch_directory.h"

namespace varnostelk::testing {
namespace {

const std::string example = std::string(VARNOSTELK_SOURCE_DIR) + "/examples/flow-model/";

std::string sourceFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot read " << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The golden listing's name lines for `name` in place of the fixed one: the name padded to
// 80 columns or whole, 79 characters a line after the leading blank.
std::string withName(std::string listing, const std::string& fixedName, std::string name) {
  const std::string fixedLines =
      " " + fixedName + std::string(79 - fixedName.size(), ' ') + "\r\n  \r\n";
  if (name.size() < 80) name.resize(80, ' ');
  std::string nameLines;
  for (std::size_t at = 0; at < name.size(); at += 79) {
    nameLines += " " + name.substr(at, 79) + "\r\n";
  }
  const std::size_t at = listing.find(fixedLines);
  EXPECT_NE(at, std::string::npos) << fixedName;
  if (at != std::string::npos) listing.replace(at, fixedLines.size(), nameLines);
  return listing;
}

using ExampleWithFileOptions = ProgramInScratchDirectory;

TEST_F(ExampleWithFileOptions, ListingIsTheGoldenOneWithTheNamesGiven) {
  const std::string golden = sourceFile(example + "expected/M2.BAL");
  put("run7.cbc", sourceFile(example + "compact/M2.BUD"));
  put("zones.txt", sourceFile(example + "M2.ZON"));
  put("layer3.zon", sourceFile(example + "layer3.zon"));  // named in the zone file
  std::filesystem::create_directory(directory_ / "out");

  ASSERT_EQ(run("--budget run7.cbc --zones=zones.txt --listing out/run7.bal"), 0)
      << get("stderr.txt");
  EXPECT_EQ(get("stdout.txt"), "");
  EXPECT_EQ(get("stderr.txt"), "");
  EXPECT_FALSE(has("M2.BAL"));
  EXPECT_EQ(get("out/run7.bal"),
            withName(withName(golden, "M2.BUD", "run7.cbc"), "M2.ZON", "zones.txt"));
}

TEST_F(ExampleWithFileOptions, TheFixedNamesGivenAsOptionsGiveTheGoldenListing) {
  put("M2.BUD", sourceFile(example + "plain/M2.BUD"));
  put("M2.ZON", sourceFile(example + "M2.ZON"));
  put("layer3.zon", sourceFile(example + "layer3.zon"));
  ASSERT_EQ(run("--budget=M2.BUD --zones M2.ZON --listing=M2.BAL"), 0) << get("stderr.txt");
  EXPECT_EQ(get("M2.BAL"), sourceFile(example + "expected/M2.BAL"));
}

TEST_F(ExampleWithFileOptions, FilesOutsideTheWorkingDirectoryByTheirFullPath) {
  // The zone-array file that the zone file names is still found from the working directory.
  put("layer3.zon", sourceFile(example + "layer3.zon"));
  const std::string budget = example + "compact/M2.BUD";
  const std::string zones = example + "M2.ZON";
  ASSERT_EQ(run("--budget '" + budget + "' --zones '" + zones + "'"), 0) << get("stderr.txt");
  EXPECT_EQ(get("M2.BAL"),
            withName(withName(sourceFile(example + "expected/M2.BAL"), "M2.BUD", budget), "M2.ZON",
                     zones));
}

}  // namespace
}  // namespace varnostelk::testing
