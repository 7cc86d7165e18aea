#pragma once
// The observer generator: every timed pattern that the compiler supports
// (present, absent and leadsto with a "within" interval, present with
// "lasting", absent before with "for") becomes a reference to a new verdict
// property, and the declarations that decide it are collected: the observer
// process or processes, the observer component binding their ports to the
// pattern's probes, a main naming the component and the verdict property.
//
//   ObserverCounter counter;               // one per run, never reset
//   DeclList generated;
//   Property* f2 = makeObservers(f, generated, phase, counter, obsDebug, arena);
//
// Every other timed form stops the run with "cannot compile: " and its
// message; so does "-obsD" with a supported one.
#include <cstdint>
#include <string>
#include <vector>

#include "base/arena.h"
#include "base/phase_context.h"
#include "syntax/tree/decl.h"
#include "syntax/tree/property.h"

namespace velc {

// The run-wide instance counter of the observers: the n-th served pattern of
// the run gets the number n, across all property declarations.
struct ObserverCounter {
  std::int32_t value = 0;
};

// Rewrites the formula left to right: "not", "and", "or", "=>" and
// parentheses are rebuilt around their rewritten operands, each supported
// timed pattern is replaced by a reference to its verdict property, and the
// declarations of its observer are appended to `collector` (processes,
// component, main, verdict property). Anything else comes back unchanged;
// "ltl" formulas are not looked into.
Property* makeObservers(Property* formula, DeclList& collector, const PhaseContext& phase,
                        ObserverCounter& counter, bool obsDebug, Arena& arena);

// The root names of the probe's access paths put in front of `names`, each
// name once: the latest met in a left-to-right walk comes first. A probe not
// resolved by the checks is an impossible case.
std::vector<std::string> probeRoots(std::vector<std::string> names, const Probe* probe,
                                    const PhaseContext& phase);

}  // namespace velc
