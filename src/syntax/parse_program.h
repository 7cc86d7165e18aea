#pragma once
// The parse step as the driver calls it: lex and parse the whole input,
// report the first syntax error (stopping the run), then run the
// declaration-list actions to build the DeclList.
#include <istream>

#include "syntax/reducer_context.h"
#include "syntax/tree/decl.h"

namespace velc {

DeclList parseProgram(std::istream& in, ReducerContext& ctx);

}  // namespace velc
