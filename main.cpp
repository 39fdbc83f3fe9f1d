#include <csignal>
#include <iostream>
#include <string_view>
#include <vector>

#include "driver/program.h"

int main(int argc, char** argv) {
  // A write past the file size limit then fails like a write to a full disk, and the run
  // reports it, instead of ending the program with part of a line written.
  std::signal(SIGXFSZ, SIG_IGN);
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  return varnostelk::runFromCommandLine(arguments, std::cout, std::cerr);
}
