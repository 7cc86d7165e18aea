#pragma once
// Routines that several declaration checks share: types as written become
// checked types, constants are checked and evaluated, and ports, variables
// and processes are entered in the scopes. Each reports through reportError
// and so abandons its caller's unit, unless stated otherwise.
#include <cstdint>
#include <vector>

#include "check/exp_typing.h"
#include "syntax/tree/decl.h"
#include "syntax/tree/stm.h"

namespace velc {

// Type names are replaced by their declared types, sizes and bounds by
// their values; union constructors are bound in ctorScope (the global scope
// for declarations, parameters and results; the local scope for variables).
const TypeExp* checkType(const TypeExp* written, ExpContext& cx, Env& ctorScope,
                         Location location);

// checkExp against the required type, then evaluation; an expression
// without compile-time value is reported as IllFormedConstant.
Exp* checkConstDecl(Exp* value, const TypeExp* required, ExpContext& cx,
                    Location location);

// A profile written as one name takes the profile of that channel, or is
// that one type; otherwise every type is checked.
ChannelProfile resolveProfile(const ChannelProfile& profile, ExpContext& cx,
                              Location location);

// Binds every name of the item in *cx.local; a name declared twice is
// reported and skipped, the others are still bound. Gives the item with
// its resolved profile.
PortDecl declarePorts(const PortDecl& item, ExpContext& cx, Location location);

// Binds one parameter or variable name in *cx.local. attribute: 0 for a
// parameter, 1 for a declared variable. rights: the "read"/"write" marks as
// written (empty when none).
void declareVars(const TypeExp* type, const ParamName& name,
                 const std::vector<ParamAttr>& rights, std::uint32_t attribute,
                 ExpContext& cx, Location location);

// Binds the process or component under "c%" name in the global scope with
// the bindings of its header ports and parameters, found in *cx.local.
void declareProcess(const std::vector<PortDecl>& ports,
                    const std::vector<ParamDecl>& params, const Ident& name,
                    ExpContext& cx, Location location);

// Whether every path through a function body ends with "return".
bool stmReturns(const Stm* body);

}  // namespace velc
