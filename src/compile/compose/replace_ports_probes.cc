// The conditions of observables used as ports.
#include <limits>

#include "base/internal_failure.h"
#include "compile/compose/composition_refusal.h"
#include "compile/compose/replace_ports.h"
#include "compile/convert/norm_alloc.h"
#include "compile/instantiate/substitution.h"

namespace velc {

namespace {

// Operator codes for the first field of norm::Unary and norm::Binary.
constexpr std::int32_t kNot = 2;
constexpr std::int32_t kEq = 6;
constexpr std::int32_t kOr = 11;
constexpr std::int32_t kAnd = 12;

NormExpRef notExp(NormExpRef e, ProbeContext& cx) { return makeExp(*cx.arena, norm::Unary{kNot, normBool(), e}); }
NormExpRef andExp(NormExpRef a, NormExpRef b, ProbeContext& cx) {
  return makeExp(*cx.arena, norm::Binary{kAnd, normBool(), a, b});
}
NormExpRef orExp(NormExpRef a, NormExpRef b, ProbeContext& cx) {
  return makeExp(*cx.arena, norm::Binary{kOr, normBool(), a, b});
}

// The copy of a value observable's condition saved before the transition;
// made the first time the root and the condition are met.
NormExpRef savedCopy(const norm::ObsValue& v, ProbeContext& cx) {
  // The search compares the root and the structure of the condition, not the node's address, so
  // equal conditions built separately share one copy. Entries that were in the list before this
  // phase can match as well.
  for (const InstrumentationEntry& e : *cx.savedCopies)
    if (e.key == v.path.root && sameNormExp(*e.condition, *v.condition))
      return makeExp(*cx.arena, norm::Var{e.first, normBool()});
  // The test comes before the increment, because overflowing a signed counter is undefined.
  if (*cx.copyCounter == std::numeric_limits<std::int32_t>::max())
    reportUnexpectedFailure(cx.overflowGuard, cx.phase);
  // With the counter at 4 and the root r, the new entry is named r_c5 and r_p5, and the counter
  // stays at 5.
  const std::string n = std::to_string(++*cx.copyCounter);
  const std::string& root = v.path.root;
  // The new entry is at the front after the insertion, which is where the next line reads its
  // name. The condition reads the "_c" variable; the "_p" name is just recorded in the entry.
  cx.savedCopies->insert(cx.savedCopies->begin(),
                         InstrumentationEntry{v.condition, root + "_c" + n, root + "_p" + n, root});
  return makeExp(*cx.arena, norm::Var{cx.savedCopies->front().first, normBool()});
}

}  // namespace

// Operands are taken left to right, so that saved copies are numbered in
// the order of the observable.
NormExpRef probeCond(const NormObservable& o, ProbeContext& cx) {
  // The observable's own condition node is returned and shared, not copied.
  if (const auto* v = o.as<norm::ObsValue>()) return v->condition;
  if (const auto* n = o.as<norm::ObsNot>()) return notExp(probeCond(*n->operand, cx), cx);
  if (const auto* a = o.as<norm::ObsAnd>()) {
    // The left operand is computed in its own statement because C++ leaves the evaluation order of
    // call arguments open, and the copy counter would then number the copies in either order.
    NormExpRef l = probeCond(*a->left, cx);
    return andExp(l, probeCond(*a->right, cx), cx);
  }
  if (const auto* a = o.as<norm::ObsOr>()) {
    NormExpRef l = probeCond(*a->left, cx);
    return orExp(l, probeCond(*a->right, cx), cx);
  }
  if (const auto* a = o.as<norm::ObsImplies>()) {
    // "a implies b" is built as "not a or b".
    NormExpRef l = notExp(probeCond(*a->left, cx), cx);
    return orExp(l, probeCond(*a->right, cx), cx);
  }
  // Enter holds when the operand was false before and is true now. For a value x with root r and
  // the counter at 0 this gives "not r_c1 and x". The saved side is built first, so an operand
  // that probeVarCond refuses stops there.
  if (const auto* e = o.as<norm::ObsEnter>()) {
    NormExpRef before = notExp(probeVarCond(*e->operand, cx), cx);
    return andExp(before, probeCond(*e->operand, cx), cx);
  }
  // Leave is the mirror case: true before and false now.
  if (const auto* l = o.as<norm::ObsLeave>()) {
    NormExpRef before = probeVarCond(*l->operand, cx);
    return andExp(before, notExp(probeCond(*l->operand, cx), cx), cx);
  }
  if (o.is<norm::ObsEvent>()) refuseCompilation("event probes as ports unsupported yet, sorry", cx.phase);
  if (o.is<norm::ObsTag>()) refuseCompilation("tag probes as ports unsupported yet, sorry", cx.phase);
  // A state is the value of its process's control-state variable: the
  // state's position in the process's state list.
  const auto& s = std::get<norm::ObsState>(o.node);
  // A missing table is treated like an unknown state, and both are refused.
  const ControlState* state = cx.controlStates != nullptr ? cx.controlStates->find(s.state) : nullptr;
  if (state == nullptr) refuseCompilation("unexpected state probe in probeCond", cx.phase);
  return makeExp(*cx.arena, norm::Binary{kEq, normNat(), makeExp(*cx.arena, norm::Var{state->variable, normNat()}),
                                         makeExp(*cx.arena, norm::IntConst{state->index, normNat()})});
}

// Works like probeCond with saved copies in place of current values. The recursion passes through
// not, and, or and implies, so a forbidden probe is refused at whatever depth it sits under them.
NormExpRef probeVarCond(const NormObservable& o, ProbeContext& cx) {
  if (const auto* v = o.as<norm::ObsValue>()) return savedCopy(*v, cx);
  if (const auto* n = o.as<norm::ObsNot>()) return notExp(probeVarCond(*n->operand, cx), cx);
  if (const auto* a = o.as<norm::ObsAnd>()) {
    NormExpRef l = probeVarCond(*a->left, cx);
    return andExp(l, probeVarCond(*a->right, cx), cx);
  }
  if (const auto* a = o.as<norm::ObsOr>()) {
    NormExpRef l = probeVarCond(*a->left, cx);
    return orExp(l, probeVarCond(*a->right, cx), cx);
  }
  if (const auto* a = o.as<norm::ObsImplies>()) {
    NormExpRef l = notExp(probeVarCond(*a->left, cx), cx);
    return orExp(l, probeVarCond(*a->right, cx), cx);
  }
  if (o.is<norm::ObsEvent>()) refuseCompilation("event probes under enter|leave forbidden", cx.phase);
  if (o.is<norm::ObsTag>()) refuseCompilation("tag probes under enter|leave forbidden", cx.phase);
  if (o.is<norm::ObsEnter>() || o.is<norm::ObsLeave>())
    refuseCompilation("embedded enter|leave probes forbidden", cx.phase);
  // No saved copy is made for a control state, so enter or leave over a state probe ends here. No
  // return follows, so refuseCompilation must not come back.
  refuseCompilation("unexpected state probe in probeVarCond", cx.phase);
}

}  // namespace velc
