/*
 * Pairs are appended in order, and a name resolves to its first position here, then through the
 * chain of enclosing stores; replacement stops at this store.
 */
#include "compile/instantiate/static_eval_store.h"

namespace velc {

void ValueStore::add(std::string name, NormExpRef value) {
  entries_.push_back(StoredValue{value, std::move(name)});
  if (entries_.size() <= kScanned) return;
  // The ninth pair starts the index, which must then cover the eight before it too. Since
  // try_emplace ignores a name already present, a duplicate leads to its earliest position, as the
  // scan does.
  if (index_.empty()) {
    for (std::size_t i = 0; i < entries_.size(); ++i) index_.try_emplace(entries_[i].name, i);
  } else {
    index_.try_emplace(entries_.back().name, entries_.size() - 1);
  }
}

std::size_t ValueStore::position(std::string_view name) const {
  if (index_.empty()) {
    for (std::size_t i = 0; i < entries_.size(); ++i)
      if (entries_[i].name == name) return i;
    return entries_.size();
  }
  auto it = index_.find(name);
  return it == index_.end() ? entries_.size() : it->second;
}

NormExpRef ValueStore::find(std::string_view name) const {
  for (const ValueStore* s = this; s; s = s->enclosing_) {
    std::size_t k = s->position(name);
    if (k != s->entries_.size()) return s->entries_[k].value;
  }
  return nullptr;
}

bool ValueStore::replace(std::string_view name, NormExpRef value) {
  std::size_t k = position(name);
  if (k == entries_.size()) return false;
  entries_[k].value = value;
  return true;
}

}  // namespace velc
