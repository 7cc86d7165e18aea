#pragma once
// Time bounds of intervals and durations: the "within" intervals of
// patterns, the "wait" statement and the "in" interval of local ports.
#include <variant>

namespace velc {

struct Closed {
  double value = 0;
  friend bool operator==(const Closed&, const Closed&) = default;
};
struct Open {
  double value = 0;
  friend bool operator==(const Open&, const Open&) = default;
};
struct Infinite {
  friend bool operator==(const Infinite&, const Infinite&) = default;
};

struct TimeBound {
  std::variant<Closed, Open, Infinite> node;
  friend bool operator==(const TimeBound&, const TimeBound&) = default;
};

struct TimeInterval {
  TimeBound left;   // Closed or Open when built from a source
  TimeBound right;  // Closed, Open or Infinite
  friend bool operator==(const TimeInterval&, const TimeInterval&) = default;
};

// The length of a "lasting" or "for" clause; always Closed from a source.
using Duration = TimeBound;

}  // namespace velc
