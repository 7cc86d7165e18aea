#pragma once
// The C files of a tts directory: base.c with the data part of the
// composed model (state record, storage, initial state, guards and actions
// of the transitions, observers) and base.h with the C declarations of its
// structured types. A model that no guard, action, constant or state
// variable needs C for gets a small fixed base.c and no base.h.
//   needsHeader(model) -> true when the full files are written, false when
//     base.c is the minimal file and the driver removes base.h after it.
//   writeCFiles(c, h, lateList, cells, settings, options, phase): names the
//     structured types (into cells.structs; each value probe's statement
//     cell receives its named statement), writes both files and flushes
//     them. The late list's first entry is the final entry: its
//     declaration the composed model, its declarations the program's
//     functions and externs in program order. Impossible shapes stop the
//     run through the phase as an unexpected failure of "emit c".
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "base/arena.h"
#include "base/options.h"
#include "base/phase_context.h"
#include "compile/compose/translation_lists.h"
#include "compile/convert/compose_entry.h"
#include "compile/late/struct_naming.h"
#include "compile/norm/norm_decl.h"

namespace velc {

// The run-wide cells the writer reads and fills; the driver owns them.
struct CWriterCells {
  Arena* arena = nullptr;
  StructTable* structs = nullptr;                              // the run's named structures
  const std::vector<ValueProbeEntry>* valueProbes = nullptr;  // initialised in initial()
};

struct CWriterSettings {
  std::string headerName;  // "base.h", included by this bare name
  std::string version;     // "2.5.0"
  // The local time as a creation stamp writes it; read for each stamp.
  std::function<std::string()> now;
  std::ostream* tagsOut = nullptr;  // the "-tags" lines: the standard output
};

bool needsHeader(const norm::ProcessDef& model);

void writeCFiles(std::ostream& c, std::ostream& h, const std::vector<ComposeEntry>& lateList,
                 CWriterCells& cells, const CWriterSettings& settings, const Options& options,
                 const PhaseContext& phase);

}  // namespace velc
