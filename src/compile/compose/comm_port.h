#pragma once
// The port of the first communication of a normalised statement.
#include <string>

#include "compile/norm/norm_stm.h"

namespace velc {

// For Send, Receive, Sync and Comm their port; for a Seq the port of its
// first part, or of its second when the first has none; "" otherwise.
std::string commPort(const NormStm& s);

}  // namespace velc
