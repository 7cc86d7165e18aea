#pragma once
// The streams of a printer test that builds its trees by hand: the phase
// context takes the report of an impossible case.
#include <sstream>

#include "base/phase_context.h"

namespace velc {

struct PrintStreams {
  std::ostringstream err;
  std::ostringstream out;
  StreamCells streams{&err, &out};
  PhaseContext phase{&streams};
};

}  // namespace velc
