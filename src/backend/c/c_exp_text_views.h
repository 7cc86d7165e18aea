#pragma once
// The integer views of a state component, which the generated state
// observers return: one per scalar reached through the component, named
// by its access path without the state pointer in Velmor spelling (x,
// q.len, q.at[0], u.con, u.arg.K), with a C expression of type int over
// the state that "v" points to. A queue element beyond the queue's length
// and the argument of a constructor other than the current one read as 0.
//   printIntViews(structs, names, type, name, phase, out): appends to out
//     the views of the state variable `name` of that type in component
//     order (one list serves all the variables of a model): a queue's
//     length then its elements, array elements, record fields, a union's
//     constructor then each argument; the expressions use the C names
//     (cName, and names for the constructor constants; null names leave
//     them unqualified). An unknown structure or a type without C form
//     stops the run as an unexpected failure of "emit c".
//   isIntScalar(type): whether the views of a variable of that type are
//     the variable's one view.
#include <string>
#include <string_view>
#include <vector>

#include "backend/c/c_names.h"
#include "base/phase_context.h"
#include "compile/late/struct_naming.h"
#include "compile/norm/norm_type.h"

namespace velc {

struct IntView {
  std::string name;
  std::string expression;
};

void printIntViews(const StructTable& structs, const CNames* names, const NormType& type, std::string_view name,
                   const PhaseContext& phase, std::vector<IntView>& out);
// Whether a variable of the type has one view, named by the variable and
// with the expression (int)(v->cName(name)).
bool isIntScalar(const NormType& type);

}  // namespace velc
