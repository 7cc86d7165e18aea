#pragma once
// The parser-wide state handed to every deferred action when it runs.
#include <vector>

#include "base/options.h"
#include "base/phase_context.h"
#include "base/arena.h"
#include "base/location.h"

namespace velc {

class TreeStore;

struct ReducerContext {
  const Options* options = nullptr;  // strip, obs, properties: read when run
  PhaseContext phase;                // stop signal and error stream
  Arena* arena = nullptr;            // owner of the syntax tree
  std::vector<Location> locationStack;
  // Where the tree's nodes go; the parse makes it in the arena. Without one
  // (forcing tests) nodes go to the arena one by one.
  TreeStore* store = nullptr;
};

}  // namespace velc
