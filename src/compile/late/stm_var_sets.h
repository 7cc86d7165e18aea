#pragma once
// Statement analyses of the C text of transitions: whether a statement may
// write a state variable, and whether it holds a guard.
//
// Entry points:
//   stmVarSets(s, test)      whether s may write a state variable: an
//                            assignment to a path rooted in one, or a guard,
//                            condition, loop variable or assigned value whose
//                            statement expression does so; the locals of a
//                            Block inside s do not count as temporaries
//   pathVarSet(target, test) whether the assignment target (a Var, Field or
//                            Index path) denotes part of a state variable, or
//                            its index computation writes one; any other
//                            target stops the run as an unexpected failure of
//                            test.failure
//   expWritesState(e, test)  whether e holds a statement expression whose
//                            statement writes a state variable
//   isGuardStm(s)            whether an On occurs in s, through Block, Foreach
//                            and While bodies, both parts of a Seq, the
//                            branches of an If and every alternative of a
//                            Select
//   collectNames(s or e, candidates, found)
//                            adds to found the candidates that s or e names
//                            (as a variable or a reference), through the
//                            statements whose parts can have C text: Block,
//                            On, Assign, Foreach, While, Seq, Select, If and
//                            Return
// A state variable is any variable whose name is neither among the local
// names nor among the temporaries at the time of the test. Sequences are
// walked with loops.
#include <string>
#include <string_view>
#include <unordered_set>

#include "base/phase_context.h"
#include "compile/norm/norm_exp.h"
#include "compile/norm/norm_stm.h"

namespace velc {

using CNameSet = std::unordered_set<std::string>;

struct WriteTest {
  const CNameSet* localNames = nullptr;   // names written without a state prefix
  const CNameSet* temporaries = nullptr;  // block declarations in force; may be null
  PhaseContext phase;
  std::string_view failure = "emit c";  // the step an impossible target stops

  bool isState(const std::string& name) const {
    return !(localNames != nullptr && localNames->contains(name)) &&
           !(temporaries != nullptr && temporaries->contains(name));
  }
};

bool stmVarSets(const NormStm& s, const WriteTest& test);
bool pathVarSet(const NormExp& target, const WriteTest& test);
bool expWritesState(const NormExp& e, const WriteTest& test);
bool isGuardStm(const NormStm& s);

void collectNames(const NormStm& s, const CNameSet& candidates, CNameSet& found);
void collectNames(const NormExp& e, const CNameSet& candidates, CNameSet& found);

}  // namespace velc
