#pragma once
// The keyword locations that reach the branches of case and select
// statements. Separator-list bodies push the location of their separator
// after forcing the rest of their list, the statement body pushes its
// leading keyword last and then pops one location per branch.
#include <cstddef>
#include <vector>

#include "base/location.h"
#include "syntax/reducer_context.h"

namespace velc {

void pushLocation(ReducerContext& ctx, Location location);

// Removes the n most recent locations and returns them in source order
// (line, then column; equal positions keep their popped order, topmost
// first). With fewer than n on the stack it reports "Parsing error
// (popLocations), please report it", leaves the stack alone and stops.
std::vector<Location> popLocations(ReducerContext& ctx, std::size_t n);

// Stable ascending sort by line, then column.
void sortLocations(std::vector<Location>& locations);

}  // namespace velc
