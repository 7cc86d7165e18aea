#pragma once
// The C utilities of one named structure: a total order (compare_N), a
// printer through a print map (sprint_N) and a serialiser pair (pack_N,
// unpack_N); after a shared record or array its storage definitions. For
// the name "value", the record of the state variables, the state-level
// functions instead (compare_value ... size_value). The text streams out
// fragment by fragment; each line is a line feed and its text, so the last
// line stays open.
//   TypeUtilsContext{out, sizes, share, loops, names}: one per C file; its
//     sizes hold the structure table and the final shared list.
//   printTypeUtils(structure, ctx): writes the utilities of one structure;
//     a name of no structure kind, a type that does not match it or a
//     component without C form stops the run ("emit c").
#include <cstdint>
#include <string>

#include "backend/c/c_names.h"
#include "backend/c/c_packed_size.h"
#include "backend/text_out.h"
#include "compile/norm/norm_decl.h"

namespace velc {

// Fresh loop variables of the array and queue printers (j0, q1, j2 ...):
// one counter for the whole run, so the names of one file never repeat.
struct LoopNames {
  std::int32_t counter = 0;
  std::string next(char letter, const PhaseContext& phase);
};

struct TypeUtilsContext {
  TextOut* out = nullptr;
  SizeContext sizes;  // structure table, shared list, phase
  bool share = true;  // the option: which bound sizes the packed strings
  LoopNames* loops = nullptr;
  const CNames* names = nullptr;

  const StructTable& structs() const { return *sizes.structs; }
  bool isShared(const std::string& name) const {
    return sizes.shared != nullptr && sizes.shared->contains(name);
  }
  const PhaseContext& phase() const { return sizes.phase; }
};

void printTypeUtils(const norm::TypeDef& structure, TypeUtilsContext& ctx);

}  // namespace velc
