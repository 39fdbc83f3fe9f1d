#include <iostream>
#include <string_view>
#include <vector>

#include "driver/process_setup.h"
#include "driver/program.h"

int main(int argc, char** argv) {
  if (!varnostelk::prepareProcess()) return 1;
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  return varnostelk::finishProcess(varnostelk::runFromCommandLine(arguments, std::cout, std::cerr));
}
