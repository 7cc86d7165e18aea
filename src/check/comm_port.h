#pragma once
// The single port through which a statement communicates, as the checks of
// a select with "unless" need it.
#include <optional>
#include <string>
#include <vector>

#include "syntax/tree/stm.h"

namespace velc {

// No port, or one port name.
using CommPort = std::optional<std::string>;

// Raised when the branches of a choice inside the statement do not agree on
// one answer.
struct PortDisagreement {};

// The port of the statement's communications: a communication answers its
// port; a sequence answers the one port of its two parts when only one part
// communicates; a choice answers what all its branches answer. Raises
// PortDisagreement when a choice has branches that disagree.
CommPort stmCommPort(const Stm* stm);

// The answers without repetitions, each kept at its first occurrence.
std::vector<CommPort> distinctPorts(const std::vector<CommPort>& ports);

}  // namespace velc
