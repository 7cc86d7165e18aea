#pragma once
// Names numbered in the order they are added, for tables of some ten
// thousand ports, instances or states: the slots are one flat array, not a
// node per name, and the names are views of strings that outlive the
// index. A slot keeps part of its name's hash, so that a probe that meets
// another name seldom reads that name's text, which lies in another cache
// line.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "base/short_name_hash.h"

namespace velc {

class NameIndex {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // Room for `expected` names before the slots grow.
  explicit NameIndex(std::size_t expected = 0) : slots_(slotsFor(expected)) { names_.reserve(expected); }

  // The number of `name`, and whether it was added now with the next one.
  std::pair<std::size_t, bool> insert(std::string_view name) {
    std::size_t hash = hashOf(name);
    std::size_t slot = slotOf(name, hash);
    if (slots_[slot].number != kEmpty) return {slots_[slot].number, false};
    if (2 * (names_.size() + 1) > slots_.size()) {
      grow();
      slot = slotOf(name, hash);
    }
    slots_[slot] = Slot{static_cast<std::uint32_t>(names_.size()), tagOf(hash)};
    names_.push_back(name);
    return {slots_[slot].number, true};
  }
  // The number of `name`; kNone when it was never added.
  std::size_t find(std::string_view name) const {
    std::uint32_t number = slots_[slotOf(name, hashOf(name))].number;
    return number == kEmpty ? kNone : number;
  }

  std::size_t size() const { return names_.size(); }
  std::string_view name(std::size_t number) const { return names_[number]; }

 private:
  static std::size_t slotsFor(std::size_t names) {
    std::size_t n = 16;
    while (n < 2 * names) n *= 2;
    return n;
  }

  static constexpr std::uint32_t kEmpty = static_cast<std::uint32_t>(-1);
  struct Slot {
    std::uint32_t number = kEmpty;
    std::uint32_t tag = 0;  // the hash's high bits; the low bits choose the slot
  };

  static std::size_t hashOf(std::string_view name) { return static_cast<std::size_t>(shortNameHash(name)); }
  static std::uint32_t tagOf(std::size_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

  // The slot that holds `name`, or the empty slot where it would go.
  std::size_t slotOf(std::string_view name, std::size_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    const std::uint32_t tag = tagOf(hash);
    std::size_t slot = hash & mask;
    while (slots_[slot].number != kEmpty && (slots_[slot].tag != tag || names_[slots_[slot].number] != name))
      slot = (slot + 1) & mask;
    return slot;
  }

  void grow() {
    slots_.assign(2 * slots_.size(), Slot{});
    for (std::size_t number = 0; number < names_.size(); ++number) {
      std::size_t hash = hashOf(names_[number]);
      slots_[slotOf(names_[number], hash)] = Slot{static_cast<std::uint32_t>(number), tagOf(hash)};
    }
  }

  std::vector<std::string_view> names_;  // fewer than kEmpty of them
  std::vector<Slot> slots_;              // a power of two of them, at most half full
};

}  // namespace velc
