#include "compile/late/simplify_stm.h"

#include "compile/convert/norm_alloc.h"
#include "compile/convert/seq_walk.h"
#include "compile/instantiate/exp_rebuild.h"
#include "compile/late/sort_names.h"

namespace velc {

namespace {

// Leaves the walk when the transition turns out never to fire.
struct NeverFires {};

class Simplifier {
 public:
  explicit Simplifier(const SimplifyContext& ctx) : ctx_(ctx), arena_(*ctx.eval.arena) {
    const auto* names = std::get_if<ReadsNames>(&ctx.removed);
    removesNothing_ = names != nullptr && names->names.empty();
  }

  NormStmRef stm(NormStmRef s) {
    return mapSeqTree(
        s, [&](NormStmRef leaf) { return single(leaf); },
        [&](NormStmRef node, const norm::Seq& q, NormStmRef first, NormStmRef second) {
          if (first->is<norm::Null>()) return second;
          if (second->is<norm::Null>()) return first;
          // A statement that comes back unchanged keeps its node.
          if (first == q.first && second == q.second) return node;
          return makeStm(arena_, norm::Seq{first, second});
        });
  }

 private:
  NormExpRef fold(NormExpRef e) { return evalExp(e, ctx_.known, ctx_.eval); }

  // The statements of a hoisted guard, ({ s; g }), are simplified like the
  // action's, so that no assignment to a removed variable is left in them.
  // Guards are the only expressions with statements at this stage, so the
  // other expressions are not walked for them.
  NormExpRef withoutRemovedWrites(NormExpRef e) {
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
      NormExpRef c = evalExp(condition, ctx_.known, ctx_.eval);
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
    if (const auto* n = s->as<norm::Foreach>()) return makeStm(arena_, norm::Foreach{n->variable, stm(n->body)});
    if (const auto* n = s->as<norm::While>()) {
      NormExpRef c = fold(n->condition);
      if (c->is<norm::True>()) {
        ctx_.eval.phase.err() << "cannot compile: loop detected in while statement\n";
        ctx_.eval.phase.stop();
      }
      if (c->is<norm::False>()) return normNull();
      return makeStm(arena_, norm::While{c, stm(n->body)});
    }
    if (const auto* n = s->as<norm::To>()) {
      return namesSorted(n->targets) ? s : makeStm(arena_, norm::To{sortNames(n->targets)});
    }
    if (const auto* n = s->as<norm::If>()) {
      NormExpRef c = fold(n->condition);
      if (c->is<norm::True>()) return stm(n->thenPart);
      if (c->is<norm::False>()) return stm(n->elsePart);
      NormStmRef a = stm(n->thenPart);
      return makeStm(arena_, norm::If{c, a, stm(n->elsePart)});
    }
    return s;
  }

  const SimplifyContext& ctx_;
  Arena& arena_;
  bool removesNothing_ = false;  // spares the search of every target
};

}  // namespace

std::optional<NormStmRef> simplifyStm(NormStmRef action, const SimplifyContext& ctx) {
  try {
    return Simplifier(ctx).stm(action);
  } catch (const NeverFires&) {
    return std::nullopt;
  }
}

}  // namespace velc
