#pragma once
// The C text of a normalised type: the declaration of a variable or member
// with its declarator ("short x", "struct r3 v"), or, for a structure, the
// full declaration with the declarator as its tag. Named types refer to
// their generated structure in the structure table. Nothing follows the
// text: the caller adds ";" or what else the place needs.
//   print_Type(declarator, type, context): writes the text; a type without
//     C form stops the run as an unexpected failure ("print_Type", or
//     "print_Named_Type" for a name that is no structure of the table).
#include <string_view>

#include "backend/text_out.h"
#include "base/phase_context.h"
#include "compile/late/struct_naming.h"
#include "compile/norm/norm_type.h"

namespace velc {

class CNames;

struct CTypeContext {
  TextOut* out = nullptr;
  PhaseContext phase;
  const StructTable* structs = nullptr;
  // The C names of constructors; without it a constructor is cName of its
  // name.
  const CNames* names = nullptr;
};

// An empty declarator writes the type alone.
void print_Type(std::string_view declarator, const NormType& type, const CTypeContext& ctx);

}  // namespace velc
