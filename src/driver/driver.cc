#include "driver/driver.h"

#include <iostream>

#include "syntax/parse_program.h"

namespace velc {

int runDriver(int, char**) {
  Options options;
  StreamCells streams{&std::cerr, &std::cout};
  Arena arena;
  ReducerContext ctx{&options, PhaseContext{&streams}, &arena, {}};
  try {
    parseProgram(std::cin, ctx);
  } catch (const Bye&) {
    streams.err->flush();
    streams.out->flush();
    return 1;
  }
  return 0;
}

}  // namespace velc
