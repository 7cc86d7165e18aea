#pragma once
// Expressions, types and statements inside messages, printed as the source
// printer prints them.
#include <ostream>

#include "driver/options.h"

namespace velc {

struct Exp;
struct TypeExp;
struct Stm;

void quoteExp(std::ostream& os, const Options& options, const Exp* e);
void quoteType(std::ostream& os, const Options& options, const TypeExp* t);
void quoteStm(std::ostream& os, const Options& options, const Stm* s);

}  // namespace velc
