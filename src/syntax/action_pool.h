#pragma once
// Storage for the deferred actions of one parse, allocated in large chunks:
// a parse records about one action per token, and one allocation each would
// dominate its cost. The pool lives in the run's arena, so its actions live
// until the run ends.
#include <cstddef>
#include <memory>
#include <vector>

#include "syntax/deferred_action.h"

namespace velc {

class ActionPool {
 public:
  DeferredAction* make() {
    if (used_ == kChunkSize || chunks_.empty()) {
      chunks_.push_back(std::make_unique<DeferredAction[]>(kChunkSize));
      used_ = 0;
    }
    return &chunks_.back()[used_++];
  }

 private:
  static constexpr std::size_t kChunkSize = 4096;
  std::vector<std::unique_ptr<DeferredAction[]>> chunks_;
  std::size_t used_ = 0;
};

}  // namespace velc
