#include "check/check_state.h"

#include <limits>
#include <stdexcept>

namespace velc {

void reportError(CheckState& state, const CheckError& error,
                 std::string_view context, Location location) {
  if (state.errorCount == std::numeric_limits<std::int32_t>::max())
    throw std::overflow_error("error counter");
  ++state.errorCount;
  printDiagnostic(error, location, state.print, "Error", context);
  throw TypeAbandon{};
}

void printWarning(CheckState& state, const CheckError& error,
                  std::string_view context, Location location) {
  printDiagnostic(error, location, state.print, "Warning", context);
}

void unexpectedCase(CheckState& state, std::string_view name) {
  state.phase.err() << "unexpected case in " << name << ", please report it\n";
  state.phase.stop();
}

}  // namespace velc
