#pragma once
// The initialisation analysis of one statement: an abstract execution over
// the set of variables known to hold a value. It warns about reads of
// variables that may have none and about statements control never reaches.
#include <map>
#include <set>
#include <string>

#include "check/diagnostics.h"
#include "syntax/tree/exp.h"
#include "syntax/tree/stm.h"

namespace velc {

// Names in byte-wise order, as the warnings list them.
using NameSet = std::set<std::string, std::less<>>;

// For each state a statement can jump to, the variables initialised on
// every path that gets there. The empty name stands for ending without a
// jump: falling off the end, or "loop".
using StmResult = std::map<std::string, NameSet, std::less<>>;

// Raised for a shape the analysis cannot meet in a checked program; the
// analysis driver reports it by name and stops the run.
struct InitFailure {
  std::string name;
};

// The variables an expression reads. Arguments of function calls are not
// looked at.
NameSet readVars(const Exp* e);

// Adds the entries of from into into; a state in both keeps the variables
// initialised on both ways.
void mergeResults(StmResult& into, StmResult from);

// Prints the warnings found inside the statement, in the order found.
StmResult checkInitStm(const Stm* stm, const NameSet& initialised, const PrintEnv& env);

// The null statement that stands in for a missing init statement or
// transition: located nowhere, it only falls through.
const Stm* nullStatement();

}  // namespace velc
