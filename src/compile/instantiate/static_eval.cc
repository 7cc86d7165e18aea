/*
 * Partially evaluates normalised expressions and statements against a store of known variable
 * values, folding what is decided and rebuilding the rest in the context's arena. Evaluator folds
 * operands first, then hands them to unary, binary or queueBinary, which return a literal, a
 * simpler node or the same operation over the folded operands. Expressions and statements call
 * each other, since a let holds a statement. The store is only read, so assignments never change
 * it. Failure leaves by exception (EvalAbandoned, MissingInitialisation) or by a message and a
 * stop through the phase. isStaticValue tells whether a result is wholly constant.
 */
#include "compile/instantiate/static_eval.h"

#include <limits>
#include <optional>

#include "compile/convert/norm_alloc.h"
#include "compile/convert/seq_walk.h"
#include "compile/instantiate/exp_rebuild.h"
#include "compile/instantiate/substitution.h"
#include "compile/norm/norm_printer.h"

namespace velc {

namespace {

// The 32-bit limits are held in 64 bits so that a result can be computed wide first and compared
// with them afterwards.
constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();

// These numbers are compared directly with the code stored in a Binary node, so their order is
// part of the node format and must not change.
enum Code : std::int32_t {
  Div = 0, Mul, Mod, Sub, Add, Ne, Eq, Ge, Gt, Lt, Le, Or, And,
};
// Matched against the low four bits of a Unary node's code; the order is fixed in the same way as
// for the binary codes.
enum UnaryCode : std::int32_t {
  Neg = 0, Plus, Not, Coerce, Full, Empty, Dequeue, First, Length, Assert,
};

// True for the two literals only, not for an expression that merely has a boolean type.
bool isBool(const NormExp& e) { return e.is<norm::True>() || e.is<norm::False>(); }

// Holds references to the store and the context, so both must outlive it; the context's arena
// pointer is dereferenced at construction and must not be null.
class Evaluator {
 public:
  Evaluator(const ValueLookup& store, const EvalContext& ctx) : store_(store), ctx_(ctx), arena_(*ctx.arena) {}

  NormExpRef exp(NormExpRef e) {
    if (const auto* v = e->as<norm::Var>()) {
      // A stored value is returned as it stands, without being folded again.
      if (NormExpRef known = store_.find(v->name)) return known;
      if (ctx_.variablesMustBeKnown) throw MissingInitialisation{};
      return e;
    }
    if (const auto* n = e->as<norm::Cond>()) {
      NormExpRef c = exp(n->condition);
      // Once the condition is decided only the chosen branch is visited, so a division by zero or
      // a missing variable in the other one does no harm. With an undecided condition both are
      // folded.
      if (c->is<norm::True>()) return exp(n->ifTrue);
      if (c->is<norm::False>()) return exp(n->ifFalse);
      NormExpRef t = exp(n->ifTrue);
      return makeExp(arena_, norm::Cond{c, t, exp(n->ifFalse)});
    }
    if (const auto* n = e->as<norm::Field>()) {
      NormExpRef record = exp(n->record);
      if (const auto* lit = record->as<norm::RecordLit>())
        for (const norm::FieldValue& f : lit->fields)
          if (f.name == n->field) return f.value;
      return makeExp(arena_, norm::Field{record, n->field, n->type});
    }
    if (const auto* n = e->as<norm::Index>()) {
      NormExpRef array = exp(n->array);
      NormExpRef index = exp(n->index);
      const auto* lit = array->as<norm::ArrayLit>();
      const auto* i = index->as<norm::IntConst>();
      if (lit && i) {
        // The sign is tested before the cast, because a negative index would turn into a huge
        // unsigned number. For three elements, 0 to 2 are accepted and 3 abandons the evaluation.
        if (i->value < 0 || static_cast<std::size_t>(i->value) >= lit->elements.size())
          throw EvalAbandoned{"index outside an array literal"};
        return lit->elements[static_cast<std::size_t>(i->value)];
      }
      return makeExp(arena_, norm::Index{array, index, n->type});
    }
    if (const auto* n = e->as<norm::Destr>()) {
      NormExpRef value = exp(n->value);
      if (const auto* c = value->as<norm::Construct>()) return c->argument;
      return makeExp(arena_, norm::Destr{n->constructor, value});
    }
    if (const auto* n = e->as<norm::Matches>()) {
      NormExpRef value = exp(n->value);
      if (const auto* c = value->as<norm::Construct>()) return c->constructor == n->constructor ? normTrue() : normFalse();
      return makeExp(arena_, norm::Matches{n->constructor, value});
    }
    if (const auto* n = e->as<norm::LetExp>()) {
      // Result and statement are folded against the same store. The let disappears only when the
      // statement folds to Null, which relies on stm collapsing sequences of Nulls.
      NormStmRef s = evalCall(n->statement, store_, ctx_);
      NormExpRef result = exp(n->result);
      if (s->is<norm::Null>()) return result;
      return makeExp(arena_, norm::LetExp{s, result});
    }
    if (const auto* n = e->as<norm::Unary>()) return unary(e, *n, exp(n->operand));
    if (const auto* n = e->as<norm::Binary>()) {
      // The left operand gets its own statement so that it is folded first, which settles which of
      // two failing operands is reported.
      NormExpRef l = exp(n->left);
      return binary(e, *n, l, exp(n->right));
    }
    if (const auto* n = e->as<norm::QueueBinary>()) {
      NormExpRef q = exp(n->first);
      return queueBinary(*n, q, exp(n->second));
    }
    // Construct, calls and literals: their parts folded; the leaves stay.
    return rebuildParts(e, arena_, [this](NormExpRef x) { return exp(x); });
  }

  NormStmRef stm(NormStmRef s) {
    return mapSeqTree(
        s, [this](NormStmRef leaf) { return one(leaf); },
        [this](const norm::Seq&, NormStmRef a, NormStmRef b) -> NormStmRef {
          // Null is dropped from either side: Null; a becomes a, and Null; Null becomes a single
          // Null.
          if (b->is<norm::Null>()) return a->is<norm::Null>() ? b : a;
          if (a->is<norm::Null>()) return b;
          return makeStm(arena_, norm::Seq{a, b});
        });
  }

 private:
  NormStmRef one(NormStmRef s) {
    if (const auto* n = s->as<norm::If>()) {
      // Unlike a conditional expression, the statement keeps its If and folds both branches even
      // when the condition becomes a literal.
      NormExpRef c = exp(n->condition);
      NormStmRef thenPart = stm(n->thenPart);
      return makeStm(arena_, norm::If{c, thenPart, stm(n->elsePart)});
    }
    if (const auto* n = s->as<norm::Assign>()) {
      NormExpRef value = exp(n->value);
      // The target goes through target() rather than exp(), which would replace a known variable
      // by its value and leave nothing to assign to. With i known as 2, x[i] becomes x[2] even if
      // x is known too.
      return makeStm(arena_, norm::Assign{value, target(n->target)});
    }
    if (const auto* n = s->as<norm::Return>()) return makeStm(arena_, norm::Return{exp(n->value)});
    if (const auto* n = s->as<norm::On>()) return makeStm(arena_, norm::On{exp(n->condition)});
    if (const auto* n = s->as<norm::While>()) {
      NormExpRef c = exp(n->condition);
      return makeStm(arena_, norm::While{c, stm(n->body)});
    }
    if (const auto* n = s->as<norm::Foreach>()) return makeStm(arena_, norm::Foreach{n->variable, stm(n->body)});
    if (s->is<norm::MatchError>()) fail("cannot compile: match error in function\n");
    return s;
  }

  // An assignment target keeps its path; only the indices on the way down
  // are folded.
  NormExpRef target(NormExpRef t) {
    if (const auto* n = t->as<norm::Index>()) {
      NormExpRef array = target(n->array);
      return makeExp(arena_, norm::Index{array, exp(n->index), n->type});
    }
    if (const auto* n = t->as<norm::Field>()) return makeExp(arena_, norm::Field{target(n->record), n->field, n->type});
    return t;
  }

  [[noreturn]] void fail(std::string_view text) {
    ctx_.phase.err() << text;
    ctx_.phase.stop();
  }

  // Callers pass the node as it was before folding, so the message shows the expression with its
  // variables rather than their values.
  [[noreturn]] void failWith(std::string_view text, NormExpRef computed) {
    std::ostream& err = ctx_.phase.err();
    err << text;
    printNormExp(NormPrintContext{&err, ctx_.detail, 0, ctx_.phase}, *computed);
    err << '\n';
    ctx_.phase.stop();
  }

  // An integer result of `computed`, checked against the type it carries.
  NormExpRef integer(std::int64_t v, NormTypeRef type, NormExpRef computed) {
    // Leaving the 32-bit range abandons the evaluation by exception, whereas a 32-bit value
    // outside its own type stops the run below. In an interval 0 to 10, 7 + 5 gives 12 and stops;
    // 2147483647 + 1 throws whatever the type.
    if (v < kMin || v > kMax) throw EvalAbandoned{"integer overflow"};
    bool fits = false;
    if (type->is<norm::Int>()) fits = true;
    else if (type->is<norm::Nat>()) fits = v >= 0;
    else if (const auto* i = type->as<norm::Interval>()) fits = i->lo <= v && v <= i->hi;
    else throw EvalAbandoned{"integer in a node of another type"};
    if (!fits) failWith("cannot compile: out of range numeric value when computing:\n", computed);
    return makeExp(arena_, norm::IntConst{static_cast<std::int32_t>(v), type});
  }

  // Keeps the whole code, including the bits above the low four that unary ignores when it selects
  // the operation.
  NormExpRef rebuiltUnary(const norm::Unary& n, NormExpRef v) {
    return makeExp(arena_, norm::Unary{n.code, n.type, v});
  }

  // `v` is the folded operand and `e` the original node, kept for messages. An operation whose
  // operand is not a literal of the needed kind breaks out of the switch and is rebuilt.
  NormExpRef unary(NormExpRef e, const norm::Unary& n, NormExpRef v) {
    const auto* k = v->as<norm::IntConst>();
    const auto* q = v->as<norm::QueueLit>();
    const norm::Queue* qt = q ? q->type->as<norm::Queue>() : nullptr;
    switch (n.code & 0xF) {
      case Neg:
        // Negated in 64 bits, since the smallest 32-bit value has no 32-bit opposite; integer()
        // then rejects that result.
        if (k) return integer(-static_cast<std::int64_t>(k->value), n.type, e);
        break;
      case Plus:
        return v;
      case Not:
        return negate(v, n.type);
      case Coerce:
        // The value is unchanged, but it is checked against the new type and carries it from here
        // on.
        if (k) return integer(k->value, n.type, e);
        break;
      case Full:
        if (q && qt) return static_cast<std::int64_t>(q->elements.size()) >= qt->capacity ? normTrue() : normFalse();
        break;
      case Empty:
        if (q) return q->elements.empty() ? normTrue() : normFalse();
        break;
      case Dequeue:
        if (q) {
          if (q->elements.empty()) fail("cannot compile: bad queue operation\n");
          // The element that leaves next is the last of the list, the one First returns: from [c,
          // b, a], First gives a and Dequeue leaves [c, b].
          NormExpList rest(q->elements.begin(), q->elements.end() - 1);
          return makeExp(arena_, norm::QueueLit{std::move(rest), q->type});
        }
        break;
      case First:
        if (q) {
          if (q->elements.empty()) fail("cannot compile: bad queue operation\n");
          return q->elements.back();
        }
        break;
      case Length:
        if (q && qt) {
          // The capacity minus one computed below would overflow for this single value.
          if (qt->capacity == std::numeric_limits<std::int32_t>::min()) throw EvalAbandoned{"integer overflow"};
          NormTypeRef t = makeType(arena_, norm::Interval{0, qt->capacity - 1});
          return makeExp(arena_, norm::IntConst{static_cast<std::int32_t>(q->elements.size()), t});
        }
        break;
      default:
        break;
    }
    return rebuiltUnary(n, v);
  }

  // "not" of a folded operand; `type` is the one a rebuilt "not" carries.
  NormExpRef negate(NormExpRef v, NormTypeRef type = normBool()) {
    if (v->is<norm::True>()) return normFalse();
    if (v->is<norm::False>()) return normTrue();
    // A double negation cancels out, giving back the inner operand.
    if (const auto* u = v->as<norm::Unary>(); u && (u->code & 0xF) == Not) return u->operand;
    if (const auto* b = v->as<norm::Binary>()) {
      // A negated comparison becomes the opposite one over the same operands, so not (a < b) turns
      // into a >= b and no "not" node is made.
      std::optional<std::int32_t> opposite;
      switch (b->code) {
        case Ne: opposite = Eq; break;
        case Eq: opposite = Ne; break;
        case Ge: opposite = Lt; break;
        case Gt: opposite = Le; break;
        case Lt: opposite = Ge; break;
        case Le: opposite = Gt; break;
        default: break;
      }
      if (opposite) return makeExp(arena_, norm::Binary{*opposite, b->type, b->left, b->right});
    }
    return makeExp(arena_, norm::Unary{Not, type, v});
  }

  NormExpRef rebuiltBinary(const norm::Binary& n, NormExpRef l, NormExpRef r) {
    return makeExp(arena_, norm::Binary{n.code, n.type, l, r});
  }

  // Both operands arrive already folded. The cases go by what is known: a boolean literal on the
  // left, an integer on the left, then equality and a boolean literal on the right.
  NormExpRef binary(NormExpRef e, const norm::Binary& n, NormExpRef l, NormExpRef r) {
    if (isBool(*l)) {
      const bool lv = l->is<norm::True>();
      switch (n.code) {
        case And: return lv ? r : normFalse();
        case Or: return lv ? normTrue() : r;
        // True = r is r itself, and False = r is its negation.
        case Eq: return lv ? r : negate(r);
        case Ne: return equality(n, l, r);
        default: return rebuiltBinary(n, l, r);
      }
    }
    const auto* a = l->as<norm::IntConst>();
    if (a) {
      const auto* b = r->as<norm::IntConst>();
      if (!b) return rebuiltBinary(n, l, r);
      const std::int64_t x = a->value;
      const std::int64_t y = b->value;
      switch (n.code) {
        case Add: return integer(x + y, n.type, e);
        case Sub: return integer(x - y, n.type, e);
        // The product of two 32-bit values always fits in 64 bits, so the range check in integer()
        // sees the exact result.
        case Mul: return integer(x * y, n.type, e);
        case Div:
          if (y == 0) failWith("cannot compile: division by zero when computing:\n", e);
          return integer(floorDiv(x, y), n.type, e);
        case Mod:
          if (y == 0) failWith("cannot compile: division by zero when computing:\n", e);
          // With a quotient rounded down, the remainder takes the sign of the divisor: -7 mod 2 is
          // -7 - (-4 * 2) = 1, and 7 mod -2 is -1.
          return integer(x - floorDiv(x, y) * y, n.type, e);
        case Lt: return x < y ? normTrue() : normFalse();
        case Le: return x <= y ? normTrue() : normFalse();
        case Gt: return x > y ? normTrue() : normFalse();
        case Ge: return x >= y ? normTrue() : normFalse();
        case Eq:
        case Ne: return equality(n, l, r);
        default: return rebuiltBinary(n, l, r);
      }
    }
    if (n.code == Eq || n.code == Ne) return equality(n, l, r);
    if (isBool(*r) && (n.code == And || n.code == Or)) {
      const bool rv = r->is<norm::True>();
      if (n.code == And) return rv ? l : normFalse();
      return rv ? normTrue() : l;
    }
    return rebuiltBinary(n, l, r);
  }

  // C++ division truncates toward zero, so an inexact quotient of operands with different signs is
  // lowered by one: -7 / 2 gives -3, then -4. The divisor must not be zero; binary tests it
  // beforehand.
  static std::int64_t floorDiv(std::int64_t x, std::int64_t y) {
    std::int64_t q = x / y;
    if (x % y != 0 && ((x < 0) != (y < 0))) --q;
    return q;
  }

  NormExpRef equality(const norm::Binary& n, NormExpRef l, NormExpRef r) {
    if (n.code == Eq) {
      if (r->is<norm::True>()) return l;
      if (r->is<norm::False>()) return negate(l);
    }
    // Equal nodes settle the comparison even when their value is unknown, as in x = x. Different
    // nodes prove nothing in general, since two unknown variables may hold the same value.
    if (sameNormExp(*l, *r)) return n.code == Eq ? normTrue() : normFalse();
    return rebuiltBinary(n, l, r);
  }

  NormExpRef queueBinary(const norm::QueueBinary& n, NormExpRef q, NormExpRef x) {
    const auto* type = n.type->as<norm::Queue>();
    const auto* lit = q->as<norm::QueueLit>();
    if (!type || !lit) return makeExp(arena_, norm::QueueBinary{n.code, n.type, q, x});
    // The capacity comes from the type of the operation, which the new literal also carries.
    // Adding to a full queue stops the run.
    if (static_cast<std::int64_t>(lit->elements.size()) == type->capacity) fail("cannot compile: bad queue operation\n");
    NormExpList elements;
    elements.reserve(lit->elements.size() + 1);
    if (n.code != 0) elements.push_back(x);  // enqueue: the back of the queue
    elements.insert(elements.end(), lit->elements.begin(), lit->elements.end());
    if (n.code == 0) elements.push_back(x);  // append: the front
    return makeExp(arena_, norm::QueueLit{std::move(elements), n.type});
  }

  const ValueLookup& store_;
  const EvalContext& ctx_;
  Arena& arena_;
};

}  // namespace

NormExpRef evalExp(NormExpRef e, const ValueLookup& store, const EvalContext& ctx) {
  return Evaluator(store, ctx).exp(e);
}

// Also the way back in from a LetExp, which folds its statement through a fresh Evaluator over the
// same store and context.
NormStmRef evalCall(NormStmRef s, const ValueLookup& store, const EvalContext& ctx) {
  return Evaluator(store, ctx).stm(s);
}

// Goes by the form of the node and folds nothing, so an operation on constants is not static until
// evalExp has reduced it. Composite values are static when all their parts are, which makes an
// empty array or queue literal static.
bool isStaticValue(const NormExp& e) {
  if (e.is<norm::IntConst>() || e.is<norm::True>() || e.is<norm::False>() || e.is<norm::EnumConst>() ||
      e.is<norm::UnionConst>())
    return true;
  auto all = [](const NormExpList& xs) {
    for (NormExpRef x : xs)
      if (!isStaticValue(*x)) return false;
    return true;
  };
  if (const auto* n = e.as<norm::Construct>()) return isStaticValue(*n->argument);
  if (const auto* n = e.as<norm::QueueLit>()) return all(n->elements);
  if (const auto* n = e.as<norm::ArrayLit>()) return all(n->elements);
  if (const auto* n = e.as<norm::RecordLit>()) {
    for (const norm::FieldValue& f : n->fields)
      if (!isStaticValue(*f.value)) return false;
    return true;
  }
  return false;
}

}  // namespace velc
