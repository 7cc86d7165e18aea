/*
 * Turns the action of a component's port clause into a list of items. The list rule is walked from
 * item to item; each item takes its names and channel from fixed symbols, and its interval and
 * observable as its rule number tells.
 */
#include "syntax/tree/component_local_port.h"

#include "base/internal_failure.h"
#include "syntax/tree/force_property.h"
#include "syntax/tree/force_time_bound.h"
#include "syntax/tree/name_list.h"
#include "syntax/tree/ports_force.h"
#include "syntax/tree/time_bound.h"
#include "syntax/tree/tree_store.h"

namespace velc {

const TimeInterval* defaultPortInterval() {
  // One static object serves every caller, so its address stays the same and does not depend on an
  // arena.
  static const TimeInterval interval{TimeBound{Closed{0.0}}, TimeBound{Infinite{}}};
  return &interval;
}

namespace {

const TimeInterval* forceInterval(const DeferredAction& left,
                                  const DeferredAction& right,
                                  ReducerContext& ctx) {
  // The left bound is forced first, so anything it reports comes before the right one's.
  TimeBound l = forceLeftBound(left, ctx);
  TimeBound r = forceRightBound(right, ctx);
  return makeNode<TimeInterval>(ctx, TimeInterval{l, r});
}

// The observable of the "is" forms; refused unless "-obs" was given.
Probe* forceObservable(const DeferredAction& formula, Location is,
                       ReducerContext& ctx) {
  // Built before the option is looked at, so an error raised inside the formula comes ahead of the
  // refusal.
  Probe* probe = forceProbe(formula, ctx);
  if (ctx.options->obs == 0) {
    ctx.phase.err() << "Error: syntax error at line " << is.line + 1 << "."
                    << is.column << ": deleting IS ...\n";
    ctx.phase.stop();
  }
  return probe;
}

// localPortDecl: 93 names COLON portType; 94 ... IN left COMMA right;
// 95 ... IS probeFormula; 96 ... IN left COMMA right IS probeFormula.
LocalPortDecl forceLocalPortItem(const DeferredAction& a, ReducerContext& ctx) {
  LocalPortDecl item;
  item.port.names = forceIdentList(a.sub(0));
  item.port.channel = forcePortType(a.sub(2), ctx);
  item.interval = defaultPortInterval();
  // Symbols are counted from 0 with tokens included: in rule 96 IN is 3, COMMA 5 and IS 7, which
  // puts the formula at 8; in rule 95 IS is 3 and the formula 4.
  switch (a.rule) {
    case 93: break;
    case 94: item.interval = forceInterval(a.sub(4), a.sub(6), ctx); break;
    case 95: item.observable = forceObservable(a.sub(4), a.loc(3), ctx); break;
    case 96:
      item.interval = forceInterval(a.sub(4), a.sub(6), ctx);
      item.observable = forceObservable(a.sub(8), a.loc(7), ctx);
      break;
    default:
      reportUnexpectedCase("forceLocalPortItem", ctx.phase);
  }
  return item;
}

}  // namespace

std::vector<LocalPortDecl> forceLocalPortPart(const DeferredAction& a,
                                              ReducerContext& ctx) {
  std::vector<LocalPortDecl> items;
  if (a.rule != 90) return items;  // 90: PORT localPortList
  // localPortList: 91 item; 92 item COMMA localPortList
  for (const DeferredAction* p = &a.sub(1);; p = &p->sub(2)) {
    items.push_back(forceLocalPortItem(p->sub(0), ctx));
    // Rule 91 has no symbol 2, so the loop must end before the step reads it.
    if (p->rule != 92) break;
  }
  return items;
}

}  // namespace velc
