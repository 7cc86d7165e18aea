#pragma once
// The observables of properties and of component-local ports. The parser
// writes only the raw forms (a word with a path and a target, or a word
// before an observable); these checks resolve them into state, value,
// event, tag, enter and leave probes once the path designates an instance
// of a closed main component and the target exists there.
#include <cstdint>
#include <string>
#include <vector>

#include "check/check_state.h"
#include "syntax/tree/decl.h"
#include "syntax/tree/property.h"

namespace velc {

// The checked observable. On a finding it reports at location and raises
// TypeAbandon; the input is never changed, except that a value probe's
// condition is annotated in place.
Probe* checkProbe(Probe* probe, CheckState& state, Location location);

// checkProbe under a guard: a faulty observable is reported, counted and
// given back as written.
Probe* checkObservable(Probe* probe, CheckState& state, Location location);

// The latest process or component of that name among the declarations
// checked so far.
const Decl* probeRoot(const std::string& name, CheckState& state, Location location);

// The path's instance numbers, once its root is known to be a main entry
// point without header ports or parameters.
std::vector<std::int32_t> probeComponent(const AccessPath& path, CheckState& state,
                                         Location location);

// The process or component that the numbers designate inside decl: one
// number per parallel composition, none for an instance.
const Decl* probePath(const std::vector<std::int32_t>& numbers, const Decl* decl,
                      CheckState& state, Location location);

}  // namespace velc
