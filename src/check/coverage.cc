/*
 * Works out which values each pattern matches and folds the patterns, in source order, into a tree
 * of names. PatternCoverage turns a pattern into a Coverage, a path of constructor names, truth
 * values or interval members that ends where the rest is matched whole. CoverSet merges those
 * paths: a node is exhaustive when something matched it whole, or when all names of its type are
 * present and exhaustive below. coverPatterns asks the set about each pattern before adding it,
 * which yields both the unreachable patterns and the exhaustiveness of the list.
 */
#include "check/coverage.h"

#include "check/type_relations.h"

namespace velc {

namespace {

const Binding* lookupValue(const std::string& name, ExpContext& cx) {
  std::string key = envKey(ns::value, name);
  if (cx.local)
    if (const Binding* b = lookupEnv(*cx.local, key)) return b;
  return lookupEnv(cx.global(), key);
}

Coverage all() { return Coverage{}; }

Coverage named(std::int64_t count, std::string name, Coverage argument) {
  Coverage c;
  c.kind = CoverKind::Value;
  c.count = count;
  c.name = std::move(name);
  // An argument matched whole is stored as null, the form that addArgument and coversArgument
  // expect.
  if (argument.kind != CoverKind::All)
    c.argument = std::make_unique<Coverage>(std::move(argument));
  return c;
}

Coverage integer(std::int32_t v, const TypeExp* type) {
  // In 0..3 the literal 2 becomes the name "2" out of 4, so four such literals can exhaust the
  // type. The count is computed in 64 bits because the full 32-bit interval has 2^32 members.
  // Without an interval type the literal is a plain Int, and no number of those makes a list
  // exhaustive.
  if (const auto* i = type ? type->as<IntervalTy>() : nullptr) {
    auto lo = literalValue(i->low);
    auto hi = literalValue(i->high);
    // A literal outside the interval names no value of the type: it must not
    // count towards the interval's names.
    if (lo && hi && *lo <= v && v <= *hi)
      return named(static_cast<std::int64_t>(*hi) - *lo + 1, std::to_string(v), all());
  }
  Coverage c;
  c.kind = CoverKind::Int;
  c.intValue = v;
  return c;
}

Coverage one() {
  Coverage c;
  c.kind = CoverKind::One;
  return c;
}

}  // namespace

std::int64_t PatternCoverage::constructorCount(const TypeExp* unionType) {
  // Counted once per type node, by address. A type that is no union keeps the count 0, which
  // CoverSet never takes as complete.
  auto [it, fresh] = counts_.try_emplace(unionType, 0);
  if (fresh)
    if (const auto* u = unionType ? unionType->as<UnionTy>() : nullptr)
      for (const NameGroup& g : u->constructors)
        it->second += static_cast<std::int64_t>(g.names.size());
  return it->second;
}

void PatternCoverage::unexpected() { abandonUnexpectedCase(cx_.state, "covOfPatt"); }

// A constant used as a pattern matches its value.
Coverage PatternCoverage::ofValue(const Exp* v, const TypeExp* type) {
  while (const auto* p = v->as<ParenExp>()) v = p->inner;
  if (const auto* i = v->as<IntExp>()) return integer(i->value, type);
  if (const auto* b = v->as<BoolExp>()) return named(2, b->value ? "true" : "false", all());
  if (const auto* id = v->as<IdentExp>()) {
    const Binding* b = lookupValue(id->name, cx_);
    const auto* k = b ? std::get_if<ConstructorBinding>(b) : nullptr;
    if (k) return named(constructorCount(k->unionType), id->name, all());
  }
  if (const auto* c = v->as<ConstrExp>()) {
    const Binding* b = lookupValue(c->constructor, cx_);
    const auto* k = b ? std::get_if<ConstructorBinding>(b) : nullptr;
    if (k)
      return named(constructorCount(k->unionType), c->constructor, ofValue(c->arg, k->argument));
  }
  // Arrays, records and queues end here. They match one value that the set does not record, so
  // they neither help exhaustiveness nor make a later pattern unreachable.
  return one();
}

Coverage PatternCoverage::of(const Exp* p, const TypeExp* type) {
  while (const auto* paren = p->as<ParenExp>()) p = paren->inner;
  // A wildcard accepts anything, and a field or element is a place that receives the value, just
  // as a variable is below.
  if (p->is<AnyExp>() || p->is<FieldExp>() || p->is<IndexExp>()) return all();
  if (const auto* b = p->as<BoolExp>()) return named(2, b->value ? "true" : "false", all());
  if (const auto* i = p->as<IntExp>()) return integer(i->value, type);
  if (const auto* id = p->as<IdentExp>()) {
    const Binding* b = lookupValue(id->name, cx_);
    if (!b) unexpected();
    if (std::holds_alternative<VarBinding>(*b)) return all();
    if (const auto* k = std::get_if<ConstructorBinding>(b))
      return named(constructorCount(k->unionType), id->name, all());
    if (const auto* c = std::get_if<ConstBinding>(b)) return ofValue(c->value, type);
    unexpected();
  }
  if (const auto* c = p->as<ConstrExp>()) {
    const Binding* b = lookupValue(c->constructor, cx_);
    const auto* k = b ? std::get_if<ConstructorBinding>(b) : nullptr;
    if (!k || !k->argument) unexpected();
    return named(constructorCount(k->unionType), c->constructor, of(c->arg, k->argument));
  }
  unexpected();
}

Coverage covOfPatt(const Exp* pattern, const TypeExp* type, ExpContext& cx) {
  return PatternCoverage(cx).of(pattern, type);
}

void CoverSet::add(const Coverage& c) {
  switch (c.kind) {
    case CoverKind::All:
      all_ = true;
      break;
    case CoverKind::Int:
      ints_.insert(c.intValue);
      break;
    case CoverKind::One:
      break;
    case CoverKind::Value: {
      // Patterns of one list share a type, so the first name fixes the number of names for this
      // node.
      if (count_ == 0) count_ = c.count;
      std::unique_ptr<CoverSet>& child = names_[c.name];
      if (!child) child = std::make_unique<CoverSet>();
      // The flag is compared before and after so that each name is counted once, when it becomes
      // exhaustive. For a union of A(bool) and B, A(true) completes nothing, A(false) completes A,
      // and B completes the union.
      const bool was = child->exhaustive_;
      child->addArgument(c.argument.get());
      if (!was && child->exhaustive_) ++exhaustiveNames_;
      break;
    }
  }
  exhaustive_ = all_ || (count_ > 0 && static_cast<std::int64_t>(names_.size()) == count_ &&
                         exhaustiveNames_ == names_.size());
}

void CoverSet::addArgument(const Coverage* argument) {
  if (argument) add(*argument);
  else add(all());
}

bool CoverSet::covers(const Coverage& c) const {
  if (all_) return true;
  switch (c.kind) {
    case CoverKind::All:
      // A pattern for the whole type is redundant only when the earlier ones together exhaust it,
      // even if none of them alone did.
      return exhaustive_;
    case CoverKind::Int:
      return ints_.count(c.intValue) > 0;
    case CoverKind::One:
      return false;
    case CoverKind::Value: {
      auto it = names_.find(c.name);
      return it != names_.end() && it->second->coversArgument(c.argument.get());
    }
  }
  return false;
}

bool CoverSet::coversArgument(const Coverage* argument) const {
  return argument ? covers(*argument) : exhaustive_;
}

bool coverPatterns(const std::vector<const Coverage*>& patterns,
                   const std::vector<std::int32_t*>& cells) {
  CoverSet earlier;
  // The two lists run in parallel and need equal length. A pattern is tested before it is added,
  // or it would cover itself. For a union of A and B, the list A, _, A sets the cells to 1, 1, 0.
  for (std::size_t i = 0; i < patterns.size(); ++i) {
    *cells[i] = earlier.covers(*patterns[i]) ? 0 : 1;
    earlier.add(*patterns[i]);
  }
  return earlier.exhaustive();
}

}  // namespace velc
