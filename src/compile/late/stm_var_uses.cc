#include "compile/late/stm_var_uses.h"

#include <optional>
#include <utility>

namespace velc {

namespace {

// Row: the kind so far; column: the new use.
constexpr std::uint8_t kNext[6][6] = {
    {0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1}, {0, 1, 2, 3, 0, 2},
    {1, 1, 3, 3, 1, 3}, {0, 0, 0, 0, 4, 4}, {0, 1, 2, 3, 4, 5},
};

constexpr std::uint8_t kJoin[6][6] = {
    {0, 0, 0, 0, 0, 0}, {0, 1, 2, 1, 0, 1}, {0, 2, 2, 2, 0, 2},
    {0, 1, 2, 3, 0, 2}, {0, 0, 0, 0, 4, 4}, {0, 1, 2, 2, 4, 5},
};

// A kind outside the table counts as state: the safe answer.
std::uint8_t clampKind(std::uint8_t k) { return k > 5 ? var_use::kState : k; }

}  // namespace

std::uint8_t nextVarUse(std::uint8_t kind, std::uint8_t use) { return kNext[clampKind(kind)][clampKind(use)]; }
std::uint8_t joinVarUses(std::uint8_t a, std::uint8_t b) { return kJoin[clampKind(a)][clampKind(b)]; }

VarUseStart::VarUseStart(std::initializer_list<Entry> entries) {
  reserve(entries.size());
  for (const Entry& e : entries) add(e.name, e.kind);
}

void VarUseStart::reserve(std::size_t count) {
  std::size_t capacity = 16;
  while (capacity < 2 * count) capacity *= 2;
  if (capacity > slots_.size()) grow(capacity);
}

void VarUseStart::grow(std::size_t capacity) {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(capacity, Slot{});
  for (const Slot& s : old) {
    if (!s.used) continue;
    std::size_t i = home(shortNameHash(s.name()));
    while (slots_[i].used) i = (i + 1) & (capacity - 1);
    slots_[i] = s;
  }
}

std::size_t VarUseStart::slotOf(std::string_view name, std::uint64_t hash) const {
  const std::uint16_t tag = tagOf(hash);
  std::size_t i = home(hash);
  for (; slots_[i].used; i = (i + 1) & (slots_.size() - 1))
    if (slots_[i].tag == tag && slots_[i].name() == name) break;
  return i;
}

bool VarUseStart::add(std::string_view name, std::uint8_t kind) {
  if (2 * (size_ + 1) > slots_.size()) grow(slots_.empty() ? 16 : 2 * slots_.size());
  const std::uint64_t hash = shortNameHash(name);
  Slot& slot = slots_[slotOf(name, hash)];
  if (slot.used) return false;
  slot = Slot{name.data(), static_cast<std::uint32_t>(name.size()), tagOf(hash), kind, true};
  ++size_;
  return true;
}

std::optional<VarUseStart::Entry> VarUseStart::find(std::string_view name) const {
  if (slots_.empty()) return std::nullopt;
  const Slot& slot = slots_[slotOf(name, shortNameHash(name))];
  if (!slot.used) return std::nullopt;
  return Entry{slot.name(), slot.kind};
}

std::uint8_t VarUses::kindOf(std::string_view name) const {
  const std::optional<VarUseStart::Entry> s = start_->find(name);
  if (!s) return var_use::kUnused;
  std::size_t at = position(s->name);
  return at == kNone ? s->kind : touched_[at].second;
}

void VarUses::clear() {
  touched_.clear();
  // Clearing a table wipes its buckets even when it is empty, as it is
  // for most actions.
  if (!index_.empty()) index_.clear();
}

// Most actions touch a handful of variables: a scan beats a table then.
constexpr std::size_t kScanned = 8;

std::size_t VarUses::position(std::string_view key) const {
  if (index_.empty()) {
    for (std::size_t i = 0; i < touched_.size(); ++i)
      if (touched_[i].first.data() == key.data()) return i;
    return kNone;
  }
  auto it = index_.find(key.data());
  return it == index_.end() ? kNone : it->second;
}

void VarUses::append(std::string_view key, std::uint8_t kind) {
  touched_.emplace_back(key, kind);
  if (!index_.empty())
    index_.emplace(key.data(), touched_.size() - 1);
  else if (touched_.size() > kScanned)
    for (std::size_t i = 0; i < touched_.size(); ++i) index_.emplace(touched_[i].first.data(), i);
}

void VarUses::truncate(std::size_t size) {
  if (!index_.empty())
    for (std::size_t i = size; i < touched_.size(); ++i) index_.erase(touched_[i].first.data());
  touched_.resize(size);
}

// The walk. The parts of an "if" are walked one after the other from the
// same kinds: each part's changes are logged and undone before the other
// part runs, and only the names the parts touched are joined.
class VarUseWalker {
 public:
  explicit VarUseWalker(VarUses& uses) : uses_(uses) {}

  // A nested statement is walked on top of the stack of the enclosing one
  // and leaves it as it found it.
  void stm(const NormStm& root) {
    std::vector<const NormStm*>& pending = uses_.pending_;
    const std::size_t base = pending.size();
    pending.push_back(&root);
    while (pending.size() > base) {
      const NormStm& s = *pending.back();
      pending.pop_back();
      if (const auto* q = s.as<norm::Seq>()) {
        pending.push_back(q->second);
        pending.push_back(q->first);
      } else if (const auto* n = s.as<norm::On>()) {
        exp(*n->condition);
      } else if (const auto* n = s.as<norm::Assign>()) {
        exp(*n->value);
        target(*n->target);
      } else if (const auto* n = s.as<norm::Foreach>()) {
        if (const auto* v = n->variable->as<norm::Var>()) use(v->name, var_use::kTemporary);
        stm(*n->body);
      } else if (const auto* n = s.as<norm::While>()) {
        exp(*n->condition);
        stm(*n->body);
      } else if (const auto* n = s.as<norm::If>()) {
        exp(*n->condition);
        ifParts(*n->thenPart, *n->elsePart);
      }
    }
  }

 private:
  using Log = std::vector<std::pair<std::string_view, std::optional<std::uint8_t>>>;

  // A first access starts from the kind before the statement.
  void use(std::string_view name, std::uint8_t u) {
    const std::optional<VarUseStart::Entry> start = uses_.start_->find(name);
    if (!start) return;
    std::size_t at = uses_.position(start->name);
    set(start->name, nextVarUse(at == VarUses::kNone ? start->kind : uses_.touched_[at].second, u), at);
  }

  // `key` views a name held by the start; `at` is its position in touched_.
  void set(std::string_view key, std::uint8_t kind, std::size_t at) {
    if (!logs_.empty())
      logs_.back()->emplace_back(key, at == VarUses::kNone ? std::nullopt : std::optional(uses_.touched_[at].second));
    if (at == VarUses::kNone)
      uses_.append(key, kind);
    else
      uses_.touched_[at].second = kind;
  }
  void set(std::string_view key, std::uint8_t kind) { set(key, kind, uses_.position(key)); }

  // Walks one part under a fresh log; returns the kinds it left for the
  // names it touched, and restores the kinds from before. The names the
  // part touched first are the last entries of touched_, in order.
  std::unordered_map<std::string_view, std::uint8_t> part(const NormStm& s) {
    const std::size_t before = uses_.touched_.size();
    Log log;
    logs_.push_back(&log);
    stm(s);
    logs_.pop_back();
    std::unordered_map<std::string_view, std::uint8_t> after;
    for (const auto& entry : log) after.try_emplace(entry.first, uses_.touched_[uses_.position(entry.first)].second);
    for (auto it = log.rbegin(); it != log.rend(); ++it)
      if (it->second) uses_.touched_[uses_.position(it->first)].second = *it->second;
    uses_.truncate(before);
    return after;
  }

  void ifParts(const NormStm& a, const NormStm& b) {
    auto left = part(a);
    auto right = part(b);
    auto kindAfter = [&](const std::unordered_map<std::string_view, std::uint8_t>& side, std::string_view key) {
      auto it = side.find(key);
      return it == side.end() ? uses_.kindOf(key) : it->second;
    };
    for (const auto& [key, kind] : left) set(key, joinVarUses(kind, kindAfter(right, key)));
    for (const auto& [key, kind] : right)
      if (!left.count(key)) set(key, joinVarUses(uses_.kindOf(key), kind));
  }

  void target(const NormExp& t) {
    if (const auto* v = t.as<norm::Var>()) {
      use(v->name, var_use::kWritten);
      return;
    }
    // Down a path of fields and elements: the indices are read, the root
    // is written in part.
    const NormExp* e = &t;
    for (;;) {
      if (const auto* f = e->as<norm::Field>()) {
        e = f->record;
      } else if (const auto* i = e->as<norm::Index>()) {
        exp(*i->index);
        e = i->array;
      } else {
        break;
      }
    }
    if (e == &t) return;
    if (const auto* v = e->as<norm::Var>()) use(v->name, var_use::kPartlyWritten);
  }

  void exps(const NormExpList& xs) {
    for (NormExpRef x : xs) exp(*x);
  }

  void exp(const NormExp& e) {
    if (const auto* n = e.as<norm::Var>()) {
      use(n->name, var_use::kRead);
    } else if (const auto* n = e.as<norm::Ref>()) {
      use(n->name, var_use::kState);
    } else if (const auto* n = e.as<norm::Construct>()) {
      exp(*n->argument);
    } else if (const auto* n = e.as<norm::Matches>()) {
      exp(*n->value);
    } else if (const auto* n = e.as<norm::Destr>()) {
      exp(*n->value);
    } else if (const auto* n = e.as<norm::Field>()) {
      exp(*n->record);
    } else if (const auto* n = e.as<norm::Index>()) {
      exp(*n->array);
      exp(*n->index);
    } else if (const auto* n = e.as<norm::Unary>()) {
      exp(*n->operand);
    } else if (const auto* n = e.as<norm::QueueBinary>()) {
      exp(*n->first);
      exp(*n->second);
    } else if (const auto* n = e.as<norm::Binary>()) {
      exp(*n->left);
      exp(*n->right);
    } else if (const auto* n = e.as<norm::Cond>()) {
      exp(*n->condition);
      exp(*n->ifTrue);
      exp(*n->ifFalse);
    } else if (const auto* n = e.as<norm::Call>()) {
      exps(n->args);
    } else if (const auto* n = e.as<norm::ExternCall>()) {
      exps(n->args);
    } else if (const auto* n = e.as<norm::QueueLit>()) {
      exps(n->elements);
    } else if (const auto* n = e.as<norm::ArrayLit>()) {
      exps(n->elements);
    } else if (const auto* n = e.as<norm::RecordLit>()) {
      for (const norm::FieldValue& f : n->fields) exp(*f.value);
    } else if (const auto* n = e.as<norm::LetExp>()) {
      stm(*n->statement);
      exp(*n->result);
    }
  }

  VarUses& uses_;
  std::vector<Log*> logs_;
};

void stmVarUses(const NormStm& s, VarUses& uses) { VarUseWalker(uses).stm(s); }

std::vector<VarUseItem> stmVarUses(const NormStm& s, std::vector<VarUseItem> items) {
  VarUseStart start;
  start.reserve(items.size());
  for (const VarUseItem& item : items) start.add(item.name, item.kind);
  VarUses uses(start);
  stmVarUses(s, uses);
  std::unordered_map<std::string_view, std::uint8_t> touched(uses.touched().begin(), uses.touched().end());
  for (VarUseItem& item : items) {
    auto it = touched.find(item.name);
    if (it != touched.end()) item.kind = it->second;
  }
  return items;
}

}  // namespace velc
