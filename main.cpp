/*
 * Runs the command line once process setup and the vector width choice succeed; a failure in
 * either returns its status first.
 */
#include <cstdlib>
#include <iostream>
#include <string_view>
#include <vector>

#include "driver/process_setup.h"
#include "driver/program.h"
#include "driver/vector_width_setting.h"

int main(int argc, char** argv) {
  if (!varnostelk::prepareProcess()) return 1;
  if (const int status =
          varnostelk::chooseVectorWidth(std::getenv("VARNOSTELK_VECTOR_WIDTH"), std::cerr);
      status != 0) {
    return status;
  }
  // The views skip argv[0] and borrow argv's storage.
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  return varnostelk::finishProcess(varnostelk::runFromCommandLine(arguments, std::cout, std::cerr));
}
