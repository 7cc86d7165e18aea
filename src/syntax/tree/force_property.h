#pragma once
// Forcing property formulas, LTL formulas and probes into their trees.
//
// Every routine forces its sub-phrases left to right, each completely
// before the next: the left operand of a connective before anything of
// the right one; a pattern's probes in source order, then its timing,
// then its node. Chains and nesting are forced with explicit work stacks,
// so a deep formula costs heap, not stack.
#include "syntax/deferred_action.h"
#include "syntax/reducer_context.h"
#include "syntax/tree/property.h"

namespace velc {

struct Decl;  // syntax/tree/decl.h

// A property formula, rules 293 to 352 ("deadlockfree" included).
Property* forceProperty(const DeferredAction& a, ReducerContext& ctx);

// A property atom, rules 290 to 292: NAME, "not" atom, "(" formula ")".
Property* forcePropertyAtom(const DeferredAction& a, ReducerContext& ctx);

// The formula after "ltl", rules 284 to 289, and an LTL atom, 276 to 283.
Property* forceLtlFormula(const DeferredAction& a, ReducerContext& ctx);
Property* forceLtlAtom(const DeferredAction& a, ReducerContext& ctx);

// A pattern or one-probe property, rules 299 to 352.
Property* forcePattern(const DeferredAction& a, ReducerContext& ctx);

// A probe atom, rules 111 to 114 (the observables of patterns).
Probe* forceProbeAtom(const DeferredAction& a, ReducerContext& ctx);

// A path atom, rule 111 or the LTL path atom 282: ROOT "/" {N "/"} WORD
// target; the path first, then the target as a primary expression.
Probe* forceThatProbe(const DeferredAction& a, ReducerContext& ctx);

// A whole probe formula, rules 115 to 118 (the "is" clause of a local port).
Probe* forceProbe(const DeferredAction& a, ReducerContext& ctx);

// An instance path, rule 119: ROOT "/" {N "/"}.
AccessPath forceAccessPath(const DeferredAction& a, ReducerContext& ctx);

// The property declaration, rule 275: "property" NAME "is" formula, as a
// PropertyDecl. Builds the whole formula before it returns; the caller
// decides about "-strip".
Decl* forcePropertyDecl(const DeferredAction& a, ReducerContext& ctx);

}  // namespace velc
