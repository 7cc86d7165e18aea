/*
 * Types expressions in two passes over the same tree. The first works bottom-up: it infers types,
 * checks operands against what their operator needs and records types in the nodes. The second
 * takes the type required by the context and pushes it down, replacing recorded types. checkExp
 * runs both with a compatibility test in between; the order matters because the second pass reads
 * what the first one left in field selections, indexing, queues and equalities. Names are resolved
 * through lookupVar, and a failed check ends in reportError, which does not return, so a tree may
 * be left partly typed.
 */
#include "check/exp_typing.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "base/internal_failure.h"
#include "check/exp_chains.h"
#include "check/type_relations.h"

namespace velc {

namespace {

// Does not return, so code after a guarded call may rely on what was just tested, such as a
// pointer being non-null.
[[noreturn]] void fail(ExpContext& cx, const CheckError& error, Location loc,
                       std::string_view context = "expression") {
  reportError(cx.state, error, context, loc);
}

// The argument shown is the expression quoted in the message, which may be the whole operation
// rather than the operand whose type was found. Note the order: compatibleType takes the required
// type first, illTyped takes it last.
void require(ExpContext& cx, Location loc, const Exp* shown, const TypeExp* found,
             const TypeExp* required) {
  if (!compatibleType(required, found)) fail(cx, err::illTyped(shown, found, required), loc);
}

// Both passes treat an operator that is in none of these three groups as one on booleans, so a new
// arithmetic operator has to be added here.
bool isArithmetic(Binop op) {
  return op == Binop::Div || op == Binop::Mul || op == Binop::Mod ||
         op == Binop::Sub || op == Binop::Add;
}
bool isOrder(Binop op) {
  return op == Binop::Ge || op == Binop::Gt || op == Binop::Lt || op == Binop::Le;
}
bool isEquality(Binop op) { return op == Binop::Eq || op == Binop::Ne; }

bool hasRight(const std::vector<ParamAttr>& rights, ParamAttr r) {
  return std::find(rights.begin(), rights.end(), r) != rights.end();
}

// The type of "- e" for e of type t: the mirrored interval, otherwise int.
const TypeExp* negatedType(NodeMaker arena, const TypeExp* t) {
  if (const auto* i = t->as<IntervalTy>()) {
    auto lo = literalValue(i->low);
    auto hi = literalValue(i->high);
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    // The bounds swap places as they change sign: 2..5 becomes -5..-2. The least 32-bit integer
    // has no negation in 32 bits, so an interval that touches it falls through to int.
    if (lo && hi && *lo != kMin && *hi != kMin)
      return makeLiteralInterval(arena, -*hi, -*lo);
  }
  // NoTy, which infer gives for "any", and AnyTy pass through unchanged instead of turning into
  // int.
  if (t->is<NoTy>() || t->is<AnyTy>()) return t;
  return intTy();
}

const TypeExp* fieldType(const RecordTy& r, const std::string& field, CheckState& state) {
  const FieldEntry* f = state.findField(r, field);
  return f ? f->item->type : nullptr;
}

// A size of 4 gives 0..3. The least integer is kept as it is, since subtracting one would
// overflow.
const TypeExp* indexRange(NodeMaker arena, std::int32_t size) {
  std::int32_t hi = size == std::numeric_limits<std::int32_t>::min() ? size : size - 1;
  return makeLiteralInterval(arena, 0, hi);
}

// The bottom-up pass. One object serves one inferExp call and the recursion stays inside it, so
// nested literals share a memo. Where a node has a type slot, it receives what Annotator needs
// later, which is often the type of an operand and not of the result, as for field selection,
// indexing and the queue tests.
class Typer {
 public:
  Typer(ExpContext& cx, Location loc) : cx_(cx), loc_(loc), arena_(cx.arena()) {}

  const TypeExp* infer(Exp* e) {
    while (auto* p = e->as<ParenExp>()) e = p->inner;
    if (e->is<AnyExp>()) return noTy();
    if (e->is<BoolExp>()) return boolTy();
    if (auto* i = e->as<IntExp>()) {
      // The literal 7 is typed as the interval 7..7, until annotation replaces that by the type
      // its context requires.
      i->type.type = cx_.state.literalInterval(i->value, i->value);
      return i->type.type;
    }
    if (auto* id = e->as<IdentExp>()) return ident(*id);
    if (auto* c = e->as<CallExp>()) return call(*c);
    if (auto* c = e->as<ConstrExp>()) return construction(*c);
    if (auto* f = e->as<FieldExp>()) return field(*f);
    if (auto* x = e->as<IndexExp>()) return index(*x);
    if (auto* a = e->as<ArrayExp>()) return array(*a);
    if (auto* q = e->as<QueueExp>()) return queue(*q);
    if (auto* r = e->as<RecordExp>()) return record(*r);
    if (e->is<UnopExp>()) return unop(e);
    if (e->is<QueueBinopExp>()) return queueBinop(e);
    if (e->is<BinopExp>()) return binopChain(e);
    if (auto* c = e->as<CondExp>()) return conditional(*c);
    reportUnexpectedCase("inferExp", cx_.state.phase);
  }

 private:
  // Records in the node what the name denotes along with its type. A constructor is accepted here
  // only if it takes no argument; the others have to be applied, through call or construction.
  const TypeExp* ident(IdentExp& id) {
    const Binding& b = lookupVar("expression", id.name, cx_, loc_);
    if (const auto* v = std::get_if<VarBinding>(&b)) {
      id.info.assign(v->type, VarIdent{});
      if (v->sharing) sharedRead(*v, id.name);
      return v->type;
    }
    if (const auto* c = std::get_if<ConstBinding>(&b)) {
      id.info.assign(c->type, ConstIdent{});
      return c->type;
    }
    if (const auto* k = std::get_if<ConstructorBinding>(&b)) {
      id.info.assign(k->unionType, ConstrIdent{});
      if (k->argument) fail(cx_, err::notNullaryConstructor(id.name), loc_);
      return k->unionType;
    }
    if (std::holds_alternative<FunctionBinding>(b) || std::holds_alternative<ExternBinding>(b))
      fail(cx_, err::notAVariable(id.name), loc_);
    fail(cx_, err::unbound("variable", id.name), loc_);
  }

  void sharedRead(const VarBinding& v, const std::string& name) {
    CheckState& s = cx_.state;
    // Noted before the exemptions below, so that a read counts even where no right is required for
    // it. Nothing is noted while the switch is nonzero.
    if (s.sharedReadSwitch == 0) s.sharedReadFlag = 1;
    if (s.initMode == InitMode::InstanceArg) return;
    // A nonzero attribute marks a declared variable, which the init of its component may read
    // without a right. A by-reference parameter has attribute 0 and still needs one.
    if (s.initMode == InitMode::ComponentInit && v.attribute != 0) return;
    if (!hasRight(*v.sharing, ParamAttr::Read)) fail(cx_, err::sharedAccess("read", name), loc_);
  }

  // Handles functions, externs and constructors written as calls. The first two only set params
  // and result and share the checks after the branches, while a constructor is finished within its
  // own branch. paramTypes is stored so that annotation can give each argument its parameter type
  // without another lookup.
  const TypeExp* call(CallExp& c) {
    auto* callee = c.callee ? c.callee->as<IdentExp>() : nullptr;
    if (!callee) reportUnexpectedCase("inferExp", cx_.state.phase);
    const std::string& name = callee->name;
    const Binding& b = lookupVar("application", name, cx_, loc_);
    const std::vector<const TypeExp*>* params = nullptr;
    const TypeExp* result = nullptr;
    IdentKind kind = FunctionIdent{};
    if (const auto* f = std::get_if<FunctionBinding>(&b)) {
      params = &f->params;
      result = f->result;
    } else if (const auto* x = std::get_if<ExternBinding>(&b)) {
      params = &x->params;
      result = x->result;
      kind = ExternIdent{cx_.state.store->keep(x->externalName)};
    } else if (const auto* k = std::get_if<ConstructorBinding>(&b)) {
      if (!k->argument) fail(cx_, err::notUnaryConstructor(name), loc_, "application");
      // A constructor takes exactly one argument, so C(1, 2) is reported as expecting 1 and
      // getting 2.
      if (c.args.size() != 1)
        fail(cx_, err::argCountMismatch(1, static_cast<std::int32_t>(c.args.size()), name), loc_,
             "application");
      const TypeExp* a = infer(c.args[0]);
      require(cx_, loc_, c.args[0], a, k->argument);
      callee->info.assign(k->unionType, ConstrIdent{});
      c.paramTypes = {k->argument};
      return k->unionType;
    } else if (std::holds_alternative<VarBinding>(b) || std::holds_alternative<ConstBinding>(b)) {
      fail(cx_, err::notAVariableInCall(name), loc_, "application");
    } else {
      fail(cx_, err::unbound("variable", name), loc_);
    }
    // The counts must agree before the loop, which indexes the parameter list by argument
    // position.
    if (c.args.size() != params->size())
      fail(cx_,
           err::argCountMismatch(static_cast<std::int32_t>(params->size()),
                                 static_cast<std::int32_t>(c.args.size()), name),
           loc_, "application");
    for (std::size_t i = 0; i < c.args.size(); ++i) {
      const TypeExp* a = infer(c.args[i]);
      require(cx_, loc_, c.args[i], a, (*params)[i]);
    }
    callee->info.assign(result, std::move(kind));
    c.paramTypes = *params;
    return result;
  }

  // Applies a constructor that has its own node kind; call does the same for one written as a
  // CallExp. A function or extern found under the name is reported as unbound, since only
  // variables and constants have a message of their own here.
  const TypeExp* construction(ConstrExp& c) {
    const Binding& b = lookupVar("construction", c.constructor, cx_, loc_);
    if (const auto* k = std::get_if<ConstructorBinding>(&b)) {
      if (!k->argument) fail(cx_, err::notUnaryConstructor(c.constructor), loc_, "construction");
      const TypeExp* a = infer(c.arg);
      require(cx_, loc_, c.arg, a, k->argument);
      c.type.type = k->unionType;
      return k->unionType;
    }
    if (std::holds_alternative<VarBinding>(b) || std::holds_alternative<ConstBinding>(b))
      fail(cx_, err::notUnionConstructor(c.constructor), loc_, "construction");
    fail(cx_, err::unbound("variable", c.constructor), loc_);
  }

  const TypeExp* field(FieldExp& f) {
    const TypeExp* rt = infer(f.record);
    const auto* r = rt->as<RecordTy>();
    if (!r) fail(cx_, err::illTyped(f.record, rt, someRecordTy()), loc_);
    const TypeExp* t = fieldType(*r, f.field, cx_.state);
    if (!t) fail(cx_, err::noSuchField(f.record, f.field), loc_);
    // The slot takes the type of the record, not of the field: Annotator::field starts from it to
    // build the record type that the operand must have.
    f.type.type = rt;
    return t;
  }

  const TypeExp* index(IndexExp& x) {
    const TypeExp* at = infer(x.array);
    const auto* a = at->as<ArrayTy>();
    // An array type whose size has no literal value is refused like a type that is no array,
    // because the range of its index could not be computed.
    auto n = a ? literalValue(a->size) : std::nullopt;
    if (!n) fail(cx_, err::illTyped(x.array, at, anyArrayTy()), loc_);
    const TypeExp* it = infer(x.index);
    require(cx_, loc_, x.index, it, indexRange(arena_, *n));
    x.type.type = at;
    return a->element;
  }

  // Elements are inferred in written order, so the leftmost ill-typed one is the one reported.
  std::vector<const TypeExp*> elementTypes(const ExpList& es) {
    std::vector<const TypeExp*> ts;
    ts.reserve(es.size());
    for (Exp* e : es) ts.push_back(infer(e));
    return ts;
  }

  const TypeExp* array(ArrayExp& a) {
    // joinTypes does not report elements that disagree; the joined type has to be searched for a
    // conflict afterwards, here and in queue.
    const TypeExp* j = joinTypes(arena_, elementTypes(a.elements));
    if (typeHasConflict(j, conflictFree_))
      fail(cx_, err::arrayElemMismatch(), loc_, "array initializer");
    Exp* size = makeIntExp(arena_, static_cast<std::int32_t>(a.elements.size()));
    a.type.type = makeArrayTy(arena_, size, j);
    return a.type.type;
  }

  const TypeExp* queue(QueueExp& q) {
    // Without elements there is nothing to infer from, so the type already in the slot is given
    // back.
    if (q.elements.empty()) return q.type.type;
    const TypeExp* j = joinTypes(arena_, elementTypes(q.elements));
    if (typeHasConflict(j, conflictFree_))
      fail(cx_, err::queueElemMismatch(), loc_, "queue expression");
    // The slot and the result differ on purpose: for three elements the slot records size 3, while
    // the type handed up has size -1. Annotator::queue later compares the 3 with the size required
    // by the context.
    Exp* size = makeIntExp(arena_, static_cast<std::int32_t>(q.elements.size()));
    q.type.type = makeQueueTy(arena_, size, j);
    return makeQueueTy(arena_, makeIntExp(arena_, -1), j);
  }

  const TypeExp* record(RecordExp& r) {
    std::vector<NameGroup> items;
    items.reserve(r.fields.size());
    // One group per field, in written order, which annotation relies on when it pairs fields by
    // position.
    for (FieldValue& f : r.fields) items.push_back(NameGroup{{f.name}, infer(f.value)});
    r.type.type = makeRecordTy(arena_, std::move(items));
    return r.type.type;
  }

  const TypeExp* unop(Exp* e) {
    auto& u = *e->as<UnopExp>();
    const TypeExp* ot = infer(u.operand);
    switch (u.op.code) {
      case UnopCode::Plus:
        require(cx_, loc_, e, ot, intTy());
        u.type.type = ot;
        return ot;
      case UnopCode::Neg:
        require(cx_, loc_, e, ot, intTy());
        u.type.type = negatedType(arena_, ot);
        return u.type.type;
      case UnopCode::Not:
      case UnopCode::Assert:
        require(cx_, loc_, e, ot, boolTy());
        return ot;
      case UnopCode::Coerce:
        require(cx_, loc_, e, ot, intTy());
        // The operand must be numeric, but the result is noTy as for "any", which leaves the
        // numeric type to the context.
        u.type.type = noTy();
        return noTy();
      case UnopCode::Full:
      case UnopCode::Empty:
      case UnopCode::Dequeue:
      case UnopCode::First:
      case UnopCode::Length: {
        const auto* q = ot->as<QueueTy>();
        auto n = q ? literalValue(q->size) : std::nullopt;
        // Only Length needs a size with a literal value, because its result range is built from
        // it; the other operators accept a queue type without one.
        if (!q || (u.op.code == UnopCode::Length && !n))
          fail(cx_, err::illTyped(e, ot, anyQueueTy()), loc_);
        // Keeps the queue type even where the result is a boolean or an element, since
        // Annotator::unop can rebuild the operand's type only from this slot.
        u.type.type = ot;
        if (u.op.code == UnopCode::Full || u.op.code == UnopCode::Empty) return boolTy();
        if (u.op.code == UnopCode::Dequeue) return ot;
        if (u.op.code == UnopCode::First) return q->element;
        return indexRange(arena_, *n);
      }
    }
    reportUnexpectedCase("inferExp", cx_.state.phase);
  }

  const TypeExp* queueBinop(Exp* e) {
    auto& b = *e->as<QueueBinopExp>();
    const TypeExp* qt = infer(b.first);
    const auto* q = qt->as<QueueTy>();
    if (!q || !literalValue(q->size)) fail(cx_, err::illTyped(e, qt, anyQueueTy()), loc_);
    const TypeExp* et = infer(b.second);
    // The size of the first operand carries over unchanged; only the element type is joined with
    // the type of the second operand.
    b.type.type = makeQueueTy(arena_, q->size, joinType(arena_, et, q->element));
    return b.type.type;
  }

  // Only the right operands recurse.
  const TypeExp* binopChain(Exp* top) {
    // For a - b + c the spine holds + and then -. The leftmost operand a is typed first, and the
    // loop runs backwards through - and +, handing each step the type of its left side.
    std::vector<Exp*> spine;
    Exp* cur = binopSpine(top, spine);
    const TypeExp* t = infer(cur);
    for (std::size_t i = spine.size(); i-- > 0;) t = binopStep(spine[i], t);
    return t;
  }

  // The type of the left operand comes in as lt and is not inferred again, which would walk the
  // rest of the chain once more at each level.
  const TypeExp* binopStep(Exp* e, const TypeExp* lt) {
    auto& b = *e->as<BinopExp>();
    if (isEquality(b.op)) {
      const TypeExp* rt = infer(b.right);
      // The two sides need not have equal types, only types that join without conflict. The join
      // is kept in the slot because the result is a boolean, from which annotation could not
      // recover the operand type.
      const TypeExp* j = joinType(arena_, rt, lt);
      if (typeHasConflict(j, conflictFree_)) fail(cx_, err::illTypedEquality(e, lt, rt), loc_);
      b.type.type = j;
      return boolTy();
    }
    const TypeExp* required = isArithmetic(b.op) || isOrder(b.op) ? intTy() : boolTy();
    require(cx_, loc_, b.left, lt, required);
    const TypeExp* rt = infer(b.right);
    require(cx_, loc_, b.right, rt, required);
    // A comparison of pointers, which relies on boolTy giving the same object at each call.
    if (required == boolTy()) {
      b.type.type = boolTy();
      return boolTy();
    }
    // Arithmetic gives the join of its operand types; interval bounds are not themselves added or
    // multiplied. An order operator stores the join as well but yields a boolean.
    b.type.type = joinType(arena_, rt, lt);
    return isArithmetic(b.op) ? b.type.type : boolTy();
  }

  // "?" associates to the left, so a chain of conditionals nests in the
  // condition: walked in a loop from the innermost one out.
  const TypeExp* conditional(CondExp& c) {
    // The list runs from the outermost conditional inwards and is processed from its end. In a ? b
    // : c ? d : e, a must be boolean, the join of b and c is then checked as the condition of the
    // outer level, and the join of d and e is the result.
    std::vector<CondExp*> chain = conditionalChain(c);
    const TypeExp* t = infer(chain.back()->cond);
    for (std::size_t k = chain.size(); k-- > 0;) {
      CondExp& level = *chain[k];
      require(cx_, loc_, level.cond, t, boolTy());
      const TypeExp* t1 = infer(level.ifTrue);
      const TypeExp* t2 = infer(level.ifFalse);
      level.type.type = joinType(arena_, t2, t1);
      t = level.type.type;
    }
    return t;
  }

  ExpContext& cx_;
  Location loc_;
  NodeMaker arena_;
  TypeMemo conflictFree_;  // the types of nested literals share their parts
};

// The top-down pass, where t is the type that the context requires of e. It reads slots filled by
// Typer and so must run after it on the same tree. Where t lacks the shape that a case tests for,
// the parts below keep what typing recorded.
class Annotator {
 public:
  Annotator(ExpContext& cx, Location loc) : cx_(cx), loc_(loc), arena_(cx.arena()) {}

  void annotate(Exp* e, const TypeExp* t) {
    while (auto* p = e->as<ParenExp>()) e = p->inner;
    if (e->is<BinopExp>()) return binopChain(e, t);
    if (auto* i = e->as<IntExp>()) {
      i->type.type = t;
    } else if (auto* id = e->as<IdentExp>()) {
      id->info.type = t;
    } else if (auto* c = e->as<CallExp>()) {
      if (auto* callee = c->callee->as<IdentExp>()) callee->info.type = t;
      // Arguments take their types from the stored signature and not from t, which describes only
      // the result.
      for (std::size_t k = 0; k < c->args.size() && k < c->paramTypes.size(); ++k)
        annotate(c->args[k], c->paramTypes[k]);
    } else if (auto* c = e->as<ConstrExp>()) {
      c->type.type = t;
      // The argument type is taken from the required union t rather than from the constructor's
      // binding.
      if (const TypeExp* a = constructorArgument(t, c->constructor)) annotate(c->arg, a);
    } else if (auto* f = e->as<FieldExp>()) {
      field(*f, t);
    } else if (auto* x = e->as<IndexExp>()) {
      index(*x, t);
    } else if (auto* a = e->as<ArrayExp>()) {
      a->type.type = t;
      if (const auto* at = t->as<ArrayTy>())
        for (Exp* el : a->elements) annotate(el, at->element);
    } else if (auto* q = e->as<QueueExp>()) {
      queue(e, *q, t);
    } else if (auto* r = e->as<RecordExp>()) {
      r->type.type = t;
      const auto* rt = t->as<RecordTy>();
      // The comparison of sizes keeps the index into the required type in range; fields are paired
      // by position.
      if (rt && rt->fields.size() == r->fields.size())
        for (std::size_t k = 0; k < r->fields.size(); ++k)
          annotate(r->fields[k].value, rt->fields[k].type);
    } else if (auto* c = e->as<CondExp>()) {
      conditional(*c, t);
    } else if (auto* b = e->as<QueueBinopExp>()) {
      b->type.type = t;
      if (const auto* qt = t->as<QueueTy>()) {
        annotate(b->first, t);
        annotate(b->second, qt->element);
      }
    } else if (auto* u = e->as<UnopExp>()) {
      unop(*u, t);
    }
    // AnyExp, BoolExp and RefExp carry nothing.
  }

 private:
  // Null stands for three cases: t is no union, it has no such constructor, or the constructor
  // takes no argument. In each the caller descends no further.
  static const TypeExp* constructorArgument(const TypeExp* t, const std::string& name) {
    const auto* u = t->as<UnionTy>();
    if (!u) return nullptr;
    for (const NameGroup& g : u->constructors)
      for (const std::string& n : g.names)
        if (n == name) return isAbsentArgument(g.type) ? nullptr : g.type;
    return nullptr;
  }

  // Conditionals chained in the condition are annotated in a loop, in the
  // order of the recursion: the innermost condition, then the branches
  // from the innermost conditional out.
  void conditional(CondExp& c, const TypeExp* t) {
    // Each entry pairs a conditional with the type of its branches. The outermost one gets t; the
    // inner ones serve as conditions, so their branches must be boolean.
    std::vector<std::pair<CondExp*, const TypeExp*>> chain{{&c, t}};
    c.type.type = t;
    for (;;) {
      Exp* cond = chain.back().first->cond;
      while (auto* p = cond->as<ParenExp>()) cond = p->inner;
      auto* inner = cond->as<CondExp>();
      if (!inner) break;
      inner->type.type = boolTy();
      chain.emplace_back(inner, boolTy());
    }
    annotate(chain.back().first->cond, boolTy());
    for (std::size_t k = chain.size(); k-- > 0;) {
      annotate(chain[k].first->ifTrue, chain[k].second);
      annotate(chain[k].first->ifFalse, chain[k].second);
    }
  }

  void field(FieldExp& f, const TypeExp* t) {
    const auto* r = f.type.type->as<RecordTy>();
    if (!r) return;
    // When the selected field is the only one of its name, alone in its
    // item and of type t already, the rebuilt record would equal r: keep
    // r, so that many selections of a wide record do not copy it each.
    const FieldEntry* selected = cx_.state.findField(*r, f.field);
    if (selected && selected->unique && selected->item->names.size() == 1 &&
        selected->item->type == t) {
      annotate(f.record, f.type.type);
      return;
    }
    // Selecting y with required type 0..3 from a record whose single group is x, y : int gives two
    // groups: x stays int and y becomes 0..3. The record expression is then annotated with this
    // rebuilt type.
    std::vector<NameGroup> items;
    items.reserve(r->fields.size());
    for (const NameGroup& g : r->fields) {
      if (std::find(g.names.begin(), g.names.end(), f.field) == g.names.end()) {
        items.push_back(g);
        continue;
      }
      // Only the selected name changes type: split it out of its group.
      for (const std::string& n : g.names)
        items.push_back(NameGroup{{n}, n == f.field ? t : g.type});
    }
    const TypeExp* nr = makeRecordTy(arena_, std::move(items));
    f.type.type = nr;
    annotate(f.record, nr);
  }

  void index(IndexExp& x, const TypeExp* t) {
    const auto* a = x.type.type->as<ArrayTy>();
    auto n = a ? literalValue(a->size) : std::nullopt;
    if (!n) return;
    // Only the element type changes to t; the size is kept, and the index gets its range from that
    // size, independent of t.
    const TypeExp* na = makeArrayTy(arena_, a->size, t);
    x.type.type = na;
    annotate(x.index, indexRange(arena_, *n));
    annotate(x.array, na);
  }

  void queue(Exp* e, QueueExp& q, const TypeExp* t) {
    // Typing lets an open element type pass, as in an empty literal. The required type is the last
    // source for it, so what is still undetermined here is an error.
    if (!typeDetermined(t, determined_))
      reportError(cx_.state, err::ambiguousQueueType(e, t), "expression", loc_);
    if (const auto* qt = t->as<QueueTy>()) {
      // The size typing recorded: the number of elements, -1 for "{||}".
      const auto* typed = q.type.type->as<QueueTy>();
      auto k = typed ? literalValue(typed->size) : std::nullopt;
      auto s = literalValue(qt->size);
      // Three elements under a required size of 2 are refused here. The test has to come before
      // the slot is overwritten with t, which would lose the element count.
      if (s && k && *s < *k)
        reportError(cx_.state, err::illTyped(e, q.type.type, t), "expression", loc_);
      q.type.type = t;
      for (Exp* el : q.elements) annotate(el, qt->element);
      return;
    }
    q.type.type = t;
  }

  void unop(UnopExp& u, const TypeExp* t) {
    switch (u.op.code) {
      case UnopCode::Neg:
        u.type.type = t;
        // The operand needs the mirrored range: if the negation must lie in 0..5, the operand must
        // lie in -5..0.
        annotate(u.operand, negatedType(arena_, t));
        return;
      case UnopCode::Plus:
      case UnopCode::Not:
      case UnopCode::Assert:
      case UnopCode::Coerce:
      case UnopCode::Dequeue:
        u.type.type = t;
        annotate(u.operand, t);
        return;
      case UnopCode::Full:
      case UnopCode::Empty:
      case UnopCode::First: {
        const auto* q = u.type.type->as<QueueTy>();
        if (!q) return;
        // For First the result is an element, so t is the element type itself. For Full and Empty
        // t is the type of a boolean result and tells nothing about the queue, so the recorded
        // element type is used, widened.
        const TypeExp* element =
            u.op.code == UnopCode::First ? t : widenType(arena_, q->element);
        const TypeExp* nq = makeQueueTy(arena_, q->size, element);
        u.type.type = nq;
        annotate(u.operand, nq);
        return;
      }
      case UnopCode::Length:
        // The operand keeps its own queue type: only its size matters.
        annotate(u.operand, u.type.type);
        return;
    }
  }

  // Slots top-down along the left spine; then the leftmost operand and the
  // right operands bottom-up, so that they are visited left to right.
  void binopChain(Exp* top, const TypeExp* t) {
    struct Level {
      BinopExp* node;
      // The type given to both operands, kept so that the right one can be annotated on the way
      // back up.
      const TypeExp* operands;
    };
    std::vector<Level> spine;
    Exp* cur = top;
    for (;;) {
      if (auto* p = cur->as<ParenExp>()) {
        cur = p->inner;
        continue;
      }
      auto* b = cur->as<BinopExp>();
      if (!b) break;
      const TypeExp* operands;
      // For a + b < c the order operator ignores the boolean t and asks int of its operands; +
      // then receives int as its own t and passes it to a and b, and c gets int last.
      if (isArithmetic(b->op)) {
        b->type.type = t;
        operands = t;
      } else if (isOrder(b->op)) {
        b->type.type = intTy();
        operands = intTy();
      } else if (isEquality(b->op)) {
        // The context says only that the result is boolean, so the operand type comes from the
        // join stored by typing, widened before both sides receive it.
        b->type.type = widenType(arena_, b->type.type);
        operands = b->type.type;
      } else {
        b->type.type = t;
        operands = boolTy();
      }
      spine.push_back(Level{b, operands});
      cur = b->left;
      t = operands;
    }
    annotate(cur, t);
    for (std::size_t i = spine.size(); i-- > 0;) annotate(spine[i].node->right, spine[i].operands);
  }

  ExpContext& cx_;
  Location loc_;
  NodeMaker arena_;
  TypeMemo determined_;  // nested queue literals meet the parts of one type
};

}  // namespace

// Stands as the expected type in the error about selecting a field from something that is no
// record. Being static, it outlives the diagnostic that points to it.
const TypeExp* someRecordTy() {
  static const TypeExp kSomeRecord{RecordTy{}};
  return &kSomeRecord;
}

// A local binding hides a global one of the same name, and with a null cx.local only the global
// scope is searched. The result refers into the table itself, so it must not be used once that
// entry is replaced or its scope is gone. The context argument serves only the report of an
// unbound name.
const Binding& lookupVar(std::string_view context, const std::string& name, ExpContext& cx,
                         Location location) {
  std::string key = envKey(ns::value, name);
  if (cx.local)
    if (const Binding* b = lookupEnv(*cx.local, key)) return *b;
  if (const Binding* b = lookupEnv(cx.global(), key)) return *b;
  reportError(cx.state, err::unbound("variable", name), context, location);
}

// A literal true or false, as every instance of a ring is given, is typed
// without setting up a walker and its memo.
const TypeExp* inferExp(Exp* e, ExpContext& cx, Location location) {
  // A literal in parentheses fails this test and goes through the walker, with the same result.
  if (e->is<BoolExp>()) return boolTy();
  return Typer(cx, location).infer(e);
}

// Requires that inferExp has succeeded on e, since several cases dereference the types it stored.
void annotateExp(Exp* e, const TypeExp* type, ExpContext& cx, Location location) {
  if (e->is<BoolExp>()) return;  // carries no type
  Annotator(cx, location).annotate(e, type);
}

// The nodes end up with the expected type, not the inferred one: the literal 3 checked against
// 0..7 is inferred as 3..3 and, once found compatible, holds 0..7 in its slot. The test stands
// before annotation, which presumes that the type fits.
void checkExp(Exp* e, ExpContext& cx, Location location, const TypeExp* expected) {
  const TypeExp* found = inferExp(e, cx, location);
  if (!compatibleType(expected, found))
    reportError(cx.state, err::illTyped(e, found, expected), "expression", location);
  annotateExp(e, expected, cx, location);
}

}  // namespace velc
