#pragma once
// The channel a communication statement refers to before the checks
// resolve its port (the port types are in decl_items.h).
#include "syntax/tree/decl_items.h"

namespace velc {

// No modes, empty profile. Shared by the whole run and never written.
const PortChannel* unresolvedChannel();

}  // namespace velc
