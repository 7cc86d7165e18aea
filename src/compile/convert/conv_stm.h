#pragma once
// Conversion of checked statements: transition statements of processes,
// init statements, and function bodies; the pattern matching shared with
// the composition.
#include <optional>
#include <utility>
#include <vector>

#include "compile/convert/conversion_context.h"
#include "compile/norm/norm_stm.h"
#include "syntax/tree/stm.h"

namespace velc {

// What matching a value against a pattern binds and tests: the binding
// (value, target) is present or absent as a whole.
struct PatternResult {
  NormExpRef boundValue = nullptr;
  NormExpRef boundTarget = nullptr;
  NormExpRef test = nullptr;
  bool binds() const { return boundValue != nullptr; }
};

PatternResult convPattern(NormExpRef value, NormExpRef pattern, ConversionContext& cx);

NormStmRef convStm(const Stm* stm, ConversionContext& cx);
NormStmRef convInitStm(const Stm* stm, ConversionContext& cx);
// `line` is the function declaration's line, the number of MatchError.
NormStmRef convFStm(const Stm* stm, std::int32_t line, ConversionContext& cx);

// s1; s2 as right-nested sequences of the statements in order; Null for
// none.
NormStmRef seqList(const NormStmList& statements, ConversionContext& cx);

}  // namespace velc
