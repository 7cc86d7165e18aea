#pragma once
// Names numbered in the order they are added, for tables of some ten
// thousand ports, instances or states: the slots are one flat array, not a
// node per name, and the names are views of strings that outlive the
// index.
#include <cstddef>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace velc {

class NameIndex {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // Room for `expected` names before the slots grow.
  explicit NameIndex(std::size_t expected = 0) : slots_(slotsFor(expected), kNone) { names_.reserve(expected); }

  // The number of `name`, and whether it was added now with the next one.
  std::pair<std::size_t, bool> insert(std::string_view name) {
    std::size_t slot = slotOf(name);
    if (slots_[slot] != kNone) return {slots_[slot], false};
    if (2 * (names_.size() + 1) > slots_.size()) {
      grow();
      slot = slotOf(name);
    }
    slots_[slot] = names_.size();
    names_.push_back(name);
    return {slots_[slot], true};
  }
  // The number of `name`; kNone when it was never added.
  std::size_t find(std::string_view name) const { return slots_[slotOf(name)]; }

  std::size_t size() const { return names_.size(); }
  std::string_view name(std::size_t number) const { return names_[number]; }

 private:
  static std::size_t slotsFor(std::size_t names) {
    std::size_t n = 16;
    while (n < 2 * names) n *= 2;
    return n;
  }

  // The slot that holds `name`, or the empty slot where it would go.
  std::size_t slotOf(std::string_view name) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = std::hash<std::string_view>{}(name) & mask;
    while (slots_[slot] != kNone && names_[slots_[slot]] != name) slot = (slot + 1) & mask;
    return slot;
  }

  void grow() {
    slots_.assign(2 * slots_.size(), kNone);
    for (std::size_t number = 0; number < names_.size(); ++number) slots_[slotOf(names_[number])] = number;
  }

  std::vector<std::string_view> names_;
  std::vector<std::size_t> slots_;  // a number or kNone; a power of two long, at most half full
};

}  // namespace velc
