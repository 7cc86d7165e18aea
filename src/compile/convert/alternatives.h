#pragma once
// Cutting a converted transition statement into its alternatives, and the
// two passes that prepare one alternative: the sequence normalisation and
// the interval collection.
#include <cstdint>
#include <string>
#include <vector>

#include "base/location.h"
#include "compile/convert/conversion_context.h"
#include "compile/norm/norm_stm.h"

namespace velc {

// One alternative of a transition: a straight sequence of statements.
struct Alternative {
  std::vector<std::string> lower;  // alternatives this one has priority over
  NormStmList statements;
  std::vector<std::string> tags;
  std::string name;  // decimal numbers joined by "_"
};

// Uses and advances the process's alternative counter.
std::vector<Alternative> splitAlternatives(NormStmRef stm, ConversionContext& cx);

// Removes the Located wrappers, appending each location to `locations`
// in the order the statements stand.
NormStmRef normSequence(NormStmRef stm, std::vector<Location>& locations, ConversionContext& cx);

// Replaces each wait by Null, intersecting its interval into `interval`;
// `endsInLoop` is set by the last To met: 1 without target, 0 with one.
NormStmRef stmInterval(NormStmRef stm, std::int32_t& endsInLoop, TimeInterval& interval,
                       ConversionContext& cx);

}  // namespace velc
