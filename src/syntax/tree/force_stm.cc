/*
 * Turns a statement's deferred action into a Stm node. forceStm picks a body by rule number; the
 * bodies defined here force their sub-phrases from left to right into locals and build the node
 * last, so expressions are forced in source order. Compound statements are handed forceStm itself,
 * which brings nested statements back to this dispatch. nullStmRule and assignStmRule lie outside
 * the anonymous namespace because forceFunStm calls them too.
 */
#include "syntax/tree/force_stm.h"

#include "base/internal_failure.h"
#include "syntax/tree/force_exp.h"
#include "syntax/tree/force_pattern.h"
#include "syntax/tree/force_time_bound.h"
#include "syntax/tree/tree_store.h"

namespace velc {

namespace {

Stm* make(ReducerContext& ctx, Stm stm) {
  return makeNode<Stm>(ctx, std::move(stm));
}

// "#" name; both option cells off makes it a syntax error (columns of
// these reports are printed as stored, from zero).
Stm* tagStmRule(const DeferredAction& a, ReducerContext& ctx) {
  Location at = a.loc(0);
  // One nonzero option is enough to let the tag through.
  if (ctx.options->obs == 0 && ctx.options->properties == 0) {
    ctx.phase.err() << "Error: syntax error at line " << at.line + 1 << "."
                    << at.column << ": deleting SHARP ...";
    ctx.phase.err() << "\n";
    ctx.phase.stop();
  }
  return make(ctx, Stm{TagStm{at, a.ident(1).name}});
}

Stm* anyAssignStmRule(const DeferredAction& a, ReducerContext& ctx) {
  // patternList ":=" "any" whereClause
  ExpList targets = forceLhsList(a.sub(0), ctx);
  Exp* where = forceWhereClause(a.sub(3), ctx);
  // Runs parallel to targets, one noTy() per target, so three targets give three entries. The size
  // must be read before targets is moved away below.
  std::vector<const TypeExp*> types(targets.size(), noTy());
  return make(ctx, Stm{AnyAssignStm{a.loc(1), std::move(targets),
                                    std::move(types), where}});
}

Stm* receiveStmRule(const DeferredAction& a, ReducerContext& ctx) {
  // IDENT "?" patternList whereClause
  ExpList patterns = forceLhsList(a.sub(2), ctx);
  Exp* where = forceWhereClause(a.sub(3), ctx);
  // The slot stays default-constructed, since forcing does not look up the port's channel.
  return make(ctx,
              Stm{ReceiveStm{a.ident(0), ChannelSlot{}, std::move(patterns), where}});
}

Stm* sendStmRule(const DeferredAction& a, ReducerContext& ctx) {
  // IDENT "!" sendArgs
  ExpList args = forceSendArgs(a.sub(2), ctx);
  return make(ctx, Stm{SendStm{a.ident(0), ChannelSlot{}, std::move(args)}});
}

Stm* waitStmRule(const DeferredAction& a, ReducerContext& ctx) {
  // "wait" leftBound "," rightBound
  TimeBound left = forceLeftBound(a.sub(1), ctx);
  TimeBound right = forceRightBound(a.sub(3), ctx);
  // The bounds are not compared here, so a left bound of 5 with a right bound of 3 still makes a
  // node.
  return make(ctx, Stm{WaitStm{a.loc(0), left, right}});
}

Stm* onStmRule(const DeferredAction& a, ReducerContext& ctx) {
  Exp* condition = forceExp(a.sub(1), ctx);
  return make(ctx, Stm{OnStm{a.loc(0), condition}});
}

}  // namespace

Exp* forceWhereClause(const DeferredAction& a, ReducerContext& ctx) {
  // An absent clause is an empty right-hand side, so this test must come before sub(1) is read.
  if (a.rhs.empty()) return nullptr;
  return forceExp(a.sub(1), ctx);  // "where" exp
}

ExpList forceSendArgs(const DeferredAction& a, ReducerContext& ctx) {
  // exp | "any" | exp "," rest | "any" "," rest, left to right.
  ExpList args;
  const DeferredAction* cur = &a;
  while (true) {
    // In these two rules the first symbol is the keyword, so sub(0) must not be forced as an
    // expression. For "any, x" the first cell is 228 and adds anyExp(); its sub(2) is 225, which
    // forces x and ends the loop.
    bool any = cur->rule == 226 || cur->rule == 228;
    args.push_back(any ? anyExp() : forceExp(cur->sub(0), ctx));
    if (cur->rhs.size() < 3) return args;
    cur = &cur->sub(2);
  }
}

Stm* nullStmRule(const DeferredAction& a, ReducerContext& ctx) {
  Location at = a.loc(0);
  return make(ctx, Stm{NullStm{at.line, at.column}});
}

Stm* assignStmRule(const DeferredAction& a, ReducerContext& ctx) {
  // patternList ":=" expList: the targets before the values
  ExpList targets = forceLhsList(a.sub(0), ctx);
  ExpList values = forceExpList(a.sub(2), ctx);
  return make(ctx, Stm{AssignStm{a.loc(1), std::move(targets), std::move(values)}});
}

Stm* forceStm(const DeferredAction& a, ReducerContext& ctx) {
  switch (a.rule) {
    case 153:
      return nullStmRule(a, ctx);
    case 154:
      return tagStmRule(a, ctx);
    case 155:
      return assignStmRule(a, ctx);
    case 156:
      return anyAssignStmRule(a, ctx);
    case 157:
      return ifStmRule(a, ctx, forceStm);
    case 158:
    case 159:
      // Takes no forcer, unlike its neighbours: select has no case in forceFunStm.
      return selectStmRule(a, ctx);
    case 160:
    case 161:
      return whileStmRule(a, ctx, forceStm);
    case 162:
    case 163:
      return foreachStmRule(a, ctx, forceStm);
    case 164:  // "to" IDENT
      return make(ctx, Stm{ToStm{a.loc(0), a.ident(1).name}});
    case 165:  // "loop"
      // Shares ToStm with "to", but takes no name from the source.
      return make(ctx, Stm{ToStm{a.loc(0), std::string()}});
    case 166:
      return seqStmRule(a, ctx, forceStm);
    case 167:  // a port alone
      return make(ctx, Stm{SyncStm{a.ident(0), ChannelSlot{}}});
    case 168:
      return receiveStmRule(a, ctx);
    case 169:
      return sendStmRule(a, ctx);
    case 170:
    case 171:
      return caseStmRule(a, ctx, forceStm);
    case 172:
      return waitStmRule(a, ctx);
    case 173:
      return onStmRule(a, ctx);
    default:
      // No return follows, so this call must not come back: running off the end of a non-void
      // function is undefined.
      reportUnexpectedCase("forceStm", ctx.phase);
  }
}

}  // namespace velc
