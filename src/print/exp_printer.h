#pragma once
// Expressions (also patterns and the sizes and bounds inside types) and
// types written back as Velmor text, fragment by fragment.
//
// After the checks the printer writes binary and conditional expressions
// bare and adds parentheses only where the tree's grouping would otherwise
// read back differently (the checks look through the source's own
// parentheses); a parse-only run encloses every binary and conditional
// expression instead. With the detail switch, the typed forms carry "::"
// and their type.
#include <string>

#include "base/options.h"
#include "print/print_context.h"
#include "syntax/tree/exp.h"
#include "syntax/tree/type_exp.h"

namespace velc {

void printExp(const PrintContext& ctx, const Exp& exp);
void printType(const PrintContext& ctx, const TypeExp& type);
// A type as a declaration writes it: a queue size of -1 is the source's
// own "- 1", not the checker's size still to be determined ("?").
void printWrittenType(const PrintContext& ctx, const TypeExp& type);

// The expression where the grammar wants a primary (the condition of a
// value probe): in parentheses unless it already reads as one.
void printPrimaryExp(const PrintContext& ctx, const Exp& exp);

// The same texts as strings, for messages built before they are written;
// `phase` takes the report of an impossible case.
std::string expText(const Exp& exp, const PhaseContext& phase,
                    const Options* options = nullptr);
std::string typeText(const TypeExp& type, const PhaseContext& phase,
                     const Options* options = nullptr);

}  // namespace velc
