#pragma once
// Guard hoisting: a transition's action becomes one guard followed by the
// rest of its statements, so the guard can be tested before anything runs.
//   hoistGuards(arena, action) -> Seq(On g, rest): the guards of the chain
//     joined with "and", each moved in front of the statements before it;
//     Null members, "on true" and assignments of a value to itself are
//     dropped; an action without any guard starts with "on true".
// A guard that reads what a statement in front of it writes sees that
// statement's effect: an assignment x := v is substituted into the guard
// when that copies neither a call nor an expression into more than one
// place of it, otherwise the guard becomes the statement expression
// ({ s; g }), so a chain of assignments never makes the guard grow faster
// than the chain. The chain is walked with a loop.
#include <vector>

#include "base/arena.h"
#include "compile/norm/norm_stm.h"

namespace velc {

// Hoists the actions of many transitions in turn: it keeps its buffers,
// one "on true" node serves every action without a guard, and a part of
// the chain that comes back unchanged keeps its nodes.
class GuardHoister {
 public:
  explicit GuardHoister(Arena& arena) : arena_(arena) {}
  NormStmRef operator()(NormStmRef action);

 private:
  struct Member {
    NormStmRef stm;
    NormStmRef seq;  // the sequence that starts with it, if any
  };
  void collectMembers(NormStmRef action);

  Arena& arena_;
  std::vector<Member> members_;
  std::vector<NormStmRef> work_;
  NormStmRef onTrue_ = nullptr;
};

NormStmRef hoistGuards(Arena& arena, NormStmRef action);

}  // namespace velc
