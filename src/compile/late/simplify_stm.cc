#include "compile/late/simplify_stm.h"

#include "compile/convert/norm_alloc.h"
#include "compile/convert/seq_walk.h"
#include "compile/instantiate/exp_rebuild.h"
#include "compile/late/sort_names.h"

namespace velc {

namespace {

// Leaves the walk when the transition turns out never to fire.
struct NeverFires {};

// Whether a folded expression is node for node the one it was folded from:
// the same kinds, values, names and type nodes. The evaluator builds new
// nodes even where no rule applies; an action whose parts all come back
// the same keeps its nodes. Kinds not listed here count as changed.
bool sameFolded(NormExpRef a, NormExpRef b) {
  if (a == b) return true;
  if (a->node.index() != b->node.index()) return false;
  if (const auto* x = a->as<norm::Var>()) {
    const auto* y = b->as<norm::Var>();
    return x->type == y->type && x->name == y->name;
  }
  if (const auto* x = a->as<norm::IntConst>()) {
    const auto* y = b->as<norm::IntConst>();
    return x->type == y->type && x->value == y->value;
  }
  if (const auto* x = a->as<norm::Unary>()) {
    const auto* y = b->as<norm::Unary>();
    return x->code == y->code && x->type == y->type && sameFolded(x->operand, y->operand);
  }
  if (const auto* x = a->as<norm::Binary>()) {
    const auto* y = b->as<norm::Binary>();
    return x->code == y->code && x->type == y->type && sameFolded(x->left, y->left) &&
           sameFolded(x->right, y->right);
  }
  if (const auto* x = a->as<norm::Field>()) {
    const auto* y = b->as<norm::Field>();
    return x->type == y->type && x->field == y->field && sameFolded(x->record, y->record);
  }
  if (const auto* x = a->as<norm::Index>()) {
    const auto* y = b->as<norm::Index>();
    return x->type == y->type && sameFolded(x->array, y->array) && sameFolded(x->index, y->index);
  }
  return false;
}

bool isConstantLeaf(const NormExp& e) {
  return e.is<norm::True>() || e.is<norm::False>() || e.is<norm::IntConst>() || e.is<norm::EnumConst>() ||
         e.is<norm::UnionConst>();
}

class Simplifier {
 public:
  Simplifier(const SimplifyContext& ctx, ActionFacts facts)
      : ctx_(ctx), arena_(*ctx.eval.arena), stack_(ctx.stack != nullptr ? *ctx.stack : ownStack_) {
    const auto* names = std::get_if<ReadsNames>(&ctx.removed);
    removesNothing_ = !facts.namesRemoved || (names != nullptr && names->names.empty());
    // A variable that no store holds folds to itself.
    varsStay_ = !facts.readsKnown && !ctx.eval.variablesMustBeKnown;
  }

  NormStmRef stm(NormStmRef s) {
    return mapSeqTree(
        s, stack_, [&](NormStmRef leaf) { return single(leaf); },
        [&](NormStmRef node, const norm::Seq& q, NormStmRef first, NormStmRef second) {
          if (first->is<norm::Null>()) return second;
          if (second->is<norm::Null>()) return first;
          // A statement that comes back unchanged keeps its node.
          if (first == q.first && second == q.second) return node;
          return makeStm(arena_, norm::Seq{first, second});
        });
  }

 private:
  NormExpRef fold(NormExpRef e) {
    // A constant leaf is its own value: the evaluator would hand it back.
    if (isConstantLeaf(*e)) return e;
    if (varsStay_ && e->is<norm::Var>()) return e;
    NormExpRef folded = evalExp(e, ctx_.known, ctx_.eval);
    return sameFolded(folded, e) ? e : folded;
  }

  // The statements of a hoisted guard, ({ s; g }), are simplified like the
  // action's, so that no assignment to a removed variable is left in them.
  // Guards are the only expressions with statements at this stage, so the
  // other expressions are not walked for them.
  NormExpRef withoutRemovedWrites(NormExpRef e) {
    if (isConstantLeaf(*e)) return e;
    if (const auto* let = e->as<norm::LetExp>()) {
      NormStmRef s = stm(let->statement);
      NormExpRef result = withoutRemovedWrites(let->result);
      if (s->is<norm::Null>()) return result;
      if (s == let->statement && result == let->result) return e;
      return makeExp(arena_, norm::LetExp{s, result});
    }
    return rebuildParts(e, arena_, [this](NormExpRef x) { return withoutRemovedWrites(x); });
  }

  NormStmRef falseGuard(NormExpRef condition) {
    if (!ctx_.keepFalse) throw NeverFires{};
    return makeStm(arena_, norm::On{condition});
  }

  NormStmRef single(NormStmRef s) {
    if (const auto* n = s->as<norm::On>()) {
      NormExpRef condition = withoutRemovedWrites(n->condition);
      NormExpRef c = fold(condition);
      if (condition->is<norm::LetExp>()) {
        // The statement inside must still run: only a false result decides.
        NormExpRef r = c;
        while (const auto* let = r->as<norm::LetExp>()) r = let->result;
        if (r->is<norm::False>()) return falseGuard(c);
        return c == n->condition ? s : makeStm(arena_, norm::On{c});
      }
      if (c->is<norm::True>()) return normNull();
      if (c->is<norm::False>()) return falseGuard(c);
      return c == n->condition ? s : makeStm(arena_, norm::On{c});
    }
    if (const auto* n = s->as<norm::Assign>()) {
      NormExpRef target = fold(n->target);
      if (!removesNothing_ && expMentions(*target, ctx_.removed)) {
        ctx_.changed = true;
        return normNull();
      }
      NormExpRef value = fold(n->value);
      return value == n->value && target == n->target ? s : makeStm(arena_, norm::Assign{value, target});
    }
    if (const auto* n = s->as<norm::Foreach>()) {
      NormStmRef body = stm(n->body);
      return body == n->body ? s : makeStm(arena_, norm::Foreach{n->variable, body});
    }
    if (const auto* n = s->as<norm::While>()) {
      NormExpRef c = fold(n->condition);
      if (c->is<norm::True>()) {
        ctx_.eval.phase.err() << "cannot compile: loop detected in while statement\n";
        ctx_.eval.phase.stop();
      }
      if (c->is<norm::False>()) return normNull();
      NormStmRef body = stm(n->body);
      return c == n->condition && body == n->body ? s : makeStm(arena_, norm::While{c, body});
    }
    if (const auto* n = s->as<norm::To>()) {
      return namesSorted(n->targets) ? s : makeStm(arena_, norm::To{sortNames(n->targets)});
    }
    if (const auto* n = s->as<norm::If>()) {
      NormExpRef c = fold(n->condition);
      if (c->is<norm::True>()) return stm(n->thenPart);
      if (c->is<norm::False>()) return stm(n->elsePart);
      NormStmRef a = stm(n->thenPart);
      NormStmRef b = stm(n->elsePart);
      if (c == n->condition && a == n->thenPart && b == n->elsePart) return s;
      return makeStm(arena_, norm::If{c, a, b});
    }
    return s;
  }

  const SimplifyContext& ctx_;
  Arena& arena_;
  SeqTreeStack ownStack_;
  SeqTreeStack& stack_;  // nested walks work on top of the enclosing one
  bool removesNothing_ = false;  // spares the search of every target
  bool varsStay_ = false;        // spares the lookup of a lone variable
};

}  // namespace

std::optional<NormStmRef> simplifyStm(NormStmRef action, const SimplifyContext& ctx, ActionFacts facts) {
  // A walk left by a transition that never fires leaves frames behind.
  if (ctx.stack != nullptr) ctx.stack->clear();
  try {
    return Simplifier(ctx, facts).stm(action);
  } catch (const NeverFires&) {
    return std::nullopt;
  }
}

}  // namespace velc
