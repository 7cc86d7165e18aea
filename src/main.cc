#include <iostream>

#include "driver/driver.h"

int main(int argc, char** argv) {
  // Every write goes through the C++ streams, which flush where it matters.
  std::ios::sync_with_stdio(false);
  return velc::runDriver(argc, argv);
}
