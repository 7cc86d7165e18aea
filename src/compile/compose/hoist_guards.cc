#include "compile/compose/hoist_guards.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "compile/convert/var_uses.h"
#include "compile/instantiate/substitution.h"

namespace velc {

namespace {

constexpr std::int32_t kAnd = 12;

bool isAtom(const NormExp& e) {
  return e.is<norm::Var>() || e.is<norm::IntConst>() || e.is<norm::True>() || e.is<norm::False>() ||
         e.is<norm::EnumConst>() || e.is<norm::UnionConst>();
}

// The guard hoisted so far, with what it reads and writes kept up to date
// as it grows, so that no step walks the whole guard again.
class Guard {
 public:
  explicit Guard(Arena& arena) : arena_(arena) {}

  NormExpRef condition() const { return condition_; }

  // "on g" in front: g and the guard so far.
  void conjoin(NormExpRef g) {
    if (condition_->is<norm::True>()) {
      condition_ = g;
    } else {
      condition_ = make(norm::Binary{kAnd, normBool(), g, condition_});
    }
    noteExp(*g);
  }

  // Whether the guard reads or writes nothing yet.
  bool blank() const { return occurrences_.empty() && writes_.empty(); }

  // Whether s can run after the guard without changing what it sees.
  bool independentOf(const NameList& sReads, const NameList& sWrites) const {
    for (const std::string& x : sWrites)
      if (reads(x) || writes_.contains(x)) return false;
    for (const std::string& x : sReads)
      if (writes_.contains(x)) return false;
    return true;
  }

  // The guard as seen before x := value, by substitution when that copies
  // nothing into more than one place; false when it does not apply.
  bool substitute(const NormExpRef target, NormExpRef value) {
    const auto* x = target->as<norm::Var>();
    if (x == nullptr || hasLet_) return false;
    std::int64_t copies = count(x->name);
    if (copies > 1 && !isAtom(*value)) return false;
    condition_ = substExp(condition_, ReplaceExp{target, value}, arena_);
    occurrences_.erase(x->name);
    NameList valueReads;
    readVarsExp(*value, valueReads);
    for (const std::string& y : valueReads) occurrences_[y] += copies;
    noteWrites(*value);
    return true;
  }

  // ({ s; guard }): the guard evaluated after s.
  void after(NormStmRef s, const NameList& sReads, const NameList& sWrites) {
    condition_ = make(norm::LetExp{s, condition_});
    hasLet_ = true;
    for (const std::string& y : sReads) ++occurrences_[y];
    writes_.insert(sWrites.begin(), sWrites.end());
  }

 private:
  template <class T>
  NormExpRef make(T node) {
    return arena_.make<NormExp>(NormExp{std::move(node)});
  }
  std::int64_t count(const std::string& x) const {
    auto it = occurrences_.find(x);
    return it == occurrences_.end() ? 0 : it->second;
  }
  bool reads(const std::string& x) const { return count(x) > 0; }

  void noteExp(const NormExp& e) {
    NameList r;
    readVarsExp(e, r);
    for (const std::string& y : r) ++occurrences_[y];
    noteWrites(e);
  }
  void noteWrites(const NormExp& e) {
    if (!expMentions(e, ContainsStatementExpression{})) return;
    hasLet_ = true;
    NameList w;
    writtenVarsExp(e, w);
    writes_.insert(w.begin(), w.end());
  }

  Arena& arena_;
  NormExpRef condition_ = normTrue();
  // Reads of the guard, one count per Var node while it has no statement
  // expression (the substitution needs the number of copies it makes).
  std::unordered_map<std::string, std::int64_t> occurrences_;
  std::unordered_set<std::string> writes_;
  bool hasLet_ = false;
};

bool dropped(const NormStm& s) {
  if (s.is<norm::Null>()) return true;
  if (const auto* on = s.as<norm::On>()) return on->condition->is<norm::True>();
  if (const auto* a = s.as<norm::Assign>()) return sameNormExp(*a->value, *a->target);
  return false;
}

NormStmRef seqOf(Arena& arena, NormStmRef first, NormStmRef second) {
  return arena.make<NormStm>(NormStm{norm::Seq{first, second}});
}

}  // namespace

void GuardHoister::collectMembers(NormStmRef action) {
  members_.clear();
  work_.clear();
  work_.push_back(action);
  while (!work_.empty()) {
    NormStmRef s = work_.back();
    work_.pop_back();
    // Along the right spine without the stack; a nested first part puts
    // the second on it.
    while (const auto* q = s->as<norm::Seq>()) {
      if (q->first->is<norm::Seq>()) {
        work_.push_back(q->second);
        s = q->first;
        continue;
      }
      members_.push_back(Member{q->first, s});
      s = q->second;
    }
    members_.push_back(Member{s, nullptr});
  }
}

NormStmRef GuardHoister::operator()(NormStmRef action) {
  // The members of the chain in order, whatever the nesting of its
  // sequences; the last one stays the rest.
  collectMembers(action);
  NormStmRef rest = members_.back().stm;
  members_.pop_back();
  // From the back: each member moves the guard of what follows it in
  // front of itself.
  // Most actions have no guard: its tables are made at the first one.
  std::optional<Guard> guard;
  for (auto it = members_.rbegin(); it != members_.rend(); ++it) {
    NormStmRef s = it->stm;
    if (dropped(*s)) continue;
    if (const auto* on = s->as<norm::On>()) {
      if (!guard) guard.emplace(arena_);
      guard->conjoin(on->condition);
      continue;
    }
    // Until the guard reads or writes something, everything is
    // independent of it.
    if (guard && !guard->blank()) {
      NameList sReads = readVarsStm(*s);
      NameList sWrites = writtenVarsStm(*s);
      if (!guard->independentOf(sReads, sWrites)) {
        const auto* a = s->as<norm::Assign>();
        if (a == nullptr || !guard->substitute(a->target, a->value)) guard->after(s, sReads, sWrites);
      }
    }
    // A sequence whose rest came back unchanged keeps its node.
    const auto* q = it->seq != nullptr ? it->seq->as<norm::Seq>() : nullptr;
    rest = q != nullptr && q->second == rest ? it->seq : seqOf(arena_, s, rest);
  }
  const NormExpRef condition = guard ? guard->condition() : normTrue();
  NormStmRef on;
  if (condition->is<norm::True>()) {
    if (onTrue_ == nullptr) onTrue_ = arena_.make<NormStm>(NormStm{norm::On{normTrue()}});
    on = onTrue_;
  } else {
    on = arena_.make<NormStm>(NormStm{norm::On{condition}});
  }
  return seqOf(arena_, on, rest);
}

NormStmRef hoistGuards(Arena& arena, NormStmRef action) { return GuardHoister(arena)(action); }

}  // namespace velc
