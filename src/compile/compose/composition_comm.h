#pragma once
// One synchronisation: the partner transitions of a combination become one
// transition, and the values they communicate become guards and
// assignments in its before part.
#include <vector>

#include "compile/compose/composition_context.h"
#include "compile/compose/composition_split.h"

namespace velc {

// The combined transition of a non-empty combination, partners in branch
// order: its parts, and its header written to `header` (action and port
// left as they are), where the parts read it. The partners are combined
// from the last pair backwards: the first with the combination of the rest. A pairing of communications that
// cannot meet (a Sync with a valued communication, a part that is none)
// stops the run as the internal failure "makeComposition.mkComm".
SplitTrans mkComm(const std::vector<const SplitTrans*>& combination, Trans& header, CompositionContext& cx);

// An integer, boolean, enum or union constant, or a constructor applied to
// a constant pattern.
bool isConstantPattern(const NormExp& e);

}  // namespace velc
