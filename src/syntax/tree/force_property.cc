#include "syntax/tree/force_property.h"

#include <cstdint>
#include <vector>

#include "base/internal_failure.h"
#include "syntax/tree/tree_store.h"

namespace velc {

namespace {

Property* make(ReducerContext& ctx, Property value) {
  return makeNode<Property>(ctx, std::move(value));
}

// One pending node of the formula work stack. `stage` counts the operands
// already forced; `left` keeps the left operand of a connective meanwhile.
struct Frame {
  const DeferredAction* action;
  Property* left = nullptr;
  std::uint8_t stage = 0;
};

Property* joined(std::int32_t rule, Property* left, Property* right,
                 ReducerContext& ctx) {
  switch (rule) {
    case 294:
    case 285:
      return make(ctx, Property{AndProperty{left, right}});
    case 295:
    case 286:
      return make(ctx, Property{OrProperty{left, right}});
    case 296:
    case 287:
      return make(ctx, Property{ImpliesProperty{left, right}});
    case 288:
      return make(ctx, Property{UntilProperty{left, right}});
    default:
      return make(ctx, Property{ReleaseProperty{left, right}});  // 289
  }
}

Property* wrapped(std::int32_t rule, Property* inner, ReducerContext& ctx) {
  switch (rule) {
    case 291:
    case 277:
      return make(ctx, Property{NotProperty{inner}});
    case 292:
    case 283:
      return make(ctx, Property{ParenProperty{inner}});
    case 297:
      return make(ctx, Property{LtlProperty{inner}});
    case 278:
      return make(ctx, Property{GloballyProperty{inner}});  // "[]"
    case 279:
      return make(ctx, Property{EventuallyProperty{inner}});  // "<>"
    default:
      return make(ctx, Property{NextProperty{inner}});  // "()" 280
  }
}

// Forces property formulas, property atoms, LTL formulas and LTL atoms
// (rules 276 to 352) in one loop over a heap stack, so that chains of
// connectives, "until" chains, "not" chains and parentheses of any depth
// cost no call stack. Operands are forced left to right, each completely
// before the next, and every node after its operands; patterns and probes
// are leaves, forced whole when they are reached.
Property* forceFormulaTree(const DeferredAction& root, ReducerContext& ctx,
                           const char* routine) {
  std::vector<Frame> stack;
  stack.push_back(Frame{&root});
  Property* done = nullptr;  // the last completed node
  while (!stack.empty()) {
    Frame& f = stack.back();
    const DeferredAction& x = *f.action;
    switch (x.rule) {
      case 293:  // a formula made of one atom has no node of its own
      case 284:
        f.action = &x.sub(0);
        break;
      case 294:
      case 295:
      case 296:  // and, or, =>
      case 285:
      case 286:
      case 287:
      case 288:
      case 289:  // LTL, until, release
        if (f.stage == 0) {
          f.stage = 1;
          stack.push_back(Frame{&x.sub(0)});
          break;
        }
        if (f.stage == 1) {
          f.left = done;
          f.stage = 2;
          stack.push_back(Frame{&x.sub(2)});
          break;
        }
        done = joined(x.rule, f.left, done, ctx);
        stack.pop_back();
        break;
      case 291:
      case 292:
      case 297:  // not, ( ), ltl
      case 277:
      case 278:
      case 279:
      case 280:
      case 283:  // LTL prefixes, ( )
        if (f.stage == 0) {
          f.stage = 1;
          stack.push_back(Frame{&x.sub(1)});
          break;
        }
        done = wrapped(x.rule, done, ctx);
        stack.pop_back();
        break;
      case 290:  // NAME
      case 276: {
        Ident name = x.ident(0);
        done = make(ctx,
                    Property{PropertyRef{name.location, std::move(name.name)}});
        stack.pop_back();
        break;
      }
      case 298:
        done = make(ctx, Property{DeadlockFreeProperty{}});
        stack.pop_back();
        break;
      case 281: {  // WORD probe atom
        std::string word = x.ident(0).name;
        Probe* inner = forceProbeAtom(x.sub(1), ctx);
        Probe* probe =
            makeNode<Probe>(ctx, Probe{JuxtProbe{std::move(word), inner}});
        done = make(ctx, Property{ProbeProperty{probe}});
        stack.pop_back();
        break;
      }
      case 282:  // path atom
        done = make(ctx, Property{ProbeProperty{forceThatProbe(x, ctx)}});
        stack.pop_back();
        break;
      default:
        if (x.rule < 299 || x.rule > 352) reportUnexpectedCase(routine, ctx.phase);
        done = forcePattern(x, ctx);
        stack.pop_back();
        break;
    }
  }
  return done;
}

}  // namespace

Property* forceProperty(const DeferredAction& a, ReducerContext& ctx) {
  if (a.rule < 293 || a.rule > 352) reportUnexpectedCase("forceProperty", ctx.phase);
  return forceFormulaTree(a, ctx, "forceProperty");
}

Property* forcePropertyAtom(const DeferredAction& a, ReducerContext& ctx) {
  if (a.rule < 290 || a.rule > 292) reportUnexpectedCase("forcePropertyAtom", ctx.phase);
  return forceFormulaTree(a, ctx, "forcePropertyAtom");
}

Property* forceLtlFormula(const DeferredAction& a, ReducerContext& ctx) {
  if (a.rule < 284 || a.rule > 289) reportUnexpectedCase("forceLtlFormula", ctx.phase);
  return forceFormulaTree(a, ctx, "forceLtlFormula");
}

Property* forceLtlAtom(const DeferredAction& a, ReducerContext& ctx) {
  if (a.rule < 276 || a.rule > 283) reportUnexpectedCase("forceLtlAtom", ctx.phase);
  return forceFormulaTree(a, ctx, "forceLtlAtom");
}

}  // namespace velc
