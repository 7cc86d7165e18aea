/*
 * Open addressing with linear probing: a name's hash picks a slot, and a collision steps on until
 * the name or an empty slot turns up. The table is never full, so that search ends. Slots hold
 * only numbers into the name list, from which growing refills them.
 */
#include "compile/compose/composition_name_index.h"

#include <functional>

namespace velc {

namespace {

std::size_t slotsFor(std::size_t names) {
  std::size_t n = 16;
  while (n < 2 * names) n *= 2;
  return n;
}

}  // namespace

NameIndex::NameIndex(std::size_t expected) : slots_(slotsFor(expected), kNone) { names_.reserve(expected); }

std::size_t NameIndex::slotOf(std::string_view name) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = std::hash<std::string_view>{}(name) & mask;
  while (slots_[slot] != kNone && names_[slots_[slot]] != name) slot = (slot + 1) & mask;
  return slot;
}

std::pair<std::size_t, bool> NameIndex::insert(std::string_view name) {
  std::size_t slot = slotOf(name);
  if (slots_[slot] != kNone) return {slots_[slot], false};
  // With 16 slots the ninth name (18 > 16) doubles the table, which makes the slot found above
  // stale.
  if (2 * (names_.size() + 1) > slots_.size()) {
    grow();
    slot = slotOf(name);
  }
  slots_[slot] = names_.size();
  names_.push_back(name);
  return {slots_[slot], true};
}

std::size_t NameIndex::find(std::string_view name) const { return slots_[slotOf(name)]; }

void NameIndex::grow() {
  slots_.assign(2 * slots_.size(), kNone);
  for (std::size_t number = 0; number < names_.size(); ++number) slots_[slotOf(names_[number])] = number;
}

}  // namespace velc
