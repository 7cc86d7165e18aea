#pragma once
// Typing of expressions: inferExp finds a type bottom-up and resolves names,
// checkExp compares it with what the context expects, annotateExp then writes
// into every node the type it has in that context. Expressions carry no
// position: every diagnostic uses the caller's.
#include <string_view>

#include "check/check_state.h"
#include "check/env.h"
#include "base/location.h"
#include "syntax/tree/exp.h"

namespace velc {

struct ExpContext {
  CheckState& state;
  Env* local = nullptr;  // the scope of the process, component or function

  Env& global() const { return state.global; }
  NodeMaker arena() const { return NodeMaker(*state.store); }
};

// "v%" name in the local scope, then the global one; an unbound name is
// reported as Unbound ("variable", name) with the given context word.
const Binding& lookupVar(std::string_view context, const std::string& name,
                         ExpContext& cx, Location location);

void checkExp(Exp* e, ExpContext& cx, Location location, const TypeExp* expected);
const TypeExp* inferExp(Exp* e, ExpContext& cx, Location location);
void annotateExp(Exp* e, const TypeExp* type, ExpContext& cx, Location location);

// The record type without fields: "some record" in an IllTyped report.
const TypeExp* someRecordTy();

}  // namespace velc
