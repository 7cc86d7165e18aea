/*
 * Numbers time intervals so that equal ones share an index, and intersects two intervals bound by
 * bound. The vector maps an index to its interval and the hash map leads back from interval to
 * index; indexOf grows both in step.
 */
#include "compile/convert/interval_table.h"

#include <functional>

namespace velc {

namespace {

// The kind of the bound goes into the hash, so Closed 5 and Open 5 hash differently although both
// carry the value 5.
std::size_t hashBound(const TimeBound& b) {
  std::size_t kind = b.node.index();
  double v = 0;
  if (const auto* c = std::get_if<Closed>(&b.node)) v = c->value;
  if (const auto* o = std::get_if<Open>(&b.node)) v = o->value;
  if (v == 0) v = 0;  // -0 and 0 are one bound
  return std::hash<double>{}(v) * 3 + kind;
}

bool isOpen(const TimeBound& b) { return std::holds_alternative<Open>(b.node); }

double valueOf(const TimeBound& b) {
  if (const auto* c = std::get_if<Closed>(&b.node)) return c->value;
  if (const auto* o = std::get_if<Open>(&b.node)) return o->value;
  // An infinite bound reads as 0, which is why upperOf deals with Infinite before it compares
  // values.
  return 0;
}

// The larger lower bound; at equal values the open one.
TimeBound lowerOf(const TimeBound& a, const TimeBound& b) {
  double x = valueOf(a), y = valueOf(b);
  if (x > y) return a;
  if (y > x) return b;
  return isOpen(b) ? b : a;
}

// The smaller upper bound; infinity yields to any finite bound.
TimeBound upperOf(const TimeBound& a, const TimeBound& b) {
  bool ia = std::holds_alternative<Infinite>(a.node);
  bool ib = std::holds_alternative<Infinite>(b.node);
  if (ia) return b;
  if (ib) return a;
  double x = valueOf(a), y = valueOf(b);
  if (x < y) return a;
  if (y < x) return b;
  return isOpen(b) ? b : a;
}

}  // namespace

std::size_t IntervalTable::Hash::operator()(const TimeInterval& i) const {
  return hashBound(i.left) * 31 + hashBound(i.right);
}

std::int32_t IntervalTable::indexOf(const TimeInterval& interval) {
  // The size before the push is the position a new interval will take; for a known one the stored
  // index stays.
  auto [it, fresh] = index_.try_emplace(interval, static_cast<std::int32_t>(intervals_.size()));
  if (fresh) intervals_.push_back(interval);
  return it->second;
}

const TimeInterval* IntervalTable::at(std::int32_t k) const {
  if (k < 0 || static_cast<std::size_t>(k) >= intervals_.size()) return nullptr;
  // Points into the vector, so a later indexOf that appends may invalidate it.
  return &intervals_[static_cast<std::size_t>(k)];
}

TimeInterval intersect(const TimeInterval& a, const TimeInterval& b) {
  // Emptiness is not tested: [0, 2] and [3, 5] give left 3 and right 2.
  return TimeInterval{lowerOf(a.left, b.left), upperOf(a.right, b.right)};
}

TimeInterval unboundedInterval() { return TimeInterval{TimeBound{Closed{0}}, TimeBound{Infinite{}}}; }

}  // namespace velc
