#pragma once
// The distinct time intervals of the converted wait statements, in the
// order of their first occurrence.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "syntax/tree/time_bound.h"

namespace velc {

class IntervalTable {
 public:
  // The index of the interval, appended when it is new.
  std::int32_t indexOf(const TimeInterval& interval);
  const TimeInterval* at(std::int32_t k) const;
  std::size_t size() const { return intervals_.size(); }

 private:
  struct Hash {
    std::size_t operator()(const TimeInterval& i) const;
  };
  std::vector<TimeInterval> intervals_;
  std::unordered_map<TimeInterval, std::int32_t, Hash> index_;
};

// The intersection: the larger lower bound and the smaller upper bound, an
// open bound winning over a closed one of equal value.
TimeInterval intersect(const TimeInterval& a, const TimeInterval& b);

// The interval from 0 (closed) to infinity.
TimeInterval unboundedInterval();

}  // namespace velc
