#pragma once
// The property file of a tts directory: base.ltl for the LTL checker
// (logic "krov"), base.mmc for the mu-calculus checker (logic "rovin").
//
// Entry points:
//   propertyFileExtension(logic)      "ltl", "mmc", or nothing for another logic
//   writePropertyFile(out, options, inputs, phase)
//     writes, fragment by fragment: the logic's prelude; the transitions
//     that a formula may name but the model no longer holds, each defined
//     never to fire ("op t = F;"); with "-qev" the operator timed_events
//     (the disjunction of the timed events, or F when there is none); one
//     definition per property and one line per assert; then "\n\n".
//     Inputs, all read in list order:
//       definitions  the declarations of the property entry (its
//                    PropertyDefs translated, and AssertDefs)
//       deadNames    the transitions that the variable pass removed as never
//                    firable (DeadNameList)
//       removed      every transition that the late passes removed
//                    (DeadTransitionList); those that a formula names and
//                    deadNames lacks (duplicates of a kept twin) are listed
//                    after deadNames, in the order the formulas first name them
//       timedEvents  what writeNet returned (the timed transitions, last first)
//     A logic other than "krov" and "rovin" writes "unexpected failure
//     (unknown logic), please report it"; a declaration other than a
//     property or an assert, or a formula without text, writes "unexpected
//     failure (emit tl formulas), please report it"; both stop the run.
//     The driver opens the file, writes the progress lines and flushes it.
#include <deque>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/options.h"
#include "base/phase_context.h"
#include "compile/late/priority_order.h"
#include "compile/norm/norm_decl.h"

namespace velc {

struct PropertyFileInputs {
  const NormDeclList& definitions;
  const std::deque<std::string>& deadNames;
  const RemovedTransitions& removed;
  const std::vector<std::string>& timedEvents;
};

std::optional<std::string_view> propertyFileExtension(std::string_view logic);

void writePropertyFile(std::ostream& out, const Options& options, const PropertyFileInputs& inputs,
                       const PhaseContext& phase);

// The names written as never firing: deadNames, then the removed
// transitions that the formulas name and deadNames lacks.
std::vector<std::string> neverFiring(const PropertyFileInputs& inputs);

}  // namespace velc
