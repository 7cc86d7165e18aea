#pragma once
// Small pieces shared by the normalised-form printers.
#include <ostream>

#include "compile/norm/norm_printer.h"

namespace velc::normprint {

// "\n" and the indentation's blanks; nothing at all for a negative one
// (an inline statement continues the current line).
inline void newline(std::ostream& os, int indentation) {
  if (indentation < 0) return;
  os << '\n';
  for (int i = 0; i < indentation; ++i) os << ' ';
}

// Writes each item with `each`, the separator between two of them.
template <class List, class Each>
void joined(std::ostream& os, const List& items, const char* separator, Each each) {
  bool first = true;
  for (const auto& item : items) {
    if (!first) os << separator;
    first = false;
    each(item);
  }
}

inline void joinedNames(std::ostream& os, const auto& names, const char* separator) {
  joined(os, names, separator, [&](const auto& name) { os << name; });
}

// A priority item: the higher names, " > ", the lower names.
inline void printPriorityPair(std::ostream& os, const PriorityPair& pair) {
  joinedNames(os, pair.higher, " ");
  os << " > ";
  joinedNames(os, pair.lower, " ");
}

// A type that must be there; a missing one is an internal failure.
void printTypeRef(const NormPrintContext& ctx, NormTypeRef type);
// "::" and the type, only with the detail switch.
void printTypeMark(const NormPrintContext& ctx, NormTypeRef type);
// Expressions separated by `separator`.
void printExpList(const NormPrintContext& ctx, const NormExpList& exps, const char* separator);
// "sync" for a port without values, else the types joined by " # ".
void printProfile(const NormPrintContext& ctx, const NormTypeList& profile);
// A time bound's value scaled by the context's digits.
void printScaledValue(const NormPrintContext& ctx, double value);
// A "for" or "lasting" length: the scaled value, "..." when unbounded.
void printNormDuration(const NormPrintContext& ctx, const Duration& duration);

}  // namespace velc::normprint
