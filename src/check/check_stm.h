#pragma once
// Checks of the statements of transitions, init statements and function
// bodies: where each statement may stand, ports and communications, jump
// targets, tags, coverage of matches and the single-communication rule.
#include <cstdint>
#include <vector>

#include "check/exp_typing.h"
#include "syntax/tree/stm.h"

namespace velc {

struct StmContext {
  ExpContext& exp;
  TagScope* tags = nullptr;  // the current process's tags; null in functions
};

struct StmResult {
  // 1 when every path of the statement ends with "to" or "loop".
  std::int32_t jumps = 0;
  // What the statement does that limits what may come before or after it.
  std::vector<UseKind> uses;
};

// An error inside a statement is reported and abandons that statement
// only, which then counts as (1, no uses); the statements around it are
// still checked.
StmResult checkStm(Stm* stm, StmContext& cx);

// Every use of both lists once, the first list's order first.
std::vector<UseKind> dedupUses(const std::vector<UseKind>& a, const std::vector<UseKind>& b);

// Whether a use of a statement may be followed by a use of the next one.
bool allowedUsePair(UseKind first, UseKind second);

}  // namespace velc
