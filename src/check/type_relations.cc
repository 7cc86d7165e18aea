/*
 * Decides how checked types relate: whether two are equal, whether a found type fits an expected
 * one, and what their join and meet are. The relations recurse through queues, arrays, records and
 * unions in step on both sides. joinType and meetType settle the number types themselves and leave
 * structures to combineStructured, which calls them back for the parts. A mismatch deep in a join
 * stays in the result as AnyTy, where typeHasConflict can find it. Results may reuse nodes of the
 * operands, so a type must not be changed once built.
 */
#include "check/type_relations.h"

#include <algorithm>

#include "syntax/tree/exp.h"

namespace velc {

// Only a bare IntExp counts: a parenthesised or computed size gives no value, and neither does a
// null expression.
std::optional<std::int32_t> literalValue(const Exp* e) {
  if (!e) return std::nullopt;
  if (const auto* i = e->as<IntExp>()) return i->value;
  return std::nullopt;
}

bool isAbsentArgument(const TypeExp* t) { return !t || t->is<NoTy>(); }

const TypeExp* makeLiteralInterval(NodeMaker arena, std::int32_t lo,
                                   std::int32_t hi) {
  return makeIntervalTy(arena, makeIntExp(arena, lo), makeIntExp(arena, hi));
}

namespace {

constexpr std::int32_t kUnknownSize = -1;

bool isNullary(const TypeExp* t) {
  return t->is<IntTy>() || t->is<NatTy>() || t->is<BoolTy>() ||
         t->is<NoTy>() || t->is<AnyTy>() || t->is<AnyQueueTy>() ||
         t->is<AnyArrayTy>();
}

bool sameNames(const NameGroup& a, const NameGroup& b) {
  return a.names == b.names;
}

// The grouping counts, not just the names: a,b:nat is one group and a:nat, b:nat two, so those
// records do not match.
bool sameNameLists(const std::vector<NameGroup>& a,
                   const std::vector<NameGroup>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!sameNames(a[i], b[i])) return false;
  return true;
}

// Both arguments absent, or both present.
bool sameArgumentShape(const std::vector<NameGroup>& a,
                       const std::vector<NameGroup>& b) {
  // Walks b by the positions of a, so callers must have passed sameNameLists first.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (isAbsentArgument(a[i].type) != isAbsentArgument(b[i].type))
      return false;
  return true;
}

struct LiteralBounds {
  std::int32_t low;
  std::int32_t high;
};

std::optional<LiteralBounds> literalBounds(const IntervalTy& i) {
  auto lo = literalValue(i.low);
  auto hi = literalValue(i.high);
  if (!lo || !hi) return std::nullopt;
  return LiteralBounds{*lo, *hi};
}

std::optional<LiteralBounds> literalInterval(const TypeExp* t) {
  const auto* i = t->as<IntervalTy>();
  return i ? literalBounds(*i) : std::nullopt;
}

bool itemTypesEqual(const NameGroup& a, const NameGroup& b) {
  // A missing argument may be null, which equalType would dereference, so absence is settled
  // before the call.
  if (isAbsentArgument(a.type) || isAbsentArgument(b.type))
    return isAbsentArgument(a.type) && isAbsentArgument(b.type);
  return equalType(a.type, b.type);
}

bool groupsEqual(const std::vector<NameGroup>& a,
                 const std::vector<NameGroup>& b) {
  if (!sameNameLists(a, b)) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!itemTypesEqual(a[i], b[i])) return false;
  return true;
}

using Combine = const TypeExp* (*)(NodeMaker, const TypeExp*, const TypeExp*);

// The structured rules shared by join and meet: `neutral` is the form that
// gives the other operand (NoTy for the join, AnyTy for the meet), `none`
// the result for shapes that do not fit.
const TypeExp* combineStructured(NodeMaker arena, const TypeExp* a,
                                 const TypeExp* b, const TypeExp* neutral,
                                 const TypeExp* none, Combine parts) {
  // Joining with NoTy or meeting with AnyTy changes nothing. The kind is compared as well as the
  // address, so a neutral node other than the one passed in counts too.
  if (a == neutral || a->node.index() == neutral->node.index()) return b;
  if (const auto* qb = b->as<QueueTy>()) {
    auto s = literalValue(qb->size);
    const auto* qa = a->as<QueueTy>();
    if (!s || !qa) return none;
    auto t = literalValue(qa->size);
    if (!t) return none;
    // A size of -1 agrees with every literal size and the known size wins: -1 with 4 gives a queue
    // of size 4, while 3 with 4 gives none.
    if (*s != kUnknownSize && *t != kUnknownSize && *s != *t) return none;
    Exp* size = *s != kUnknownSize ? qb->size : qa->size;
    return makeQueueTy(arena, size, parts(arena, qa->element, qb->element));
  }
  if (const auto* ab = b->as<ArrayTy>()) {
    auto s = literalValue(ab->size);
    const auto* aa = a->as<ArrayTy>();
    if (!s || !aa) return none;
    auto t = literalValue(aa->size);
    if (!t || *t != *s) return none;
    // Elements that do not fit leave their mark inside instead of failing the whole: joining array
    // 2 of bool with array 2 of nat gives array 2 of AnyTy.
    return makeArrayTy(arena, ab->size, parts(arena, aa->element, ab->element));
  }
  if (const auto* rb = b->as<RecordTy>()) {
    const auto* ra = a->as<RecordTy>();
    if (!ra || !sameNameLists(ra->fields, rb->fields)) return none;
    std::vector<NameGroup> items;
    items.reserve(rb->fields.size());
    for (std::size_t i = 0; i < rb->fields.size(); ++i)
      items.push_back(NameGroup{
          rb->fields[i].names,
          parts(arena, ra->fields[i].type, rb->fields[i].type)});
    return makeRecordTy(arena, std::move(items));
  }
  if (const auto* ub = b->as<UnionTy>()) {
    const auto* ua = a->as<UnionTy>();
    if (!ua || !sameNameLists(ua->constructors, ub->constructors) ||
        !sameArgumentShape(ua->constructors, ub->constructors))
      return none;
    std::vector<NameGroup> items;
    items.reserve(ub->constructors.size());
    for (std::size_t i = 0; i < ub->constructors.size(); ++i) {
      const NameGroup& gb = ub->constructors[i];
      // sameArgumentShape has passed, so when the argument of b is absent that of a is too; it is
      // kept as it is, since parts would read through a null.
      const TypeExp* arg =
          isAbsentArgument(gb.type)
              ? gb.type
              : parts(arena, ua->constructors[i].type, gb.type);
      items.push_back(NameGroup{gb.names, arg});
    }
    return makeUnionTy(arena, std::move(items));
  }
  return none;
}

}  // namespace

bool equalType(const TypeExp* a, const TypeExp* b) {
  if (a == b) return true;
  if (isNullary(a) || isNullary(b)) return a->node.index() == b->node.index();
  // Past this test both have the same form, so the casts of a below cannot give null.
  if (a->node.index() != b->node.index()) return false;
  if (const auto* qb = b->as<QueueTy>()) {
    const auto* qa = a->as<QueueTy>();
    // Sizes and bounds are compared by node, not by value: two 0..5 intervals built apart are
    // unequal here. compatibleType, joinType and meetType go on to compare the literal values when
    // this test fails.
    return qa->size == qb->size && equalType(qa->element, qb->element);
  }
  if (const auto* ab = b->as<ArrayTy>()) {
    const auto* aa = a->as<ArrayTy>();
    return aa->size == ab->size && equalType(aa->element, ab->element);
  }
  if (const auto* ib = b->as<IntervalTy>()) {
    const auto* ia = a->as<IntervalTy>();
    return ia->low == ib->low && ia->high == ib->high;
  }
  if (const auto* rb = b->as<RecordTy>())
    return groupsEqual(a->as<RecordTy>()->fields, rb->fields);
  if (const auto* ub = b->as<UnionTy>())
    return groupsEqual(a->as<UnionTy>()->constructors, ub->constructors);
  if (const auto* nb = b->as<NamedTy>())
    return a->as<NamedTy>()->name == nb->name;
  return false;
}

bool compatibleType(const TypeExp* expected, const TypeExp* found) {
  // The record and union rules below accept every pair that equalType
  // accepts; testing equality first would walk nested records once per
  // level.
  if (expected == found) return true;
  if (!found->is<RecordTy>() && !found->is<UnionTy>() && equalType(expected, found)) return true;
  if (found->is<NoTy>()) return true;
  const bool any = expected->is<AnyTy>();
  if (any) return true;  // every rule below accepts AnyTy first
  if (found->is<NatTy>()) return expected->is<IntTy>();
  if (const auto* fi = found->as<IntervalTy>()) {
    if (expected->is<IntTy>()) return true;
    // Containment needs numbers: an interval with a computed bound fits only int, AnyTy or, by the
    // test above, an equal type. With literals, 2..4 fits 0..5 but 2..6 does not.
    auto f = literalBounds(*fi);
    if (!f) return false;
    if (expected->is<NatTy>()) return f->low >= 0 && f->high >= 0;
    auto e = literalInterval(expected);
    return e && e->low <= f->low && f->high <= e->high;
  }
  if (const auto* fq = found->as<QueueTy>()) {
    auto s = literalValue(fq->size);
    const auto* eq = expected->as<QueueTy>();
    if (!s || !eq) return false;
    auto es = literalValue(eq->size);
    if (!es) return false;
    // A found size of -1 fits whatever literal size is expected, but not the reverse: an expected
    // -1 does not take a found 4.
    if (*s != kUnknownSize && *es != *s) return false;
    return compatibleType(eq->element, fq->element);
  }
  if (const auto* fa = found->as<ArrayTy>()) {
    auto s = literalValue(fa->size);
    const auto* ea = expected->as<ArrayTy>();
    if (!s || !ea) return false;
    auto es = literalValue(ea->size);
    if (!es || *es != *s) return false;
    return compatibleType(ea->element, fa->element);
  }
  if (const auto* fr = found->as<RecordTy>()) {
    const auto* er = expected->as<RecordTy>();
    if (!er || !sameNameLists(er->fields, fr->fields)) return false;
    for (std::size_t i = 0; i < fr->fields.size(); ++i)
      if (!compatibleType(er->fields[i].type, fr->fields[i].type))
        return false;
    return true;
  }
  if (const auto* fu = found->as<UnionTy>()) {
    const auto* eu = expected->as<UnionTy>();
    if (!eu || !sameNameLists(eu->constructors, fu->constructors))
      return false;
    for (std::size_t i = 0; i < fu->constructors.size(); ++i) {
      const TypeExp* ea = eu->constructors[i].type;
      const TypeExp* fa = fu->constructors[i].type;
      // Absence is tested first because compatibleType accepts a found NoTy for everything, which
      // would let an item without argument pass for one with.
      if (isAbsentArgument(ea) || isAbsentArgument(fa)) {
        if (isAbsentArgument(ea) != isAbsentArgument(fa)) return false;
      } else if (!compatibleType(ea, fa)) {
        return false;
      }
    }
    return true;
  }
  return false;
}

// Branches on b once equal types are out of the way, so each branch has to deal with a being NoTy
// itself. AnyTy absorbs: when a is AnyTy the result is AnyTy whatever b is.
const TypeExp* joinType(NodeMaker arena, const TypeExp* a, const TypeExp* b) {
  if (equalType(a, b)) return b;
  if (b->is<NoTy>()) return a;
  if (b->is<IntTy>()) {
    if (a->is<NoTy>() || a->is<NatTy>() || literalInterval(a)) return intTy();
    return anyTy();
  }
  if (b->is<NatTy>()) {
    if (a->is<NoTy>()) return natTy();
    if (a->is<IntTy>()) return intTy();
    // nat survives only when both bounds are at or above zero: 0..5 joins to nat, -2..5 to int.
    if (auto ai = literalInterval(a))
      return ai->low >= 0 && ai->high >= 0 ? natTy() : intTy();
    return anyTy();
  }
  if (const auto* bi = b->as<IntervalTy>()) {
    if (a->is<NoTy>()) return b;
    auto bl = literalBounds(*bi);
    if (!bl) return anyTy();
    if (a->is<IntTy>()) return intTy();
    if (a->is<NatTy>())
      return bl->low >= 0 && bl->high >= 0 ? natTy() : intTy();
    // The join is the span of both, including a gap between them: 0..3 and 7..9 give 0..9.
    if (auto al = literalInterval(a))
      return makeLiteralInterval(arena, std::min(al->low, bl->low),
                                 std::max(al->high, bl->high));
    return anyTy();
  }
  if (b->is<QueueTy>() || b->is<ArrayTy>() || b->is<RecordTy>() ||
      b->is<UnionTy>())
    return combineStructured(arena, a, b, noTy(), anyTy(), &joinType);
  return a->is<NoTy>() ? b : anyTy();
}

const TypeExp* joinTypes(NodeMaker arena, const std::vector<const TypeExp*>& ts) {
  // Must come first: with no elements, size() - 1 below would wrap round.
  if (ts.empty()) return anyTy();
  const TypeExp* acc = ts.back();
  for (std::size_t i = ts.size() - 1; i-- > 0;) acc = joinType(arena, acc, ts[i]);
  return acc;
}

// The mirror of joinType: here AnyTy is the operand that changes nothing and NoTy the one that
// absorbs.
const TypeExp* meetType(NodeMaker arena, const TypeExp* a, const TypeExp* b) {
  if (equalType(a, b)) return b;
  if (b->is<AnyTy>()) return a;
  if (b->is<IntTy>()) {
    if (a->is<AnyTy>()) return intTy();
    if (a->is<NatTy>()) return natTy();
    if (literalInterval(a)) return a;
    return noTy();
  }
  // nat against lo..hi: the part of the interval at or above zero.
  auto natPart = [&](const TypeExp* interval, LiteralBounds i) -> const TypeExp* {
    // 2..5 is returned as it stands, -2..5 becomes 0..5, and -5..-1 has nothing left.
    if (i.low >= 0) return interval;
    if (i.high < 0) return noTy();
    return makeLiteralInterval(arena, 0, i.high);
  };
  if (b->is<NatTy>()) {
    if (a->is<AnyTy>() || a->is<IntTy>()) return natTy();
    if (auto ai = literalInterval(a)) return natPart(a, *ai);
    return noTy();
  }
  if (const auto* bi = b->as<IntervalTy>()) {
    auto bl = literalBounds(*bi);
    // Unless the two were equal, an interval with a computed bound meets only AnyTy; even int
    // gives NoTy.
    if (!bl) return a->is<AnyTy>() ? b : noTy();
    if (a->is<AnyTy>() || a->is<IntTy>()) return b;
    if (a->is<NatTy>()) return natPart(b, *bl);
    if (auto al = literalInterval(a)) {
      std::int32_t lo = std::max(al->low, bl->low);
      std::int32_t hi = std::min(al->high, bl->high);
      // No number lies in both: 0..3 with 5..9 gives lo 5 and hi 3.
      if (hi < lo) return noTy();
      return makeLiteralInterval(arena, lo, hi);
    }
    return noTy();
  }
  if (b->is<QueueTy>() || b->is<ArrayTy>() || b->is<RecordTy>() ||
      b->is<UnionTy>())
    return combineStructured(arena, a, b, anyTy(), noTy(), &meetType);
  return a->is<AnyTy>() ? b : noTy();
}

const TypeExp* meetTypes(NodeMaker arena, const std::vector<const TypeExp*>& ts) {
  if (ts.empty()) return noTy();
  const TypeExp* acc = ts.back();
  for (std::size_t i = ts.size() - 1; i-- > 0;) acc = meetType(arena, acc, ts[i]);
  return acc;
}

namespace {

// Searches for AnyTy at every depth. The memo, when given, holds types already walked without
// finding one, so shared parts are skipped; a conflict is not stored, since it ends the walk.
bool conflictWalk(const TypeExp* t, TypeMemo* conflictFree) {
  if (t->is<AnyTy>()) return true;
  if (conflictFree && conflictFree->contains(t)) return false;
  bool found = false;
  if (const auto* q = t->as<QueueTy>()) {
    found = conflictWalk(q->element, conflictFree);
  } else if (const auto* a = t->as<ArrayTy>()) {
    found = conflictWalk(a->element, conflictFree);
  } else if (const auto* r = t->as<RecordTy>()) {
    for (const NameGroup& g : r->fields)
      if ((found = conflictWalk(g.type, conflictFree))) break;
  } else if (const auto* u = t->as<UnionTy>()) {
    for (const NameGroup& g : u->constructors)
      if (!isAbsentArgument(g.type) && (found = conflictWalk(g.type, conflictFree))) break;
  }
  if (!found && conflictFree) conflictFree->insert(t);
  return found;
}

// Fails on NoTy as well as AnyTy, so a queue of NoTy is free of conflicts yet not determined. The
// two walks therefore need separate memos, although both have the type TypeMemo.
bool determinedWalk(const TypeExp* t, TypeMemo* determined) {
  if (t->is<AnyTy>() || t->is<NoTy>()) return false;
  if (determined && determined->contains(t)) return true;
  bool ok = true;
  if (const auto* q = t->as<QueueTy>()) {
    ok = determinedWalk(q->element, determined);
  } else if (const auto* a = t->as<ArrayTy>()) {
    ok = determinedWalk(a->element, determined);
  } else if (const auto* r = t->as<RecordTy>()) {
    for (const NameGroup& g : r->fields)
      if (!(ok = determinedWalk(g.type, determined))) break;
  } else if (const auto* u = t->as<UnionTy>()) {
    // NoTy here means an item without argument, not an open type, so it is passed over; null must
    // not reach the walk either.
    for (const NameGroup& g : u->constructors)
      if (!isAbsentArgument(g.type) && !(ok = determinedWalk(g.type, determined))) break;
  }
  if (ok && determined) determined->insert(t);
  return ok;
}

}  // namespace

bool typeHasConflict(const TypeExp* t) { return conflictWalk(t, nullptr); }
bool typeHasConflict(const TypeExp* t, TypeMemo& conflictFree) {
  return conflictWalk(t, &conflictFree);
}

bool typeDetermined(const TypeExp* t) { return determinedWalk(t, nullptr); }
// The memo knows types by address, so it must not outlive the nodes it has seen.
bool typeDetermined(const TypeExp* t, TypeMemo& determined) {
  return determinedWalk(t, &determined);
}

const TypeExp* widenType(NodeMaker arena, const TypeExp* t) {
  if (t->is<NatTy>() || t->is<IntervalTy>()) return intTy();
  // Sizes are kept, and a new node is built even when nothing inside changes, so the result has to
  // be compared with equalType and not by address.
  if (const auto* q = t->as<QueueTy>())
    return makeQueueTy(arena, q->size, widenType(arena, q->element));
  if (const auto* a = t->as<ArrayTy>())
    return makeArrayTy(arena, a->size, widenType(arena, a->element));
  if (const auto* r = t->as<RecordTy>()) {
    std::vector<NameGroup> items;
    items.reserve(r->fields.size());
    for (const NameGroup& g : r->fields)
      items.push_back(NameGroup{g.names, widenType(arena, g.type)});
    return makeRecordTy(arena, std::move(items));
  }
  // Unions are returned as they are, so a nat or interval in a constructor argument keeps its
  // form.
  return t;
}

}  // namespace velc
