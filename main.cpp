#include <iostream>

#include "driver/run_environment.h"
#include "driver/varnos.h"

int main() {
  auto environment = varnostelk::makeDiskEnvironment();
  return varnostelk::VARNOS(*environment, std::cerr);
}
