#pragma once
// The run-wide cells of the C naming: the table of named structures and
// the number of the next structure temporary. The driver makes them once
// and hands them to every naming and extraction step of the run.
#include "compile/late/struct_naming.h"
#include "compile/late/struct_temporaries.h"

namespace velc {

struct CNamingCells {
  StructTable structs;
  TemporaryNaming temporaries;
};

}  // namespace velc
