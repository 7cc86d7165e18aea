#pragma once
// The JSON data step of "-j": run once, first in "toTTS", before observers
// are added, so the description shows the user's program. It gathers the
// instance tree of every main, the type declarations and the run facts, and
// keeps references to the cells that later phases fill.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/phase_context.h"
#include "compile/convert/flat_names.h"
#include "compile/convert/instance_tree.h"
#include "compile/convert/json_description.h"
#include "syntax/tree/decl.h"

namespace velc {

// The run-wide cells of the step: created empty once per run by the driver
// and never reset. The conversion shares transitionLocations and
// transitionRanges; the priority step fills gTransitions and gLowers.
struct JsonStepCells {
  InstanceCounter instanceCounter;
  TransitionLocations transitionLocations;
  TransitionRanges transitionRanges;
  GTransitionList gTransitions;
  GLowerList gLowers;
};

// Facts of the run that end up in the author text.
struct CreationStamp {
  std::string_view date;     // local time, "%a %b %d %H:%M:%S %Y"
  std::string_view version;  // the compiler's version number
};

// The element of each declaration, ending where the next one starts.
std::vector<DeclElement> declElements(const DeclList& decls);

// The arguments (program name excluded) that begin with "-", in order.
std::vector<std::string> commandLineFlags(const std::vector<std::string>& arguments);

// Without a main declaration: "Error: missing main, cannot emit json
// description" and a stop. Failures of the flattener (FlattenFailure)
// pass to the caller's "toJson" guard, as does a main that names no
// process or component.
// A main with ports or parameters gives no description: the compilation
// entry refuses it in its section's turn, after what the sections before
// it report, so that the run says what it says without "-j".
std::optional<JsonDescription> buildJsonDescription(const DeclList& decls, JsonStepCells& cells,
                                                    const std::int32_t& digits,
                                                    const std::vector<std::string>& arguments,
                                                    CreationStamp stamp, const PhaseContext& phase);

}  // namespace velc
