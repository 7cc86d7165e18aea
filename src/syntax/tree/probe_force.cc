#include <cstdint>
#include <vector>

#include "base/internal_failure.h"
#include "syntax/tree/force_exp.h"
#include "syntax/tree/force_property.h"
#include "syntax/tree/tree_store.h"

namespace velc {

namespace {

Probe* make(ReducerContext& ctx, Probe value) {
  return makeNode<Probe>(ctx, std::move(value));
}

// One pending node of the probe work stack. `stage` counts the operands
// already forced; `left` keeps the left operand of a connective meanwhile.
struct ProbeFrame {
  const DeferredAction* action;
  Probe* left = nullptr;
  std::uint8_t stage = 0;
};

// Forces probe formulas and atoms (rules 111 to 118) without recursion:
// "not" and word chains, parentheses and connective chains of any depth
// go through the heap stack. Operands are forced left to right, each
// completely, and a node is built after its operands.
Probe* forceProbeTree(const DeferredAction& root, ReducerContext& ctx,
                      const char* routine) {
  std::vector<ProbeFrame> stack;
  stack.push_back(ProbeFrame{&root});
  Probe* done = nullptr;  // the last completed node
  while (!stack.empty()) {
    ProbeFrame& f = stack.back();
    const DeferredAction& x = *f.action;
    switch (x.rule) {
      case 111:  // path atom
        done = forceThatProbe(x, ctx);
        stack.pop_back();
        break;
      case 112:  // WORD atom
      case 113:  // "not" atom
      case 114:  // "(" formula ")"
        if (f.stage == 0) {
          f.stage = 1;
          stack.push_back(ProbeFrame{&x.sub(1)});
          break;
        }
        if (x.rule == 112)
          done = make(ctx, Probe{JuxtProbe{x.ident(0).name, done}});
        else if (x.rule == 113)
          done = make(ctx, Probe{NotProbe{done}});
        else
          done = make(ctx, Probe{ParenProbe{done}});
        stack.pop_back();
        break;
      case 115:  // a formula made of one atom has no node of its own
        f.action = &x.sub(0);
        break;
      case 116:  // or
      case 117:  // and
      case 118:  // =>
        if (f.stage == 0) {
          f.stage = 1;
          stack.push_back(ProbeFrame{&x.sub(0)});
          break;
        }
        if (f.stage == 1) {
          f.left = done;
          f.stage = 2;
          stack.push_back(ProbeFrame{&x.sub(2)});
          break;
        }
        if (x.rule == 116)
          done = make(ctx, Probe{OrProbe{f.left, done}});
        else if (x.rule == 117)
          done = make(ctx, Probe{AndProbe{f.left, done}});
        else
          done = make(ctx, Probe{ImpliesProbe{f.left, done}});
        stack.pop_back();
        break;
      default:
        reportUnexpectedCase(routine, ctx.phase);
    }
  }
  return done;
}

}  // namespace

Probe* forceProbeAtom(const DeferredAction& a, ReducerContext& ctx) {
  if (a.rule < 111 || a.rule > 114) reportUnexpectedCase("forceProbeAtom", ctx.phase);
  return forceProbeTree(a, ctx, "forceProbeAtom");
}

Probe* forceProbe(const DeferredAction& a, ReducerContext& ctx) {
  if (a.rule < 111 || a.rule > 118) reportUnexpectedCase("forceProbe", ctx.phase);
  return forceProbeTree(a, ctx, "forceProbe");
}

AccessPath forceAccessPath(const DeferredAction& a, ReducerContext& ctx) {
  if (a.rule != 119) reportUnexpectedCase("forceAccessPath", ctx.phase);
  AccessPath path;
  path.root = a.ident(0).name;
  // NAT "/" numbers (rule 121) until the empty rule 120.
  const RhsSymbol* next = &a.rhs.at(2);
  while (next->phrase() && next->phrase()->rule == 121) {
    path.instances.push_back(next->phrase()->natural(0));
    next = &next->phrase()->rhs.at(2);
  }
  return path;
}

Probe* forceThatProbe(const DeferredAction& a, ReducerContext& ctx) {
  AccessPath path = forceAccessPath(a.sub(0), ctx);
  std::string word = a.ident(1).name;
  Exp* target = forcePrimary(a.sub(2), ctx);
  return make(ctx, Probe{ThatProbe{std::move(word), std::move(path), target}});
}

}  // namespace velc
