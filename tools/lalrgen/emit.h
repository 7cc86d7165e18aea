#pragma once
// Writes the tables as constant C++ data for src/syntax/parse_tables.h.
#include <ostream>

#include "lalrgen/grammar.h"
#include "lalrgen/tables.h"

namespace lalrgen {

void emitTables(const Grammar& g, const Tables& t, std::ostream& out);

}  // namespace lalrgen
