#pragma once
// Property formulas, LTL formulas, patterns and observables written back as
// Velmor property text. Parentheses are added only where a formula built by
// the checks would otherwise read back with another grouping.
#include <string>

#include "print/print_context.h"
#include "syntax/tree/property.h"

namespace velc {

void printProperty(const PrintContext& ctx, const Property& property);
void printObservable(const PrintContext& ctx, const Probe& probe);

// The access path: the root, "/", then each instance number and "/".
void printAccessPath(const PrintContext& ctx, const AccessPath& path);

// The same texts as strings; `phase` takes the report of an impossible case.
std::string propertyText(const Property& property, const PhaseContext& phase,
                         const Options* options = nullptr);
std::string observableText(const Probe& probe, const PhaseContext& phase,
                           const Options* options = nullptr);

}  // namespace velc
