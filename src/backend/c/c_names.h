#pragma once
// C identifiers for the Velmor names of the generated C files. A Velmor
// name keeps its spelling unless it would clash in C: a C keyword that
// Velmor lacks, a name of the included system or toolbox headers, a name
// that the generated file defines itself (lookup, initial, compare_r0 ...).
// Printed values always show the Velmor spelling; only the C text changes.
//   cName(name): the C identifier of a variable, field, parameter, local or
//     union member; the same name always gives the same identifier, and two
//     names never give one.
//   externNameClashes(name): an extern's C name, which cannot be changed,
//     would collide with the C keywords, header macros or generated names.
//   CNames: the enum constants of the constructors of one C file, which
//     live in one name space: a constructor that two structures have, or
//     whose name another identifier of the file takes, is qualified.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "backend/text_out.h"
#include "compile/late/struct_naming.h"
#include "compile/norm/norm_type.h"

namespace velc {

// Unchanged, or with a "_" appended when the name without its trailing
// "_"s is taken in C; a name that begins with "vlm_" becomes "vlm__" and the
// rest, so it never meets the "vlm_" names of the Velmor functions.
std::string cName(std::string_view name);
// cName(name) written to out, without a string of its own.
TextOut& printCName(TextOut& out, std::string_view name);

bool externNameClashes(std::string_view name);

class CNames {
 public:
  // No structures: every constructor is cName of its name.
  CNames() = default;
  // The constructors of every enum and union of the table. `identifiers`
  // are the other ordinary C identifiers of the file (cName of variables,
  // parameters and locals, the names of externs).
  CNames(const StructTable& structs, const std::unordered_set<std::string>& identifiers);

  // The enum constant of constructor k of the enum or union structure named
  // structName: cName(k), or cName(k) "__" structName when k is ambiguous.
  std::string constant(std::string_view structName, std::string_view k) const;
  // The same for the type of a value: a Named structure, or an enum or
  // union as the normalised form writes it (resolved through the table);
  // an unresolvable type falls back on the constructor alone.
  std::string constant(const NormType& type, std::string_view k) const;

 private:
  const StructTable* structs_ = nullptr;
  std::unordered_set<std::string> qualified_;  // constructors needing a qualifier
};

// The name of the structure of the table that holds values of this type:
// a Named type's own name, or the entry equal to a structure written with
// intervals and unnamed components; nothing when the table has none.
std::optional<std::string> structNameOf(const StructTable& structs, const NormType& type);

}  // namespace velc
