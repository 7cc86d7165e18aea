#pragma once
// The normalised program in a source-like syntax, for people to read: the
// "-G" printout of the composed model, and the normalised expressions that
// the compile-time evaluator quotes in its messages. Every operator
// application is fully parenthesised; with the detail switch the typed
// forms carry "::" and their type. Text goes to the stream fragment by
// fragment; an impossible node stops the run through the phase context.
#include <cstdint>
#include <ostream>

#include "base/phase_context.h"
#include "compile/norm/norm_composition.h"
#include "compile/norm/norm_decl.h"
#include "compile/norm/norm_exp.h"
#include "compile/norm/norm_property.h"
#include "compile/norm/norm_stm.h"
#include "compile/norm/norm_type.h"
#include "syntax/tree/time_bound.h"

namespace velc {

struct NormPrintContext {
  std::ostream* out = nullptr;
  std::int32_t detail = 0;  // "-Gd": typed printing when non-zero
  std::int32_t digits = 0;  // time bounds are written times ten to this power
  PhaseContext phase;       // the error stream and the stop signal
};

void printNormDecl(const NormPrintContext& ctx, const NormDecl& decl);
// A negative indentation prints the statement inline: no line breaks but
// those of its compound parts' bodies.
void print_Statement(const NormPrintContext& ctx, const NormStm& stm, int indentation);
void printNormExp(const NormPrintContext& ctx, const NormExp& exp);
void printNormType(const NormPrintContext& ctx, const NormType& type);
void printNormProperty(const NormPrintContext& ctx, const NormProperty& property);
void printNormFormula(const NormPrintContext& ctx, const NormObservable& observable);
void printNormInterval(const NormPrintContext& ctx, const TimeInterval& interval);
void printNormComposition(const NormPrintContext& ctx, const NormComposition& composition,
                          int indentation);

}  // namespace velc
