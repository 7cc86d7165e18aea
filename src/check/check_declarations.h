#pragma once
// The checking phase: every declaration in source order, each under its
// own abandon handler, one global scope for the whole input.
#include "check/check_state.h"
#include "syntax/tree/decl.h"

namespace velc {

// Gives the checked list: each declaration's checked form, or the
// declaration as parsed when its check reported an error. Reports NoMain at
// the end (an error in tts mode, a warning otherwise) and stops the run
// (state.phase.stop()) when any error was counted.
DeclList checkDeclarations(const DeclList& decls, CheckState& state);

}  // namespace velc
