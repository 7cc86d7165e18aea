#include "compile/instantiate/static_eval_store.h"

namespace velc {

void ValueStore::add(std::string name, NormExpRef value) {
  index_.try_emplace(name, entries_.size());
  entries_.push_back(StoredValue{value, std::move(name)});
}

NormExpRef ValueStore::find(std::string_view name) const {
  for (const ValueStore* s = this; s; s = s->enclosing_) {
    auto it = s->index_.find(name);
    if (it != s->index_.end()) return s->entries_[it->second].value;
  }
  return nullptr;
}

bool ValueStore::replace(std::string_view name, NormExpRef value) {
  auto it = index_.find(name);
  if (it == index_.end()) return false;
  entries_[it->second].value = value;
  return true;
}

}  // namespace velc
