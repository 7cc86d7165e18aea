#include "compile/compose/instrumentation.h"

#include <vector>

#include "compile/compose/hoist_guards.h"
#include "compile/convert/alternatives.h"
#include "compile/convert/seq_build.h"

namespace velc {

namespace {

// Whether the action holds what the two passes below rewrite: a position
// wrapper or a wait (or a choice, which the first refuses). Composed
// actions have none, and are then kept as they are rather than rebuilt.
// `pending` is a buffer the caller may keep from one action to the next.
bool hasWrappersOrWaits(NormStmRef action, std::vector<NormStmRef>& pending) {
  pending.clear();
  pending.push_back(action);
  while (!pending.empty()) {
    NormStmRef s = pending.back();
    pending.pop_back();
    if (s->is<norm::Located>() || s->is<norm::WaitRef>() || s->is<norm::Select>()) return true;
    if (const auto* q = s->as<norm::Seq>()) {
      pending.push_back(q->second);
      pending.push_back(q->first);
    } else if (const auto* i = s->as<norm::If>()) {
      pending.push_back(i->elsePart);
      pending.push_back(i->thenPart);
    } else if (const auto* w = s->as<norm::While>()) {
      pending.push_back(w->body);
    } else if (const auto* f = s->as<norm::Foreach>()) {
      pending.push_back(f->body);
    }
  }
  return false;
}

// The action without source positions and waits; the interval it collects
// is not used, a transition keeps its own.
NormStmRef plainAction(NormStmRef action, ConversionContext& cx, std::vector<NormStmRef>& pending) {
  if (!hasWrappersOrWaits(action, pending)) return action;
  std::vector<Location> locations;
  std::int32_t endsInLoop = 0;
  TimeInterval unused = unboundedInterval();
  return stmInterval(normSequence(action, locations, cx), endsInLoop, unused, cx);
}

NormExpRef boolVar(const std::string& name, ConversionContext& cx) {
  return cx.exp(norm::Var{name, normBool()});
}

}  // namespace

norm::ProcessDef instrument(norm::ProcessDef process, const std::string& key,
                            TranslationLists& lists, ConversionContext& cx) {
  Arena& arena = *cx.arena;
  norm::ProcessDef& out = process;
  std::vector<NormStmRef> pending;
  NormStmList before, after;
  for (const InstrumentationEntry& e : lists.instrumentation) {
    if (e.key != key) continue;
    before.push_back(cx.stm(norm::Assign{e.condition, boolVar(e.second, cx)}));
    after.push_back(cx.stm(norm::Assign{boolVar(e.second, cx), boolVar(e.first, cx)}));
  }
  if (!before.empty()) {
    NormStmRef b = mkSeqList(arena, before), a = mkSeqList(arena, after);
    for (Trans& t : out.transitions) t.action = mkSeq(arena, b, mkSeq(arena, plainAction(t.action, cx, pending), a));
  }
  NormStmList probes;
  for (ValueProbeEntry& v : lists.valueProbes) {
    if (v.key != key) continue;
    NormStmRef s = cx.stm(norm::Assign{v.value, boolVar(v.variable, cx)});
    *v.statement = s;
    probes.push_back(s);
  }
  if (!probes.empty()) {
    NormStmRef p = mkSeqList(arena, probes);
    for (Trans& t : out.transitions) t.action = mkSeq(arena, plainAction(t.action, cx, pending), p);
  }
  return process;
}

norm::ProcessDef normGuards(norm::ProcessDef process, ConversionContext& cx) {
  GuardHoister hoist(*cx.arena);
  std::vector<NormStmRef> pending;
  for (Trans& t : process.transitions) t.action = hoist(plainAction(t.action, cx, pending));
  return process;
}

}  // namespace velc
