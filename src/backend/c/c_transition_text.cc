/*
 * Writes the C functions that test and fire the transitions of a model. For pre_ the action is
 * followed down to its first guard, whose conjuncts become early returns; for act_ the guards are
 * dropped and the remaining statements run on a copy of the state, which is then stored. Both
 * choose the state prefix that the expression writer puts before state variables, and both declare
 * only the temporaries they name. printTransitionFunctions writes all the pre_ functions before
 * the first act_, and ctx.localNames keeps growing along the way.
 */
#include "backend/c/c_transition_text.h"

#include <algorithm>
#include <utility>

#include "backend/c/c_stm_text.h"
#include "base/internal_failure.h"
#include "compile/late/stm_var_sets.h"

namespace velc {

namespace {

const std::string& partName(const Trans& t, const PhaseContext& phase) {
  if (t.label.parts.size() != 1) reportUnexpectedFailure("emit c", phase);
  return t.label.parts.front();
}

void declare(CExpContext& ctx, const std::string& name, NormTypeRef type) {
  if (type == nullptr) reportUnexpectedFailure("print_Type", ctx.phase);
  print_Type(cName(name), *type, ctx.typeContext());
}

// The comment line and the model's temporaries that the function names,
// shared by pre_ and act_.
void functionHead(CExpContext& ctx, const Trans& t, const ModelTemporaries& tmps, const CNameSet& named) {
  TextOut& os = *ctx.out;
  // displayName, written in place.
  os << "\n  /* " << partName(t, ctx.phase);
  if (!t.label.port.empty()) os << ':' << t.label.port;
  os << " */";
  for (const VarEntry* tmp : tmps.inOrder(named)) {
    os << "\n  ";
    declare(ctx, tmp->name, tmp->type);
    os << ';';
  }
}

// Declares the block temporaries in a scope of their own, writes the body
// inside it, closes it.
template <class Body>
void inBlockScope(CExpContext& ctx, const std::vector<norm::Local>& locals, Body&& body) {
  TextOut& os = *ctx.out;
  if (locals.empty()) {
    body();
    return;
  }
  os << "\n  {";
  for (const norm::Local& local : locals) {
    // Names enter ctx.localNames before the body is written, and nothing takes them out
    // afterwards.
    ctx.localNames.insert(local.name);
    os << "\n    ";
    declare(ctx, local.name, local.type);
    os << "; ";
  }
  body();
  os << "\n  }";
}

// What act_ writes: every statement of the action after its guards, with
// the temporaries of the blocks that hold one of them.
struct ActionRemainder {
  std::vector<norm::Local> locals;
  NormStmList statements;

  // Example: a block around a guard followed by S1; S2 gives one entry, the sequence S1; S2. Only
  // a first part that counts as a guard is entered; at the first sequence that starts with
  // something else, the whole rest is kept as it stands. The loop moves on to the second part
  // instead of recursing, so long sequences cost no stack.
  void collect(NormStmRef s) {
    for (;;) {
      if (const auto* b = s->as<norm::Block>()) {
        // These two sizes tell whether the block added a statement and where its locals belong. A
        // block that held only guards declares nothing. For an outer block with a around an inner
        // one with b, b is inserted first and a then goes in before it, giving a, b: outer
        // declarations precede inner ones.
        std::size_t written = statements.size();
        std::size_t declared = locals.size();
        collect(b->body);
        if (statements.size() > written)
          locals.insert(locals.begin() + static_cast<std::ptrdiff_t>(declared), b->locals.begin(), b->locals.end());
        return;
      }
      if (const auto* q = s->as<norm::Seq>()) {
        if (!isGuardStm(*q->first)) break;
        collect(q->first);
        s = q->second;
        continue;
      }
      if (s->is<norm::On>()) return;
      break;
    }
    statements.push_back(s);
  }
  void clear() {
    locals.clear();
    statements.clear();
  }
};

// printActFunction, with the lists of `remainder` (cleared first) reused
// from one transition to the next.
void writeActFunction(CExpContext& ctx, std::size_t index, const Trans& t, const ModelTemporaries& tmps,
                      ActionRemainder& remainder) {
  if (t.label.comms.empty()) reportUnexpectedFailure("emit c", ctx.phase);
  if (!stmVarSets(*t.action, WriteTest{&ctx.localNames, nullptr, ctx.phase})) return;
  remainder.clear();
  remainder.collect(t.action);
  if (remainder.statements.empty()) return;
  TextOut& os = *ctx.out;
  os << "\n\nkey act_" << index << " (key s) {";
  CNameSet named;
  // A model without temporaries spares the search.
  if (!tmps.names().empty())
    for (NormStmRef s : remainder.statements) collectNames(*s, tmps.names(), named);
  functionHead(ctx, t, tmps, named);
  // The statements work on this copy, so a jump to the error label halfway leaves the stored state
  // s as it was.
  os << "\n  struct value new = *(struct value*)lookup(s);";
  // Not restored afterwards: each pre_ and act_ sets its own prefix before it writes state
  // variables.
  ctx.statePrefix = "new.";
  inBlockScope(ctx, remainder.locals, [&] {
    for (NormStmRef s : remainder.statements) printCStm(ctx, 2, *s);
  });
  os << "\n  return store(&new);\n error: return s;\n}";
}

}  // namespace

ModelTemporaries::ModelTemporaries(const std::vector<VarEntry>& tmps) : tmps_(tmps) {
  for (std::size_t i = 0; i < tmps.size(); ++i) {
    names_.insert(tmps[i].name);
    // emplace keeps the first position when a name occurs twice in the list.
    position_.emplace(tmps[i].name, i);
  }
}

// A name set has no list order, so the positions are sorted to keep the declarations stable: from
// the list t0, t1, t2, the names t2 and t0 give t0, t2. Unknown names are skipped. The pointers
// lead into the model's list and last only as long as it does.
std::vector<const VarEntry*> ModelTemporaries::inOrder(const CNameSet& found) const {
  std::vector<std::size_t> positions;
  positions.reserve(found.size());
  for (const std::string& name : found)
    if (auto it = position_.find(name); it != position_.end()) positions.push_back(it->second);
  std::sort(positions.begin(), positions.end());
  std::vector<const VarEntry*> out;
  out.reserve(positions.size());
  for (std::size_t p : positions) out.push_back(&tmps_[p]);
  return out;
}

std::string displayName(const Trans& t, const PhaseContext& phase) {
  std::string name = partName(t, phase);
  if (!t.label.port.empty()) name += ":" + t.label.port;
  return name;
}

void printPreFunction(CExpContext& ctx, std::size_t index, const Trans& t, const ModelTemporaries& tmps) {
  std::vector<norm::Local> locals;
  NormStmRef s = t.action;
  const NormExp* guard = nullptr;
  // Goes through blocks and first parts only; when it meets another statement before a guard, no
  // pre_ is written for this transition.
  while (guard == nullptr) {
    if (const auto* b = s->as<norm::Block>()) {
      locals.insert(locals.end(), b->locals.begin(), b->locals.end());
      s = b->body;
    } else if (const auto* q = s->as<norm::Seq>()) {
      s = q->first;
    } else if (const auto* on = s->as<norm::On>()) {
      guard = on->condition;
    } else {
      return;
    }
  }
  TextOut& os = *ctx.out;
  os << "\n\nbool pre_" << index << " (key s) {";
  CNameSet named;
  if (!tmps.names().empty()) collectNames(*guard, tmps.names(), named);
  functionHead(ctx, t, tmps, named);
  CNameSet blockNames;
  // The guard's block locals reach ctx.localNames only in inBlockScope, after the write test
  // below, so they are handed to that test as a set of their own.
  for (const norm::Local& local : locals) blockNames.insert(local.name);
  if (expWritesState(*guard, WriteTest{&ctx.localNames, &blockNames, ctx.phase})) {
    // A guard that writes state gets a private copy, dropped on return, so testing a transition
    // does not change the stored state. Otherwise the pointer below spares the copy.
    os << "\n  struct value new = *(struct value *)(lookup(s));";
    ctx.statePrefix = "new.";
  } else {
    os << "\n  struct value *v = lookup(s);";
    ctx.statePrefix = "v->";
  }
  inBlockScope(ctx, locals, [&] { printGuards(ctx, *guard); });
  os << "\n  return 1;\n error: return 0;\n}";
}

void printActFunction(CExpContext& ctx, std::size_t index, const Trans& t, const ModelTemporaries& tmps) {
  ActionRemainder remainder;
  writeActFunction(ctx, index, t, tmps, remainder);
}

void printTagsLine(std::ostream& tagsOut, const Trans& t, const PhaseContext& phase) {
  if (t.label.comms.empty()) reportUnexpectedFailure("emit c", phase);
  // Entry 0 is skipped, so at least two are needed for a line: entries k, a, b under the part name
  // p give "p -> a b".
  if (t.label.comms.size() < 2) return;
  tagsOut << partName(t, phase) << " ->";
  for (std::size_t i = 1; i < t.label.comms.size(); ++i) tagsOut << ' ' << t.label.comms[i];
  tagsOut << '\n';
}

void printTransitionFunctions(CExpContext& ctx, const norm::ProcessDef& model, std::ostream* tagsOut) {
  ModelTemporaries tmps(model.tmps);
  for (std::size_t i = 0; i < model.transitions.size(); ++i) printPreFunction(ctx, i, model.transitions[i], tmps);
  ActionRemainder remainder;
  for (std::size_t i = 0; i < model.transitions.size(); ++i) {
    const Trans& t = model.transitions[i];
    if (tagsOut != nullptr) printTagsLine(*tagsOut, t, ctx.phase);
    writeActFunction(ctx, i, t, tmps, remainder);
  }
}

void printIndependence(TextOut& out) {
  out << "\n\n/* -- independance relation for transitions, for partial order modes and reset in timed modes -- */"
         "\n/* indices refer to transtable; specifies independance for ALL transitions */"
         "\nbool independant (int t1, int t2) {"
         "\n    /* always true */"
         "\n    return 1;"
         "\n}";
}

}  // namespace velc
