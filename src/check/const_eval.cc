/*
 * Reduces a checked expression to a value node by recursive descent. Evaluator dispatches on the
 * node kind, checks each computed integer against the type in its node's slot, and builds fresh
 * nodes in the state's arena for computed results, while literals and named constants come back as
 * the nodes they already are. Values are therefore graphs with shared parts, and both
 * ValueComparer and valueSize remember composite nodes so as not to walk one part repeatedly. The
 * expression must have been typed first, because the type slots supply ranges and queue
 * capacities. Undef means "no compile-time value"; faults in the computation are reported instead.
 */
#include "check/const_eval.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/internal_failure.h"
#include "check/exp_chains.h"
#include "check/type_relations.h"

namespace velc {

namespace {

const Exp* strip(const Exp* e) {
  while (const auto* p = e->as<ParenExp>()) e = p->inner;
  return e;
}

// Tests a 64-bit result against the 32-bit range first, then against the type: nat excludes
// negatives, and an interval excludes what lies outside its literal bounds. For 0..7 the value 8
// fails and 7 passes. A bound that is not a literal is not tested, and types other than nat and
// intervals get the 32-bit test alone.
bool inType(std::int64_t v, const TypeExp* t) {
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
    return false;
  if (t->is<NatTy>()) return v >= 0;
  if (const auto* i = t->as<IntervalTy>()) {
    auto lo = literalValue(i->low);
    auto hi = literalValue(i->high);
    if (lo && v < *lo) return false;
    if (hi && v > *hi) return false;
  }
  return true;
}

// Floor division and a remainder with the sign of the divisor, so that
// a = (a / b) * b + a % b.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  // C++ division truncates towards zero, so the quotient is lowered by one when there is a
  // remainder and the signs differ: -7 / 2 truncates to -3 and becomes -4. The caller has to
  // exclude b == 0.
  std::int64_t q = a / b;
  if (a % b != 0 && ((a < 0) != (b < 0))) --q;
  return q;
}
std::int64_t floorMod(std::int64_t a, std::int64_t b) {
  // The C++ remainder takes the sign of the dividend, so it is moved by one divisor when the signs
  // disagree: -7 % 2 gives -1 and becomes 1, matching the quotient -4 since -4 * 2 + 1 = -7.
  std::int64_t r = a % b;
  if (r != 0 && ((r < 0) != (b < 0))) r += b;
  return r;
}

// One evaluation at one source location: every error it reports carries loc_, not the position of
// the subexpression at fault. The type slot of each node it builds has to be filled, because later
// steps read ranges and capacities from there.
class Evaluator {
 public:
  Evaluator(CheckState& s, Location loc) : s_(s), loc_(loc), arena_(*s.store) {}

  Exp* eval(Exp* e) {
    while (auto* p = e->as<ParenExp>()) e = p->inner;
    if (e->is<IntExp>() || e->is<BoolExp>() || e->is<AnyExp>()) return e;
    if (auto* id = e->as<IdentExp>()) return ident(e, *id);
    if (auto* c = e->as<ConstrExp>()) {
      // The constructor is checked before its argument is evaluated, so a name that is no
      // constructor with an argument raises Undef before any error inside the argument can be
      // reported.
      requireConstructor(c->constructor);
      return construct(c->constructor, eval(c->arg), c->type.type);
    }
    if (auto* c = e->as<CallExp>()) return call(*c);
    if (auto* a = e->as<ArrayExp>()) {
      Exp* v = makeArrayExp(arena_, evalAll(a->elements));
      v->typeSlot()->type = a->type.type;
      return v;
    }
    if (auto* q = e->as<QueueExp>()) {
      // An empty queue is already a value and is returned as the same node.
      if (q->elements.empty()) return e;
      return queueValue(evalAll(q->elements), q->type.type);
    }
    if (auto* r = e->as<RecordExp>()) {
      std::vector<FieldValue> fields;
      fields.reserve(r->fields.size());
      // Fields keep their written order, which equalComposites relies on: it compares records
      // position by position.
      for (FieldValue& f : r->fields) fields.push_back(FieldValue{f.name, eval(f.value)});
      Exp* v = makeRecordExp(arena_, std::move(fields));
      v->typeSlot()->type = r->type.type;
      return v;
    }
    if (auto* f = e->as<FieldExp>()) {
      auto* r = eval(f->record)->as<RecordExp>();
      // The checker has already accepted the selection, so a record without this field, or an
      // operand that is no record, is an internal failure and not a user error.
      if (Exp* v = r ? fieldValue(*r, f->field) : nullptr) return v;
      reportUnexpectedCase("evalConstExp", s_.phase);
    }
    if (auto* x = e->as<IndexExp>()) {
      auto* a = eval(x->array)->as<ArrayExp>();
      auto* i = eval(x->index)->as<IntExp>();
      if (!a || !i) reportUnexpectedCase("evalConstExp", s_.phase);
      // The sign is tested before the cast to size_t, which would turn -1 into a huge index.
      // Indexes start at 0, so an array of 3 elements accepts 0 to 2.
      if (i->value < 0 || static_cast<std::size_t>(i->value) >= a->elements.size()) outOfRange();
      return a->elements[static_cast<std::size_t>(i->value)];
    }
    if (auto* c = e->as<CondExp>()) return conditional(*c);
    if (auto* u = e->as<UnopExp>()) return unop(*u);
    if (auto* b = e->as<QueueBinopExp>()) return queueBinop(*b);
    if (e->is<BinopExp>()) return binopChain(e);
    throw Undef{};  // RefExp
  }

 private:
  // A wide record value is indexed by field name on its first selection,
  // so that many selections from one constant do not each search it.
  Exp* fieldValue(RecordExp& r, const std::string& name) {
    constexpr std::size_t kIndexFrom = 16;
    if (r.fields.size() < kIndexFrom) {
      for (FieldValue& fv : r.fields)
        if (fv.name == name) return fv.value;
      return nullptr;
    }
    // The index is kept in the check state under the address of the record node, so it outlives
    // this Evaluator and serves later selections from the same constant. A record value must
    // therefore not change once it has been indexed. Like the linear search, try_emplace lets the
    // first field of a name win.
    auto [index, fresh] = s_.fieldValueIndexes.try_emplace(&r);
    if (fresh)
      for (FieldValue& fv : r.fields) index->second.try_emplace(fv.name, fv.value);
    auto it = index->second.find(name);
    return it == index->second.end() ? nullptr : it->second;
  }

  // A chain of conditionals nests in the condition ("?" associates to the
  // left): evaluated in a loop from the innermost one out.
  Exp* conditional(CondExp& c) {
    // The outermost conditional is at the front of the chain and the innermost at the back. For (a
    // ? b : c) ? d : e the loop starts with a, picks b or c, and uses that as the condition for d
    // or e. Only the chosen arm is evaluated, so a division by zero in the other arm is not
    // reported.
    std::vector<CondExp*> chain = conditionalChain(c);
    Exp* value = eval(chain.back()->cond);
    for (std::size_t k = chain.size(); k-- > 0;)
      value = boolean(value) ? eval(chain[k]->ifTrue) : eval(chain[k]->ifFalse);
    return value;
  }

  [[noreturn]] void outOfRange() {
    reportError(s_, err::constOutOfRange(), "constant expression", loc_);
  }

  ExpList evalAll(const ExpList& es) {
    ExpList vs;
    vs.reserve(es.size());
    for (Exp* e : es) vs.push_back(eval(e));
    return vs;
  }

  // A constant yields its stored value node itself, not a copy, which is how values come to share
  // parts. A constructor without argument is its own value. Variables, functions, unbound names
  // and constructors that still need an argument raise Undef.
  Exp* ident(Exp* e, const IdentExp& id) {
    const Binding* b = lookupEnv(s_.global, envKey(ns::value, id.name));
    if (const auto* c = b ? std::get_if<ConstBinding>(b) : nullptr) return c->value;
    if (const auto* k = b ? std::get_if<ConstructorBinding>(b) : nullptr)
      if (!k->argument) return e;
    throw Undef{};
  }

  void requireConstructor(const std::string& name) {
    const auto* k = lookupAs<ConstructorBinding>(s_.global, envKey(ns::value, name));
    if (!k || !k->argument) throw Undef{};
  }

  Exp* construct(const std::string& name, Exp* value, const TypeExp* type) {
    Exp* v = makeConstrExp(arena_, name, value);
    v->typeSlot()->type = type;
    return v;
  }

  // Only a constructor applied to one value has a value; every other call
  // is left to run time.
  Exp* call(CallExp& c) {
    // The parser's call form may be a constructor application; it is turned into a ConstrExp here
    // so that both spellings give values that compare equal. The type comes from the callee's
    // slot.
    const auto* callee = c.callee ? c.callee->as<IdentExp>() : nullptr;
    if (!callee || c.args.size() != 1) throw Undef{};
    requireConstructor(callee->name);
    return construct(callee->name, eval(c.args[0]), callee->info.type);
  }

  Exp* integer(std::int64_t v, const TypeExp* type) {
    // Computed integers pass through here before they are narrowed to 32 bits. The cast loses
    // nothing because inType has rejected anything outside that range, for instance the negation
    // of -2147483648.
    if (!inType(v, type)) outOfRange();
    Exp* r = makeIntExp(arena_, static_cast<std::int32_t>(v));
    r->typeSlot()->type = type;
    return r;
  }

  std::int64_t intOf(Exp* v) {
    const auto* i = v->as<IntExp>();
    if (!i) reportUnexpectedCase("evalConstExp", s_.phase);
    return i->value;
  }

  bool boolean(Exp* v) {
    const auto* b = v->as<BoolExp>();
    if (!b) reportUnexpectedCase("evalConstExp", s_.phase);
    return b->value;
  }

  QueueExp& queueOf(Exp* v) {
    auto* q = v->as<QueueExp>();
    if (!q) reportUnexpectedCase("evalConstExp", s_.phase);
    return *q;
  }

  Exp* queueValue(ExpList elements, const TypeExp* type) {
    Exp* q = makeQueueExp(arena_, std::move(elements));
    q->typeSlot()->type = type;
    return q;
  }

  // The number of elements a queue type allows. The type must be a queue whose size is already a
  // literal, as checkType leaves it; anything else is an internal failure.
  std::int64_t capacity(const TypeExp* t) {
    const auto* q = t->as<QueueTy>();
    auto n = q ? literalValue(q->size) : std::nullopt;
    if (!n) reportUnexpectedCase("evalConstExp", s_.phase);
    return *n;
  }

  Exp* unop(UnopExp& u) {
    Exp* v = eval(u.operand);
    switch (u.op.code) {
      case UnopCode::Neg: return integer(-intOf(v), u.type.type);
      case UnopCode::Plus: return v;
      case UnopCode::Coerce: return integer(intOf(v), u.type.type);
      case UnopCode::Not: return boolExp(!boolean(v));
      case UnopCode::Assert: return v;
      case UnopCode::Full:
        // The slot of this operator holds the queue type of the operand and not bool, since the
        // capacity has to be read from it.
        return boolExp(static_cast<std::int64_t>(queueOf(v).elements.size()) >=
                       capacity(u.type.type));
      case UnopCode::Empty: return boolExp(queueOf(v).elements.empty());
      case UnopCode::First: {
        QueueExp& q = queueOf(v);
        if (q.elements.empty())
          reportError(s_, err::constQueueUnderflow(), "constant expression", loc_);
        // The head of the queue is at the end of the list: for elements [c, b, a] the first one is
        // a, and removing it leaves [c, b].
        return q.elements.back();
      }
      case UnopCode::Dequeue: {
        QueueExp& q = queueOf(v);
        if (q.elements.empty())
          reportError(s_, err::constQueueUnderflow(), "constant expression", loc_);
        // The remaining elements are copied into a new node, because the operand may be the value
        // of a constant that other expressions share.
        return queueValue(ExpList(q.elements.begin(), q.elements.end() - 1), u.type.type);
      }
      case UnopCode::Length: {
        std::int64_t n = capacity(u.type.type);
        std::int32_t hi = n > std::numeric_limits<std::int32_t>::min()
                              ? static_cast<std::int32_t>(n - 1)
                              : static_cast<std::int32_t>(n);
        Exp* r = makeIntExp(arena_, static_cast<std::int32_t>(queueOf(v).elements.size()));
        r->typeSlot()->type = makeLiteralInterval(arena_, 0, hi);
        return r;
      }
    }
    reportUnexpectedCase("evalConstExp", s_.phase);
  }

  Exp* queueBinop(QueueBinopExp& b) {
    QueueExp& q = queueOf(eval(b.first));
    Exp* v = eval(b.second);
    // The capacity is tested before the element is added: with capacity 3, a queue of 2 elements
    // can take one more and a queue of 3 is reported.
    if (static_cast<std::int64_t>(q.elements.size()) >= capacity(b.type.type))
      reportError(s_, err::constQueueOverflow(), "constant expression", loc_);
    ExpList elements;
    elements.reserve(q.elements.size() + 1);
    // Enqueue adds at the back of the queue, which is the front of the list, while Append adds at
    // the head, where First reads. From [b, a] and v they give [v, b, a] and [b, a, v].
    if (b.op == QueueOp::Enqueue) elements.push_back(v);
    elements.insert(elements.end(), q.elements.begin(), q.elements.end());
    if (b.op == QueueOp::Append) elements.push_back(v);
    return queueValue(std::move(elements), b.type.type);
  }

  Exp* binopChain(Exp* top) {
    std::vector<Exp*> spine;
    // Left-nested operators are unrolled into a vector, so a long sum does not cost one level of
    // recursion per operator. For 10 - 3 - 2 the spine holds the outer subtraction first; the loop
    // runs backwards from 10 to 7 to 5, and each intermediate result is checked against the type
    // of its own node.
    Exp* cur = binopSpine(top, spine);
    Exp* v = eval(cur);
    for (std::size_t i = spine.size(); i-- > 0;) {
      auto& b = *spine[i]->as<BinopExp>();
      // The right operand is evaluated before the operator is looked at, so an error in it is
      // reported even when the left side of "and" is already false.
      v = binop(b, v, eval(b.right));
    }
    return v;
  }

  Exp* binop(BinopExp& b, Exp* l, Exp* r) {
    // Equality comes first because it takes values of any form; the operators after the logical
    // ones need integers, and intOf would fail on a record or a queue.
    if (b.op == Binop::Eq) return boolExp(equalValues(l, r));
    if (b.op == Binop::Ne) return boolExp(!equalValues(l, r));
    if (b.op == Binop::And) return boolExp(boolean(l) && boolean(r));
    if (b.op == Binop::Or) return boolExp(boolean(l) || boolean(r));
    std::int64_t x = intOf(l);
    std::int64_t y = intOf(r);
    switch (b.op) {
      // Operands that fit in 32 bits cannot overflow here: a product is at most 2^62 in size, well
      // inside 64 bits. The range of the result type is tested afterwards in integer.
      case Binop::Add: return integer(x + y, b.type.type);
      case Binop::Sub: return integer(x - y, b.type.type);
      case Binop::Mul: return integer(x * y, b.type.type);
      case Binop::Div:
        // Division by zero is undefined in C++, so it has to be caught before floorDiv runs; it is
        // reported as an out-of-range constant.
        if (y == 0) outOfRange();
        return integer(floorDiv(x, y), b.type.type);
      case Binop::Mod:
        if (y == 0) outOfRange();
        return integer(floorMod(x, y), b.type.type);
      case Binop::Lt: return boolExp(x < y);
      case Binop::Le: return boolExp(x <= y);
      case Binop::Gt: return boolExp(x > y);
      case Binop::Ge: return boolExp(x >= y);
      default: break;
    }
    reportUnexpectedCase("evalConstExp", s_.phase);
  }

  CheckState& s_;
  Location loc_;
  NodeMaker arena_;
};

// Constants share the values of the constants they name, so one value can
// hold the same node many times over: a comparison treats a node as equal
// to itself at once and remembers the pairs of composite nodes it found
// equal, so that it costs at most one visit per distinct pair of nodes.
class ValueComparer {
 public:
  bool equal(const Exp* a, const Exp* b) {
    a = strip(a);
    b = strip(b);
    if (a == b) return true;
    if (const auto* x = a->as<IntExp>()) {
      const auto* y = b->as<IntExp>();
      return y && x->value == y->value;
    }
    if (const auto* x = a->as<BoolExp>()) {
      const auto* y = b->as<BoolExp>();
      return y && x->value == y->value;
    }
    if (const auto* x = a->as<IdentExp>()) {
      const auto* y = b->as<IdentExp>();
      return y && x->name == y->name;
    }
    // Only equal pairs are remembered. An unequal pair makes each enclosing comparison false and
    // so ends the whole run, and there would be no later use for it. Without this set, two
    // separately built constants that each double the previous one 30 times would cost about 2^30
    // visits.
    if (equalPairs_.contains({a, b})) return true;
    if (!equalComposites(a, b)) return false;
    equalPairs_.insert({a, b});
    return true;
  }

 private:
  bool equalComposites(const Exp* a, const Exp* b) {
    if (const auto* x = a->as<ConstrExp>()) {
      const auto* y = b->as<ConstrExp>();
      return y && x->constructor == y->constructor && equal(x->arg, y->arg);
    }
    if (const auto* x = a->as<RecordExp>()) {
      const auto* y = b->as<RecordExp>();
      if (!y || x->fields.size() != y->fields.size()) return false;
      for (std::size_t i = 0; i < x->fields.size(); ++i)
        if (x->fields[i].name != y->fields[i].name ||
            !equal(x->fields[i].value, y->fields[i].value))
          return false;
      return true;
    }
    if (const auto* x = a->as<ArrayExp>()) {
      const auto* y = b->as<ArrayExp>();
      return y && equalLists(x->elements, y->elements);
    }
    if (const auto* x = a->as<QueueExp>()) {
      const auto* y = b->as<QueueExp>();
      return y && equalLists(x->elements, y->elements);
    }
    return false;
  }

  bool equalLists(const ExpList& a, const ExpList& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!equal(a[i], b[i])) return false;
    return true;
  }

  struct PairHash {
    std::size_t operator()(const std::pair<const Exp*, const Exp*>& p) const {
      const std::size_t h = std::hash<const Exp*>{}(p.first);
      return h ^ (std::hash<const Exp*>{}(p.second) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
    }
  };
  std::unordered_set<std::pair<const Exp*, const Exp*>, PairHash> equalPairs_;
};

// The number of scalars a value holds when written out in full, counted
// once per distinct node (the counts of composite nodes are kept in the
// state) and saturated just above the limit.
constexpr std::uint64_t kValueSizeLimit = std::numeric_limits<std::uint32_t>::max();

// Recurses through the parts of a value and adds up their sizes, with one for each scalar. If c0 =
// 1 and each next constant is an array holding the previous one twice, c31 has size 2^31 and
// passes, while c32 reaches 2^32 and is over the limit although it consists of only 33 nodes.
std::uint64_t valueSize(const Exp* v, CheckState& state) {
  v = strip(v);
  const ExpList* elements = nullptr;
  if (const auto* a = v->as<ArrayExp>()) elements = &a->elements;
  if (const auto* q = v->as<QueueExp>()) elements = &q->elements;
  const auto* r = v->as<RecordExp>();
  const auto* c = v->as<ConstrExp>();
  if (!elements && !r && !c) return 1;
  if (auto it = state.valueSizes.find(v); it != state.valueSizes.end()) return it->second;
  std::uint64_t n = 0;
  // Both terms are at most the limit plus one, so the sum stays far below the 64-bit maximum, and
  // capping it after each step keeps that true for the next.
  auto add = [&](const Exp* e) { n = std::min(n + valueSize(e, state), kValueSizeLimit + 1); };
  if (elements)
    for (const Exp* e : *elements) add(e);
  if (r)
    for (const FieldValue& f : r->fields) add(f.value);
  if (c) {
    // The constructor itself counts as one scalar in addition to its argument.
    n = 1;
    add(c->arg);
  }
  state.valueSizes.emplace(v, n);
  return n;
}

}  // namespace

// Each call starts with an empty memory of equal pairs, so nothing carries over between
// comparisons.
bool equalValues(const Exp* a, const Exp* b) { return ValueComparer().equal(a, b); }

Exp* evalConstExp(Exp* e, CheckState& state, Location location) {
  Exp* v = Evaluator(state, location).eval(e);
  // The size is checked on the finished value only. The counts stay in the state, so a constant
  // built from earlier ones pays just for its new nodes.
  if (valueSize(v, state) > kValueSizeLimit)
    reportError(state, err::constTooLarge(), "constant expression", location);
  return v;
}

}  // namespace velc
