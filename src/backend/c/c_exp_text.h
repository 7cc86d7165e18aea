#pragma once
// The C text of normalised expressions in the generated base.c, and the
// constant initial values written as assignments.
//
// Entry points:
//   print_Exp(ctx, e)          writes e; clears ctx.cannotFail when the text
//                              can jump to the error exit of its function
//   printInitValue(ctx, prefix, name, value)
//                              writes the constant value as assignments to
//                              prefix and the C name of the variable `name`,
//                              each line opened by "\n" and two blanks
//   resolveStructure(ctx, t)   t itself, or the structure a Named t stands for
//
// Variables, fields and union members are written through cName, the
// constants of constructors through ctx.names; the names that the context
// keeps (localNames, failingFunctions) are Velmor names.
//
// Expressions run after the structure naming and the extraction of
// structured values: a construction, a structure literal or a queue
// operator inside an expression stops the run as an unexpected failure.
// Arithmetic is checked at every integer type: an interval lo..hi gives
// NAME"I"(operands,lo,hi), nat NAME"N"(operands), int the interval form
// over the whole of int, so that overflow, division by zero and the
// rounding of "/" and "%" are the run-time header's, as at compile time.
#include <string>
#include <string_view>
#include <vector>

#include "backend/c/c_names.h"
#include "backend/c/c_type_text.h"
#include "backend/text_out.h"
#include "base/phase_context.h"
#include "compile/late/stm_var_sets.h"
#include "compile/late/struct_naming.h"
#include "compile/norm/norm_exp.h"

namespace velc {

// The setting in which expressions and statements are written; the caller
// makes one per file and changes statePrefix per function.
struct CExpContext {
  TextOut* out = nullptr;
  PhaseContext phase;
  const StructTable* structs = nullptr;
  // Before every variable that is not local: "v->" in guards and state
  // observers, "new." in actions, "start." in initial, "" in functions.
  std::string statePrefix;
  // Names written bare; the blocks written add their temporaries.
  CNameSet localNames;
  // Declared functions whose calls can fail (see failingFunctions).
  CNameSet failingFunctions;
  // Set by the caller before a piece of code; cleared by every construct
  // that can jump to the error exit.
  bool cannotFail = true;
  // When set, receives the name of every declared function whose call is
  // written (the failure analysis reads it).
  std::vector<std::string>* calledFunctions = nullptr;
  // The C constants of the constructors; null: every constructor unqualified.
  const CNames* names = nullptr;

  CTypeContext typeContext() const { return CTypeContext{out, phase, structs, names}; }
  // The C constant of constructor k of the type of a value (may be null).
  std::string constant(NormTypeRef type, std::string_view k) const {
    return names != nullptr && type != nullptr ? names->constant(*type, k) : cName(k);
  }
};

void print_Exp(CExpContext& ctx, const NormExp& e);
void printInitValue(CExpContext& ctx, std::string_view prefix, std::string_view name, const NormExp& value);

// The text print_Exp writes, with the same effects on the context.
std::string expText(CExpContext& ctx, const NormExp& e);

NormTypeRef resolveStructure(const StructTable* structs, NormTypeRef type);

// The type of a value: the carried one, through statement expressions and
// conditionals; nullptr when none is known.
NormTypeRef valueType(const NormExp& e);

}  // namespace velc
