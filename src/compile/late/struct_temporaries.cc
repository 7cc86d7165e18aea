/*
 * Walks statement trees and rewrites them so that structured values are built in numbered locals
 * before they are used. `statement` handles statements, `expression` handles nested expressions,
 * and `value` handles the top of an assignment's right side, where most constructions may stay in
 * place. A subtree with nothing to change comes back as the same pointer, and parents compare
 * pointers to decide whether they must be rebuilt. New locals collect in the scope vector passed
 * down the calls until `scoped` turns it into a Block, or until the caller of `normStructuresStm`
 * declares them.
 */
#include "compile/late/struct_temporaries.h"

#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "base/internal_failure.h"
#include "compile/convert/seq_walk.h"

namespace velc {

namespace {

// Compared with the low four bits of a Unary code only, because the bits above can carry an
// assertion's number.
constexpr std::int32_t kDequeue = 6;

struct Rewriter {
  Arena& arena;
  TemporaryNaming& naming;
  const PhaseContext& phase;
  // Passed to reportUnexpectedFailure when the temporary numbers run out.
  const char* failureName;
  // The sequence walk's stack, one buffer for every statement.
  SeqTreeStack seqStack = {};

  template <class T>
  NormExpRef exp(T node) {
    return arena.make<NormExp>(NormExp{std::move(node)});
  }
  template <class T>
  NormStmRef stm(T node) {
    return arena.make<NormStm>(NormStm{std::move(node)});
  }

  // A fresh temporary of the type, declared in the scope.
  NormExpRef temporary(char letter, NormTypeRef type, TemporaryScope& scope) {
    // Tested before the increment, since adding one to 2147483647 would be signed overflow.
    if (naming.counter == std::numeric_limits<std::int32_t>::max())
      reportUnexpectedFailure(failureName, phase);
    // All letters share one counter, so with the counter at 3 a queue temporary is "q3" and a
    // record temporary made next is "r4".
    std::string name = letter + std::to_string(naming.counter);
    ++naming.counter;
    // The scope must take its copy of the name first, because the next line moves the string away.
    scope.push_back(norm::Local{name, type});
    return exp(norm::Var{std::move(name), type});
  }
  // ({ t := value; result })
  NormExpRef let(NormExpRef value, NormExpRef t, NormExpRef result) {
    // `t` is a shared node: callers may pass the same pointer as target and as result.
    return exp(norm::LetExp{stm(norm::Assign{value, t}), result});
  }

  // A statement with a scope of its own, declared around it when needed.
  NormStmRef scoped(NormStmRef s) {
    TemporaryScope own;
    NormStmRef out = statement(s, own);
    // Without temporaries the statement comes back unwrapped, which lets `sequence` see an
    // unchanged leaf by its pointer.
    return own.empty() ? out : stm(norm::Block{std::move(own), out});
  }

  NormStmRef statement(NormStmRef s, TemporaryScope& scope) {
    // A Seq leaves the given scope untouched, as each leaf declares its own temporaries. Any other
    // statement adds to the given scope, so a single assignment in an If branch has its
    // temporaries declared around the whole If.
    if (s->is<norm::Seq>()) return sequence(s);
    return std::visit([&](const auto& n) { return rewriteStm(s, n, scope); }, s->node);
  }

  // Every member of the spine gets its own scope; the Seq nodes between
  // them never make temporaries of their own.
  NormStmRef sequence(NormStmRef s) {
    // A leaf may itself contain a Seq, for example in a loop body, so this call can start again on
    // the same `seqStack` while an outer walk is still running.
    return mapSeqTree(
        s, seqStack, [&](NormStmRef leaf) { return scoped(leaf); },
        [&](NormStmRef node, const norm::Seq& q, NormStmRef a, NormStmRef b) {
          return a == q.first && b == q.second ? node : stm(norm::Seq{a, b});
        });
  }

  // Picks the branch for the node kind at compile time; a statement kind not named here is
  // returned as it stands, without a look inside.
  template <class T>
  NormStmRef rewriteStm(NormStmRef self, const T& n, TemporaryScope& scope) {
    if constexpr (std::is_same_v<T, norm::If>) {
      // The parts are rewritten one after another in separate statements because each may draw
      // numbers from the counter; this order fixes the names.
      NormExpRef c = expression(n.condition, scope);
      NormStmRef a = statement(n.thenPart, scope);
      NormStmRef b = statement(n.elsePart, scope);
      if (c == n.condition && a == n.thenPart && b == n.elsePart) return self;
      return stm(norm::If{c, a, b});
    } else if constexpr (std::is_same_v<T, norm::While>) {
      // Assignments made for the condition stay inside it as a LetExp, so they run again at each
      // test. Placed ahead of the loop they would run only once.
      NormExpRef c = expression(n.condition, scope);
      NormStmRef b = statement(n.body, scope);
      return c == n.condition && b == n.body ? self : stm(norm::While{c, b});
    } else if constexpr (std::is_same_v<T, norm::Foreach>) {
      NormExpRef v = expression(n.variable, scope);
      NormStmRef b = statement(n.body, scope);
      return v == n.variable && b == n.body ? self : stm(norm::Foreach{v, b});
    } else if constexpr (std::is_same_v<T, norm::On>) {
      NormExpRef c = expression(n.condition, scope);
      return c == n.condition ? self : stm(norm::On{c});
    } else if constexpr (std::is_same_v<T, norm::Return>) {
      NormExpRef v = expression(n.value, scope);
      return v == n.value ? self : stm(norm::Return{v});
    } else if constexpr (std::is_same_v<T, norm::Assign>) {
      // The target comes before the value, so its temporaries get the lower numbers.
      NormExpRef t = expression(n.target, scope);
      // A literal goes straight to `literalParts`, even a queue literal whose type is not a Queue;
      // `value` would return that one untouched.
      NormExpRef v = isLiteral(*n.value) ? literalParts(n.value, scope) : value(n.value, scope);
      return t == n.target && v == n.value ? self : stm(norm::Assign{v, t});
    } else {
      return self;
    }
  }

  static bool isLiteral(const NormExp& e) {
    return e.is<norm::RecordLit>() || e.is<norm::ArrayLit>() || e.is<norm::QueueLit>();
  }
  // A null type counts as no queue, so callers need no test of their own.
  static bool hasQueueType(NormTypeRef t) { return t != nullptr && t->is<norm::Queue>(); }

  // A literal kept whole, its parts in expression position.
  NormExpRef literalParts(NormExpRef e, TemporaryScope& scope) {
    if (const auto* r = e->as<norm::RecordLit>()) {
      // Nodes are reached through const pointers, so the edits go into a copy, which is dropped if
      // no field changed.
      norm::RecordLit out = *r;
      bool changed = false;
      for (norm::FieldValue& f : out.fields) {
        NormExpRef v = expression(f.value, scope);
        // `expression` has already run on the line above, so the short circuit skips only the
        // comparison and never a rewrite.
        changed = changed || v != f.value;
        f.value = v;
      }
      return changed ? exp(std::move(out)) : e;
    }
    if (const auto* a = e->as<norm::ArrayLit>()) {
      norm::ArrayLit out = *a;
      return list(out.elements, scope) ? exp(std::move(out)) : e;
    }
    // The last case is dereferenced without a test: `e` must be a record, array or queue literal,
    // which the callers ensure.
    norm::QueueLit out = *e->as<norm::QueueLit>();
    return list(out.elements, scope) ? exp(std::move(out)) : e;
  }

  // Overwrites the items in place and tells whether any pointer changed, so it must be given a
  // copied list and not that of a shared node.
  bool list(NormExpList& items, TemporaryScope& scope) {
    bool changed = false;
    for (NormExpRef& x : items) {
      NormExpRef n = expression(x, scope);
      changed = changed || n != x;
      x = n;
    }
    return changed;
  }

  // An expression at the top of an assignment's value.
  NormExpRef value(NormExpRef e, TemporaryScope& scope) {
    if (e->is<norm::RecordLit>() || e->is<norm::ArrayLit>()) return literalParts(e, scope);
    if (const auto* q = e->as<norm::QueueLit>()) return hasQueueType(q->type) ? literalParts(e, scope) : e;
    // A constant union value may stay here, but a Construct falls through to `expression` and gets
    // a temporary: `x := C(1)` becomes `x := ({ c0 := C(1); c0 })`.
    if (e->is<norm::UnionConst>()) return e;
    if (const auto* b = e->as<norm::QueueBinary>(); b != nullptr && hasQueueType(b->type))
      return queueBinary(*b, scope, false);
    if (const auto* u = e->as<norm::Unary>(); u != nullptr && (u->code & 15) == kDequeue)
      return dequeue(*u, scope, false);
    return expression(e, scope);
  }

  // The queue operand as a variable: itself, or a temporary q assigned
  // first (`prefix` collects the assignments to run before).
  NormExpRef operandVar(NormExpRef x, char letter, NormTypeRef type, TemporaryScope& scope,
                        NormStmList& prefix) {
    if (x->is<norm::Var>()) return x;
    NormExpRef t = temporary(letter, type, scope);
    // Going through `value` spares a nested queue operation a second temporary. From counter 0, `x
    // := enqueue(enqueue(s, 1), 2)` gives q0 := ({ e1 := 1; enqueue(s, e1) }), then e2 := 2, then
    // enqueue(q0, e2) as the value of x.
    prefix.push_back(stm(norm::Assign{value(x, scope), t}));
    return t;
  }
  // The assignments of `prefix`, then `result`.
  NormExpRef after(const NormStmList& prefix, NormExpRef result) {
    // Wrapping from the back leaves the first assignment outermost, so it runs first: prefix A, B
    // with result r becomes ({ A; ({ B; r }) }). Later assignments may read temporaries set by
    // earlier ones.
    for (auto it = prefix.rbegin(); it != prefix.rend(); ++it) result = exp(norm::LetExp{*it, result});
    return result;
  }

  // The C queue operations work in place on variables; in expression
  // position the result goes to a temporary q as well.
  NormExpRef queueBinary(const norm::QueueBinary& b, TemporaryScope& scope, bool inExpression) {
    NormStmList prefix;
    NormExpRef x = operandVar(b.first, 'q', b.type, scope, prefix);
    // Needs `b.type` to be a Queue, since `as` would otherwise give null; both callers test
    // `hasQueueType` first.
    NormExpRef y = operandVar(b.second, 'e', b.type->as<norm::Queue>()->element, scope, prefix);
    NormExpRef op = exp(norm::QueueBinary{b.code, b.type, x, y});
    if (!inExpression) return after(prefix, op);
    // Made after the operands' temporaries, so it has the highest number: from counter 0,
    // `f(enqueue(s, 1))` sets e0 := 1, then q1 := enqueue(s, e0), and passes q1.
    NormExpRef q = temporary('q', b.type, scope);
    prefix.push_back(stm(norm::Assign{op, q}));
    return after(prefix, q);
  }
  NormExpRef dequeue(const norm::Unary& u, TemporaryScope& scope, bool inExpression) {
    // A Unary without a type borrows its operand's type for the temporaries, while the rebuilt
    // node keeps `u.type` as it was.
    NormTypeRef type = u.type != nullptr ? u.type : carriedType(*u.operand);
    NormStmList prefix;
    NormExpRef x = operandVar(u.operand, 'q', type, scope, prefix);
    NormExpRef op = exp(norm::Unary{u.code, u.type, x});
    if (!inExpression) return after(prefix, op);
    NormExpRef q = temporary('q', type, scope);
    prefix.push_back(stm(norm::Assign{op, q}));
    return after(prefix, q);
  }

  // An expression inside another expression, a condition, an argument or
  // an assignment target. A construction's temporary takes its number
  // before the construction's parts are rewritten.
  NormExpRef expression(NormExpRef e, TemporaryScope& scope) {
    return std::visit([&](const auto& n) { return rewriteExp(e, n, scope); }, e->node);
  }

  // `self` is the node that holds `n`; it is passed along so that an unchanged expression can be
  // returned without a new allocation.
  template <class T>
  NormExpRef rewriteExp(NormExpRef self, const T& n, TemporaryScope& scope) {
    if constexpr (std::is_same_v<T, norm::RecordLit> || std::is_same_v<T, norm::ArrayLit>) {
      // From counter 0, a record within a record used as an argument gives r0 for the outer and r1
      // for the inner one, and r1 is assigned while the value of r0 is being built.
      NormExpRef t = temporary(std::is_same_v<T, norm::RecordLit> ? 'r' : 'a', n.type, scope);
      return let(literalParts(self, scope), t, t);
    } else if constexpr (std::is_same_v<T, norm::QueueLit>) {
      if (!hasQueueType(n.type)) return self;
      NormExpRef t = temporary('q', n.type, scope);
      return let(literalParts(self, scope), t, t);
    } else if constexpr (std::is_same_v<T, norm::Construct>) {
      NormExpRef t = temporary('c', n.type, scope);
      NormExpRef a = expression(n.argument, scope);
      NormExpRef built = a == n.argument ? self : exp(norm::Construct{n.constructor, a, n.type});
      return let(built, t, t);
    } else if constexpr (std::is_same_v<T, norm::UnionConst>) {
      NormExpRef t = temporary('c', n.type, scope);
      return let(self, t, t);
    } else if constexpr (std::is_same_v<T, norm::QueueBinary>) {
      return hasQueueType(n.type) ? queueBinary(n, scope, true) : self;
    } else if constexpr (std::is_same_v<T, norm::Unary>) {
      if ((n.code & 15) == kDequeue) return dequeue(n, scope, true);
      NormExpRef o = expression(n.operand, scope);
      return o == n.operand ? self : exp(norm::Unary{n.code, n.type, o});
    } else if constexpr (std::is_same_v<T, norm::LetExp>) {
      // The inner statement declares its temporaries in a Block of its own, but those of the
      // result go to the enclosing scope, as the result stands outside that Block.
      NormStmRef s = scoped(n.statement);
      NormExpRef r = expression(n.result, scope);
      return s == n.statement && r == n.result ? self : exp(norm::LetExp{s, r});
    } else if constexpr (std::is_same_v<T, norm::Binary>) {
      NormExpRef l = expression(n.left, scope);
      NormExpRef r = expression(n.right, scope);
      return l == n.left && r == n.right ? self : exp(norm::Binary{n.code, n.type, l, r});
    } else if constexpr (std::is_same_v<T, norm::Field>) {
      NormExpRef r = expression(n.record, scope);
      return r == n.record ? self : exp(norm::Field{r, n.field, n.type});
    } else if constexpr (std::is_same_v<T, norm::Index>) {
      NormExpRef a = expression(n.array, scope);
      NormExpRef i = expression(n.index, scope);
      return a == n.array && i == n.index ? self : exp(norm::Index{a, i, n.type});
    } else if constexpr (std::is_same_v<T, norm::Cond>) {
      NormExpRef c = expression(n.condition, scope);
      // Each branch keeps its assignments within itself, so only those of the chosen branch run.
      NormExpRef a = expression(n.ifTrue, scope);
      NormExpRef b = expression(n.ifFalse, scope);
      if (c == n.condition && a == n.ifTrue && b == n.ifFalse) return self;
      return exp(norm::Cond{c, a, b});
    } else if constexpr (std::is_same_v<T, norm::Matches> || std::is_same_v<T, norm::Destr>) {
      // Both kinds hold the constructor and then the value, so one brace list builds either.
      NormExpRef v = expression(n.value, scope);
      return v == n.value ? self : exp(T{n.constructor, v});
    } else if constexpr (std::is_same_v<T, norm::Call> || std::is_same_v<T, norm::ExternCall>) {
      T out = n;
      return list(out.args, scope) ? exp(std::move(out)) : self;
    } else {
      // Constants, variables, Ref and Wildcard end here; the targets of a Wildcard are not
      // visited.
      return self;
    }
  }
};

NormDeclRef rewriteProcess(Rewriter& rw, norm::ProcessDef p, bool optimize) {
  norm::ProcessDef out = std::move(p);
  if (!optimize) {
    // The order is consts, tmps, vars: with consts a, tmps b and vars c the new list is a, b, c.
    std::vector<VarEntry> vars = out.consts;
    vars.insert(vars.end(), out.tmps.begin(), out.tmps.end());
    vars.insert(vars.end(), out.vars.begin(), out.vars.end());
    out.vars = std::move(vars);
    out.consts.clear();
    out.tmps.clear();
  }
  for (Trans& t : out.transitions) {
    // Names may repeat between transitions because each action declares its own temporaries. After
    // the process the counter stays where the last transition left it.
    rw.naming.counter = 0;
    t.action = rw.scoped(t.action);
  }
  return rw.arena.make<NormDecl>(NormDecl{std::move(out)});
}

NormDeclRef rewriteFunction(Rewriter& rw, const norm::FunctionDef& f) {
  norm::FunctionDef out = f;
  NormStmRef body = f.body;
  // Going backwards puts the first local's assignment outermost: locals a, b with body S become a
  // := .., then b := .., then S. This is done before `scoped`, so the initial values are rewritten
  // too. The list of locals itself stays in the definition.
  for (auto it = f.locals.rbegin(); it != f.locals.rend(); ++it) {
    NormExpRef local = rw.exp(norm::Var{it->name, it->type});
    body = rw.stm(norm::Seq{rw.stm(norm::Assign{it->value, local}), body});
  }
  out.body = rw.scoped(body);
  return rw.arena.make<NormDecl>(NormDecl{std::move(out)});
}

}  // namespace

NormDeclRef normStructures(Arena& arena, NormDeclRef decl, const PhaseContext& phase,
                           TemporaryNaming& naming, bool optimize) {
  if (const auto* p = decl->as<norm::ProcessDef>()) {
    Rewriter rw{arena, naming, phase, "normStructures process"};
    try {
      return rewriteProcess(rw, *p, optimize);
    } catch (const Bye&) {
      // Bye must reach the caller unchanged, so it is caught ahead of the handler that reports
      // every other exception as an internal failure.
      throw;
    } catch (...) {
      reportUnexpectedFailure("normStructures process", phase);
    }
  }
  if (const auto* f = decl->as<norm::FunctionDef>()) {
    Rewriter rw{arena, naming, phase, "normStructures"};
    // No handler surrounds this call, so an exception from a function's rewrite goes to the caller
    // as it is.
    return rewriteFunction(rw, *f);
  }
  return decl;
}

NormDeclRef normStructures(Arena& arena, norm::ProcessDef process, const PhaseContext& phase,
                           TemporaryNaming& naming, bool optimize) {
  Rewriter rw{arena, naming, phase, "normStructures process"};
  try {
    return rewriteProcess(rw, std::move(process), optimize);
  } catch (const Bye&) {
    throw;
  } catch (...) {
    reportUnexpectedFailure("normStructures process", phase);
  }
}

NormStmRef normStructuresStm(Arena& arena, NormStmRef stm, TemporaryNaming& naming,
                             TemporaryScope& scope, const PhaseContext& phase) {
  Rewriter rw{arena, naming, phase, "normStructures"};
  // Calls `statement` and not `scoped`, so no Block is added for `scope`. If `stm` is a Seq, its
  // leaves declare their own temporaries and `scope` stays as it was. The counter goes on from its
  // present value.
  return rw.statement(stm, scope);
}

}  // namespace velc
