#pragma once
// Structured values built inside expressions move into temporaries, since
// the C text of an expression cannot build them: a record, array or queue
// literal, a union value, or a queue operation either stands at the top of
// an assignment's value or is assigned first to a fresh local (r, a, q, c
// or e and a number), declared in a Block around the smallest enclosing
// statement that owns a scope, inside a statement expression (LetExp).
//   normStructures(arena, decl, phase, naming, optimize) -> the process or
//     function rewritten (other declarations as they are); each process
//     transition numbers its temporaries from 0, functions go on with the
//     run's numbering; without optimize ("-g") a process's consts and tmps
//     move to the front of its vars.
//   normStructures(arena, process, phase, naming, optimize) -> the same for
//     a process handed over by value, rewritten without a copy.
//   normStructuresStm(arena, stm, naming, scope, phase) -> the statement
//     rewritten; the temporaries it made are appended to scope, for the
//     caller to declare.
#include <cstdint>
#include <vector>

#include "base/arena.h"
#include "base/phase_context.h"
#include "compile/norm/norm_decl.h"
#include "compile/norm/norm_stm.h"

namespace velc {

// The run-wide number of the next temporary.
struct TemporaryNaming {
  std::int32_t counter = 0;
};

// The temporaries made while one statement was rewritten, in order.
using TemporaryScope = std::vector<norm::Local>;

NormDeclRef normStructures(Arena& arena, NormDeclRef decl, const PhaseContext& phase,
                           TemporaryNaming& naming, bool optimize);
NormDeclRef normStructures(Arena& arena, norm::ProcessDef process, const PhaseContext& phase,
                           TemporaryNaming& naming, bool optimize);
NormStmRef normStructuresStm(Arena& arena, NormStmRef stm, TemporaryNaming& naming,
                             TemporaryScope& scope, const PhaseContext& phase);

}  // namespace velc
