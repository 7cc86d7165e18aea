#pragma once
// The "-G" printout of the compiled model: every structured type named,
// then on the print context's stream the type definitions (in naming
// order), the final entry's declarations and its model, the declarations
// and declaration of every later entry (the property entry's placeholder
// prints nothing), and a closing "\n".
//   printAbstractTts(arena, lateList, valueProbes, structs, print): the
//     late list's first entry is the final entry; each value probe's
//     statement cell receives its named statement. Impossible nodes stop
//     the run through the print context's phase.
#include <vector>

#include "base/arena.h"
#include "compile/compose/translation_lists.h"
#include "compile/convert/compose_entry.h"
#include "compile/late/struct_naming.h"
#include "compile/norm/norm_printer.h"

namespace velc {

void printAbstractTts(Arena& arena, const std::vector<ComposeEntry>& lateList,
                      const std::vector<ValueProbeEntry>& valueProbes, StructTable& structs,
                      const NormPrintContext& print);

}  // namespace velc
