#pragma once
// Patterns: the targets of assignments and receptions and the branches of
// case statements, written as expressions of a few forms.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "check/exp_typing.h"
#include "syntax/tree/exp.h"

namespace velc {

// A written target stores into the variables it names; a case pattern
// only compares.
enum class PatternUse : std::uint8_t { Written, ReadOnly };

// The pattern's type. Annotates identifiers and the slots of literals and
// selections; a shared variable raises the shared-read flag and, in a
// written target, must be writable in the current mode.
const TypeExp* checkPattern(Exp* pattern, ExpContext& cx, Location location, PatternUse use);

// The context word of the errors of init statements in the current mode.
const char* initContext(InitMode mode);

// Whether a shared variable may be written here: in transitions it needs
// the write right; process init statements write none; component init
// statements only the component's own variables.
void checkSharedWrite(const VarBinding& var, const std::string& name, ExpContext& cx,
                      Location location, const char* context);

// One step of the location a target denotes.
struct PathName {
  std::string name;
};
struct PathIndex {
  std::int32_t value;
};
struct PathUnknownIndex {};
using PathStep = std::variant<PathName, PathIndex, PathUnknownIndex>;

// The variable and selectors a target denotes, outermost selector last;
// empty for targets that denote no variable.
std::vector<PathStep> lhsAccessPath(const Exp* target, ExpContext& cx, Location location);

// Warns (NonIndependentPatterns) about the first two targets that may denote
// the same location.
void checkIndependence(const ExpList& targets, ExpContext& cx, Location location);

}  // namespace velc
