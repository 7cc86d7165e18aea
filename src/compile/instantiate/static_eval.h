#pragma once
// Compile-time evaluation of normalised expressions and of the statements
// of statement expressions.
//
// Entry points:
//   evalExp(e, store, ctx)   e folded against the known values: a constant
//                            where the value is known, otherwise the node
//                            rebuilt around its folded parts; calls are never
//                            run. Every integer computed is checked against
//                            the type of the node that computes it.
//   evalCall(s, store, ctx)  s with every expression folded (If keeps both
//                            branches, Null parts of sequences disappear)
//   isStaticValue(e)         whether e is a constant form
//
// Arithmetic is 32-bit signed: "/" rounds toward minus infinity, "%" takes
// the sign of the divisor. Compilation errors ("cannot compile: ...", with
// the offending expression printed by the normalised-form printer as it
// stood before its operands were folded) go to the error stream and stop
// the run. Integer overflow, an index outside an array literal and an
// integer computed in a node of a non-integer type throw EvalAbandoned,
// which the nearest guard reports as an unexpected failure.
#include <cstdint>
#include <string_view>

#include "base/arena.h"
#include "base/phase_context.h"
#include "compile/instantiate/static_eval_store.h"
#include "compile/norm/norm_exp.h"
#include "compile/norm/norm_stm.h"

namespace velc {

struct EvalAbandoned {
  std::string_view reason;
};

struct EvalContext {
  Arena* arena = nullptr;
  PhaseContext phase;
  std::int32_t detail = 0;  // the printer's detail switch for quoted expressions
  // When set, reading a variable that no store holds throws
  // MissingInitialisation (the init statements set it).
  bool variablesMustBeKnown = false;
};

// Thrown by evalExp, with variablesMustBeKnown, for a variable no store holds.
struct MissingInitialisation {};

NormExpRef evalExp(NormExpRef e, const ValueLookup& store, const EvalContext& ctx);
NormStmRef evalCall(NormStmRef s, const ValueLookup& store, const EvalContext& ctx);

// IntConst, True, False, EnumConst, UnionConst, and Construct, QueueLit,
// ArrayLit and RecordLit of constant forms.
bool isStaticValue(const NormExp& e);

}  // namespace velc
