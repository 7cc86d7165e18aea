#pragma once
// Running the deferred actions of type phrases.
#include <string>
#include <vector>

#include "syntax/deferred_action.h"
#include "syntax/reducer_context.h"
#include "syntax/tree/type_exp.h"

namespace velc {

// An action of a type (rules 134 to 144). "bool", "nat" and "int" give the
// shared constants; every other form builds new nodes, sizes and bounds as
// the expressions written.
const TypeExp* forceType(const DeferredAction& action, ReducerContext& ctx);

// The names of an identifier list of a record field group or a union
// constructor group (rules 125 and 126), texts only, in source order.
std::vector<std::string> forceNameList(const DeferredAction& action,
                                       ReducerContext& ctx);

}  // namespace velc
