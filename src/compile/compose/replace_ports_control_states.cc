// The control-state variables that state probes on ports read.
#include <unordered_set>

#include "compile/compose/replace_ports.h"
#include "compile/convert/flat_names.h"
#include "compile/convert/norm_alloc.h"

namespace velc {

namespace {

// The control-state variables that the observables test, in the order of
// their first test.
std::vector<std::string> probedVariables(const std::vector<LocalPortEntry>& ports, const ControlStates& states) {
  // The stack replaces recursion and yields the tests in reading order. Ports are pushed in
  // reverse and a right operand before its left one, so with ports "a and b" then "c" the states
  // are popped as a, b, c.
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  std::vector<NormObsRef> pending;
  for (auto it = ports.rbegin(); it != ports.rend(); ++it)
    if (it->observable != nullptr) pending.push_back(it->observable);
  while (!pending.empty()) {
    const NormObservable& o = *pending.back();
    pending.pop_back();
    // A name the table does not know adds nothing here; probeCond refuses the compilation when it
    // meets it. The set gives a variable once even when several states of one process are tested.
    if (const auto* s = o.as<norm::ObsState>()) {
      if (const ControlState* c = states.find(s->state); c && seen.insert(c->variable).second)
        out.push_back(c->variable);
    } else if (const auto* n = o.as<norm::ObsNot>()) {
      pending.push_back(n->operand);
    } else if (const auto* e = o.as<norm::ObsEnter>()) {
      pending.push_back(e->operand);
    } else if (const auto* l = o.as<norm::ObsLeave>()) {
      pending.push_back(l->operand);
    } else if (const auto* a = o.as<norm::ObsAnd>()) {
      pending.push_back(a->right);
      pending.push_back(a->left);
    } else if (const auto* b = o.as<norm::ObsOr>()) {
      pending.push_back(b->right);
      pending.push_back(b->left);
    } else if (const auto* c = o.as<norm::ObsImplies>()) {
      pending.push_back(c->right);
      pending.push_back(c->left);
    }
  }
  return out;
}

// Holds references, so the table, the set of added variables and the arena must outlive it. A
// variable outside the set gets no assignment from this class.
class StateAssigner {
 public:
  StateAssigner(const ControlStates& states, const std::unordered_set<std::string>& added, Arena& arena)
      : states_(states), added_(added), arena_(arena) {}

  // The index of the first target whose process gets `variable`.
  std::int32_t initialIndex(const NormStm& init, const std::string& variable) const {
    // An init that is not a To, or that has no target in the variable's process, falls back to
    // index 0.
    if (const auto* to = init.as<norm::To>())
      for (const std::string& t : to->targets)
        if (const ControlState* c = states_.find(t); c && c->variable == variable) return c->index;
    return 0;
  }

  // The assignments of the target states' indices put just before the To
  // that ends the action's sequence.
  NormStmRef assignBeforeTo(NormStmRef action) const {
    // The walk follows second operands down to the last statement and remembers the first
    // operands, so that the sequence can be rebuilt around the new assignments.
    std::vector<NormStmRef> firsts;
    NormStmRef last = action;
    while (const auto* q = last->as<norm::Seq>()) {
      firsts.push_back(q->first);
      last = q->second;
    }
    const auto* to = last->as<norm::To>();
    if (to == nullptr) return action;
    NormStmRef tail = last;
    // Each assignment is put in front of the tail, so the reverse walk leaves them in target
    // order: targets a1, b2 give a := 1; b := 2; To. In Assign the value comes first and the
    // variable second.
    for (auto it = to->targets.rbegin(); it != to->targets.rend(); ++it) {
      const ControlState* c = states_.find(*it);
      if (c == nullptr || !added_.count(c->variable)) continue;
      NormStmRef assign = makeStm(arena_, norm::Assign{makeExp(arena_, norm::IntConst{c->index, normNat()}),
                                                       makeExp(arena_, norm::Var{c->variable, normNat()})});
      tail = makeStm(arena_, norm::Seq{assign, tail});
    }
    // An unchanged tail means no target belongs to an added variable, and the original node is
    // kept without rebuilding.
    if (tail == last) return action;
    for (auto it = firsts.rbegin(); it != firsts.rend(); ++it) tail = makeStm(arena_, norm::Seq{*it, tail});
    return tail;
  }

 private:
  const ControlStates& states_;
  const std::unordered_set<std::string>& added_;
  Arena& arena_;
};

}  // namespace

ControlStates ControlStates::of(const NormDeclList& declarations) {
  ControlStates out;
  for (NormDeclRef d : declarations)
    if (const auto* p = d->as<norm::ProcessDef>()) out.add(*p);
  return out;
}

// The states of one process share one variable and differ by position: for the list idle, busy the
// index of busy is 1. A name already in the map is not overwritten.
void ControlStates::add(const norm::ProcessDef& process) {
  const std::string variable = controlStateVariable(process.name);
  for (std::size_t i = 0; i < process.states.size(); ++i)
    states_.try_emplace(process.states[i], ControlState{variable, static_cast<std::int32_t>(i)});
}

// Null for an unknown name. The pointer leads into the map and stays valid when later additions
// rehash it.
const ControlState* ControlStates::find(std::string_view state) const {
  auto it = states_.find(state);
  return it == states_.end() ? nullptr : &it->second;
}

norm::ProcessDef withProbedControlStates(norm::ProcessDef process, const ControlStates& states, Arena& arena) {
  // Temporaries count as declared too: a control-state variable found in either list is neither
  // declared again nor assigned again.
  std::unordered_set<std::string> declared;
  for (const VarEntry& v : process.tmps) declared.insert(v.name);
  for (const VarEntry& v : process.vars) declared.insert(v.name);
  std::vector<std::string> missing;
  for (std::string& v : probedVariables(process.portDecls, states))
    if (!declared.count(v)) missing.push_back(std::move(v));
  if (missing.empty()) return process;

  // The set serves the lookups of the assigner, while the vector keeps the order of first test,
  // which becomes the order of the new declarations.
  const std::unordered_set<std::string> added(missing.begin(), missing.end());
  StateAssigner assigner(states, added, arena);
  for (const std::string& v : missing) {
    std::int32_t start = process.init != nullptr ? assigner.initialIndex(*process.init, v) : 0;
    process.vars.push_back(VarEntry{makeExp(arena, norm::IntConst{start, normNat()}), normNat(), v});
  }
  // The init statement is not rewritten, since the declaration already holds the starting index.
  for (Trans& t : process.transitions) t.action = assigner.assignBeforeTo(t.action);
  return process;
}

}  // namespace velc
