/*
 * Keeps keyword locations on a stack in the reducer context, shared by nested statements:
 * pushLocation adds on top, popLocations takes the newest n and sorts them.
 */
#include "syntax/tree/location_stack.h"

#include <algorithm>

namespace velc {

void pushLocation(ReducerContext& ctx, Location location) {
  ctx.locationStack.push_back(location);
}

void sortLocations(std::vector<Location>& locations) {
  std::stable_sort(locations.begin(), locations.end(),
                   [](const Location& a, const Location& b) {
                     if (a.line != b.line) return a.line < b.line;
                     return a.column < b.column;
                   });
}

std::vector<Location> popLocations(ReducerContext& ctx, std::size_t n) {
  auto& stack = ctx.locationStack;  // back() is the top
  // Must come first: rbegin() + n would otherwise run past the stack.
  if (stack.size() < n) {
    ctx.phase.err() << "Parsing error (popLocations), please report it";
    ctx.phase.err() << "\n";
    ctx.phase.stop();
  }
  // Topmost first, so that equal positions keep their popped order.
  std::vector<Location> taken(stack.rbegin(), stack.rbegin() + n);
  stack.resize(stack.size() - n);
  sortLocations(taken);
  return taken;
}

}  // namespace velc
