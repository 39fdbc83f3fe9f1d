#include <iostream>
#include <string_view>
#include <vector>

#include "driver/program.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  return varnostelk::runFromCommandLine(arguments, std::cout, std::cerr);
}
