#pragma once
// Joining statements into sequences.
//   mkSeqList(arena, statements) -> one statement: Null for none, the
//     statement itself for one, else the right-nested Seq chain (Null
//     members are kept).
//   mkSeq(arena, first, second) -> first then second as one right-nested
//     chain, a Null part left out; a To at the end of first stays last,
//     the members of second move in front of it.
// Both walk the chains with loops, so long sequences cost no stack.
#include "base/arena.h"
#include "compile/norm/norm_stm.h"

namespace velc {

NormStmRef mkSeqList(Arena& arena, const NormStmList& statements);
NormStmRef mkSeq(Arena& arena, NormStmRef first, NormStmRef second);

}  // namespace velc
