/*
 * Rethrows the captured exception to learn its type: a std::exception adds its what() text, while
 * anything else, or no exception, leaves just the step name.
 */
#include "driver/unhandled.h"

#include <unistd.h>

namespace velc {

std::string unhandledReport(std::string_view step, std::exception_ptr failure) {
  std::string name(step);
  try {
    if (failure) std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    name += ": ";
    name += e.what();
  } catch (...) {
  }
  return "unhandled exception: " + name + "\n";
}

int reportUnhandled(std::string_view line) {
  (void)!::write(2, line.data(), line.size());
  return 1;
}

}  // namespace velc
