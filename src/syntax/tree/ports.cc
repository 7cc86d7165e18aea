/*
 * Supplies one constant default PortChannel, created on the first call.
 */
#include "syntax/tree/ports.h"

namespace velc {

const PortChannel* unresolvedChannel() {
  static const PortChannel unresolved{};
  return &unresolved;
}

}  // namespace velc
