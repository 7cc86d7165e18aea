#pragma once
// The stop signal and the stream cells that every phase is handed.
#include <istream>
#include <ostream>

namespace velc {

// Raised by a part that has already reported its error; the driver's stop
// path catches it, flushes the streams and exits with status 1.
struct Bye {};

// The cells for the current error and output streams; the driver owns them
// and may point them at files, so phases read them at the moment of use.
struct StreamCells {
  std::ostream* err = nullptr;
  std::ostream* out = nullptr;
  std::istream* in = nullptr;
};

struct PhaseContext {
  StreamCells* streams = nullptr;

  std::ostream& err() const { return *streams->err; }
  std::ostream& out() const { return *streams->out; }

  // Flushes the error stream and raises the stop signal.
  [[noreturn]] void stop() const {
    streams->err->flush();
    throw Bye{};
  }
};

}  // namespace velc
