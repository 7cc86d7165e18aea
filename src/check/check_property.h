#pragma once
// The formulas of property declarations: the operators that depend on the
// selected logic, property names, observables, durations and intervals.
#include <optional>

#include "check/check_state.h"
#include "syntax/tree/property.h"
#include "syntax/tree/time_bound.h"

namespace velc {

// The checked formula. Never abandons: a node whose own test fails is
// reported and kept as written, parts included, and the rest of the
// formula is still checked. Errors print at location, except a property
// name's, which prints at the name.
Property* checkProperty(Property* formula, CheckState& state, Location location);

// A duration must be finite and not negative; absent stays absent. Raises
// TypeAbandon after reporting.
std::optional<Duration> checkDuration(const std::optional<Duration>& duration,
                                      Location location, CheckState& state);

// Whether no instant lies in the interval (an infinite right bound never
// makes it empty; equal closed bounds do not).
bool intervalIsEmpty(const TimeInterval& interval);

}  // namespace velc
