#include "compile/instantiate/static_eval_init.h"

#include <unordered_map>

#include "base/internal_failure.h"
#include "compile/convert/norm_alloc.h"
#include "compile/convert/seq_walk.h"

namespace velc {

namespace {

// The signal of a value that does not fold where one must. Reaching a
// "to" ends the run too: every step answers whether it did, so that what
// follows is not run.
struct NotComputable {};

// Reads through both stores, tmps first.
class InitStores : public ValueLookup {
 public:
  InitStores(ValueStore& tmps, ValueStore& vars) : tmps_(tmps), vars_(vars) {}

  NormExpRef find(std::string_view name) const override {
    if (NormExpRef v = tmps_.find(name)) return v;
    return vars_.find(name);
  }
  bool replace(std::string_view name, NormExpRef value) {
    return tmps_.replace(name, value) || vars_.replace(name, value);
  }

 private:
  ValueStore& tmps_;
  ValueStore& vars_;
};

class InitRunner {
 public:
  InitRunner(ValueStore& tmps, ValueStore& vars, const EvalContext& ctx)
      : stores_(tmps, vars), ctx_(ctx), arena_(*ctx.arena) {
    ctx_.variablesMustBeKnown = true;
  }

  // Whether a "to" was reached.
  bool run(NormStmRef s) {
    return anySeqLeaf(s, [this](NormStmRef leaf) { return one(leaf); });
  }

  std::vector<std::string> targets;

 private:
  NormExpRef fold(NormExpRef e) { return evalExp(e, stores_, ctx_); }

  bool decided(NormExpRef condition) {
    NormExpRef c = fold(condition);
    if (c->is<norm::True>()) return true;
    if (c->is<norm::False>()) return false;
    throw NotComputable{};
  }

  bool one(NormStmRef s) {
    if (s->is<norm::Null>()) return false;
    if (const auto* n = s->as<norm::If>()) return run(decided(n->condition) ? n->thenPart : n->elsePart);
    if (const auto* n = s->as<norm::While>()) {
      while (decided(n->condition))
        if (run(n->body)) return true;
      return false;
    }
    if (const auto* n = s->as<norm::Foreach>()) {
      const auto* v = n->variable->as<norm::Var>();
      const auto* range = v ? v->type->as<norm::Interval>() : nullptr;
      if (!range) throw EvalAbandoned{"foreach over a variable without an interval type"};
      for (std::int64_t i = range->lo; i <= range->hi; ++i) {
        store(*v, makeExp(arena_, norm::IntConst{static_cast<std::int32_t>(i), v->type}));
        if (run(n->body)) return true;
      }
      return false;
    }
    if (const auto* n = s->as<norm::Assign>()) {
      // A value that does not fold (a call) is kept as it folds, like a
      // declared variable's initial value.
      assignValue(n->target, fold(n->value));
      return false;
    }
    if (const auto* n = s->as<norm::To>()) {
      targets = n->targets;
      return true;
    }
    if (s->is<norm::On>()) reportUnexpectedFailure("unexpected guard statement in init statement", ctx_.phase);
    reportUnexpectedFailure("unexpected statement in init statement", ctx_.phase);
  }

  void store(const norm::Var& v, NormExpRef value) {
    if (!stores_.replace(v.name, value)) reportUnexpectedFailure("unfoldProgram4", ctx_.phase);
  }

  // Replaces the part of a stored value that the target path denotes.
  // An array or record made by this run and held by one place only is
  // changed in place, so that a loop filling an array stays linear; the
  // value assigned may be held elsewhere too, so it is first released.
  void assignValue(NormExpRef target, NormExpRef value) {
    release(value);
    assign(target, value);
  }

  void assign(NormExpRef target, NormExpRef value) {
    if (const auto* v = target->as<norm::Var>()) return store(*v, value);
    if (const auto* n = target->as<norm::Index>()) {
      const auto* i = fold(n->index)->as<norm::IntConst>();
      if (!i) throw NotComputable{};
      NormExpRef current = fold(n->array);
      const auto* array = current->as<norm::ArrayLit>();
      if (!array) throw NotComputable{};
      if (i->value < 0 || static_cast<std::size_t>(i->value) >= array->elements.size())
        throw EvalAbandoned{"index outside an array literal"};
      const auto at = static_cast<std::size_t>(i->value);
      if (NormExp* mine = owned(current)) {
        std::get<norm::ArrayLit>(mine->node).elements[at] = value;
        return;
      }
      NormExpList elements = array->elements;
      elements[at] = value;
      return assign(n->array, own(norm::ArrayLit{std::move(elements), array->type}));
    }
    if (const auto* n = target->as<norm::Field>()) {
      NormExpRef current = fold(n->record);
      const auto* record = current->as<norm::RecordLit>();
      if (!record) throw NotComputable{};
      if (NormExp* mine = owned(current)) {
        for (norm::FieldValue& f : std::get<norm::RecordLit>(mine->node).fields)
          if (f.name == n->field) f.value = value;
        return;
      }
      std::vector<norm::FieldValue> fields = record->fields;
      for (norm::FieldValue& f : fields)
        if (f.name == n->field) f.value = value;
      return assign(n->record, own(norm::RecordLit{std::move(fields), record->type}));
    }
    throw EvalAbandoned{"assignment to a target that is no path"};
  }

  template <class T>
  NormExpRef own(T node) {
    NormExp* made = arena_.make<NormExp>(NormExp{std::move(node)});
    owned_.emplace(made, made);
    return made;
  }

  NormExp* owned(NormExpRef e) {
    auto it = owned_.find(e);
    return it == owned_.end() ? nullptr : it->second;
  }

  // The aggregates inside a value about to be held by one more place can
  // no longer be changed in place.
  void release(NormExpRef e) {
    if (owned_.empty()) return;
    std::vector<NormExpRef> pending{e};
    while (!pending.empty()) {
      NormExpRef x = pending.back();
      pending.pop_back();
      owned_.erase(x);
      if (const auto* a = x->as<norm::ArrayLit>()) pending.insert(pending.end(), a->elements.begin(), a->elements.end());
      else if (const auto* q = x->as<norm::QueueLit>()) pending.insert(pending.end(), q->elements.begin(), q->elements.end());
      else if (const auto* r = x->as<norm::RecordLit>())
        for (const norm::FieldValue& f : r->fields) pending.push_back(f.value);
      else if (const auto* c = x->as<norm::Construct>()) pending.push_back(c->argument);
    }
  }

  std::unordered_map<NormExpRef, NormExp*> owned_;
  InitStores stores_;
  EvalContext ctx_;
  Arena& arena_;
};

}  // namespace

std::vector<std::string> evalInitStatement(NormStmRef init, ValueStore& tmps, ValueStore& vars,
                                           const EvalContext& ctx) {
  InitRunner runner(tmps, vars, ctx);
  const PhaseContext& phase = ctx.phase;
  try {
    runner.run(init);
  } catch (const NotComputable&) {
    phase.err() << "cannot compile: cannot statically evaluate init statement, functions cannot be called statically\n";
    phase.stop();
  } catch (const MissingInitialisation&) {
    phase.err() << "cannot compile: cannot evaluate init statement, missing initialization ?\n";
    phase.stop();
  } catch (const Bye&) {
    throw;
  } catch (...) {
    reportUnexpectedFailure("evalInitStatement.evalInit", phase);
  }
  return std::move(runner.targets);
}

}  // namespace velc
