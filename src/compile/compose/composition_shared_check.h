#pragma once
// The check that partners of one synchronisation do not write a variable
// that another partner writes or reads in the same part of its
// transition: the combined transition would run them in an order the
// source does not fix.
#include <string>
#include <vector>

#include "compile/compose/composition_context.h"
#include "compile/compose/composition_split.h"
#include "compile/convert/var_uses.h"

namespace velc {

// The variables one statement writes and reads.
struct ReadWrite {
  NameList written;
  NameList read;
};

// The uses of the three parts of a split transition, in the order the
// check compares them: before, communication, after.
struct PartUses {
  ReadWrite parts[3];
};

PartUses partUses(const SplitTrans& s);

// True when no variable written by one side is written or read by the
// other; otherwise false, with the first offending variable in `variable`
// (the written variables of x are looked at first).
bool varConflict(const ReadWrite& x, const ReadWrite& y, std::string& variable);

// Compares every two partners of a combination, part by part. A conflict
// stops the run with "cannot compile: possibly conflicting writes on
// shared variable V"; with "-unsafe" it is a "warning: " line instead and
// the check goes on with the next two partners.
void checkSharedVariables(const std::vector<const PartUses*>& partners, CompositionContext& cx);

}  // namespace velc
