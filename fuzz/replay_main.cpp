// A harness as a plain program: runs every input of the corpora named on the command line once,
// in name order, so that the normal builds (and their sanitizers) replay the seeds and every
// input that once was a finding.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> inputsOf(const fs::path& corpus) {
  std::vector<fs::path> inputs;
  if (fs::is_directory(corpus)) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(corpus)) {
      if (entry.is_regular_file()) inputs.push_back(entry.path());
    }
  } else if (fs::is_regular_file(corpus)) {
    inputs.push_back(corpus);
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

std::string contentsOf(const fs::path& input) {
  std::ifstream in(input, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t replayed = 0;
  for (int i = 1; i < argc; ++i) {
    // A folder of findings may be empty; the seeds are not, so some input is always replayed.
    const std::vector<fs::path> inputs = inputsOf(argv[i]);
    for (const fs::path& input : inputs) {
      const std::string bytes = contentsOf(input);
      std::fprintf(stderr, "replaying %s\n", input.c_str());
      LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      ++replayed;
    }
  }
  if (replayed == 0) {
    std::fprintf(stderr, "no inputs to replay\n");
    return 1;
  }
  std::printf("replayed %zu inputs\n", replayed);
  return 0;
}
