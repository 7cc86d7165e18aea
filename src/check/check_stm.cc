/*
 * Checks statements recursively and gives each a result of two parts: jumps, 1 if the statement is
 * taken to end in a jump, and uses, the kinds of access it makes (shared variables, waits,
 * communications, unless). Compound statements merge the results of their parts: a sequence takes
 * the larger jumps, alternatives take the smaller, and uses are joined without repeats. Shared
 * reads arrive through a flag in CheckState that the expression checks set, so it must be cleared
 * before and read after each group of expressions. Along the way nodes are annotated in place with
 * channels, types and coverage.
 */
#include "check/check_stm.h"

#include <algorithm>

#include "check/check_pattern.h"
#include "check/check_property.h"
#include "check/comm_port.h"
#include "check/coverage.h"
#include "check/type_relations.h"

namespace velc {

namespace {

bool contains(const std::vector<UseKind>& uses, UseKind u) {
  return std::find(uses.begin(), uses.end(), u) != uses.end();
}

// Keeps the order of first appearance and skips kinds already in the list, so the result holds no
// kind twice.
void addUses(std::vector<UseKind>& into, const std::vector<UseKind>& more) {
  for (UseKind u : more)
    if (!contains(into, u)) into.push_back(u);
}

bool hasMode(const PortBinding& p, PortMode m) {
  return std::find(p.modes().begin(), p.modes().end(), m) != p.modes().end();
}

bool hasRight(const std::vector<ParamAttr>& rights, ParamAttr r) {
  return std::find(rights.begin(), rights.end(), r) != rights.end();
}

bool anyAssignable(const TypeExp* t) {
  return t->is<IntTy>() || t->is<NatTy>() || t->is<BoolTy>() || t->is<IntervalTy>();
}

class StmChecker {
 public:
  explicit StmChecker(StmContext& cx) : cx_(cx), ex_(cx.exp), s_(cx.exp.state) {}

  StmResult check(Stm* stm) {
    // Sequences bypass the guard and the init test here, because sequence sends each of its parts
    // back through check, where both apply.
    if (std::holds_alternative<SeqStm>(stm->node)) return sequence(stm);
    try {
      restrictInit(*stm);
      return std::visit([&](auto& node) { return checkNode(node, stm); }, stm->node);
    } catch (const TypeAbandon&) {
      // The neutral answer for a faulty statement: it counts as jumping, so no missing target is
      // reported on top, and it has no uses that could clash with its neighbours.
      return StmResult{1, {}};
    }
  }

 private:
  [[noreturn]] void fail(const CheckError& e, std::string_view context, Location loc) {
    reportError(s_, e, context, loc);
  }

  // Tags matter only when properties are on and strip is off; otherwise they are neither recorded
  // nor refused in init statements.
  bool tagsChecked() const { return s_.options->properties != 0 && s_.options->strip == 0; }

  // Shared reads are gathered per group of expressions.
  void beginReads() { s_.sharedReadFlag = 0; }
  // Reading the flag also clears it, so a shared read is charged to one group of expressions and
  // not to the next.
  std::vector<UseKind> readUses() {
    const bool read = s_.sharedReadFlag != 0;
    s_.sharedReadFlag = 0;
    if (read) return {UseKind::Shared};
    return {};
  }

  void restrictInit(const Stm& stm) {
    const InitMode mode = s_.initMode;
    // The other modes carry no restrictions. Since check calls this for each statement it visits,
    // a forbidden form is also found deep inside a conditional or a loop.
    if (mode != InitMode::ProcessInit && mode != InitMode::ComponentInit) return;
    const char* context = initContext(mode);
    if (const auto* t = std::get_if<TagStm>(&stm.node)) {
      if (tagsChecked()) fail(err::initTags(), context, t->location);
    } else if (const auto* w = std::get_if<WaitStm>(&stm.node)) {
      fail(err::initTimedJump(), context, w->location);
    } else if (const auto* o = std::get_if<OnStm>(&stm.node)) {
      fail(err::initTest(), context, o->location);
    } else if (const auto* s = std::get_if<SendStm>(&stm.node)) {
      fail(err::initCommunication(), context, s->port.location);
    } else if (const auto* r = std::get_if<ReceiveStm>(&stm.node)) {
      fail(err::initCommunication(), context, r->port.location);
    } else if (const auto* y = std::get_if<SyncStm>(&stm.node)) {
      fail(err::initCommunication(), context, y->port.location);
    } else if (const auto* a = std::get_if<AnyAssignStm>(&stm.node)) {
      // A nondeterministic assignment is allowed in an init statement as long as it has no where
      // condition.
      if (a->where) fail(err::initWhere(), context, a->location);
    } else if (const auto* to = std::get_if<ToStm>(&stm.node)) {
      // A component's init may not jump at all; a process's init may, but it must name a state, as
      // an empty target is the loop form.
      if (mode == InitMode::ComponentInit) fail(err::componentInitJump(), context, to->location);
      if (to->target.empty()) fail(err::initLoop(), context, to->location);
    }
  }

  // ";" chains nest to the right: the parts are checked in source order,
  // then the pairs are combined from the innermost outwards, each under the
  // guard of its own sequence.
  StmResult sequence(Stm* top) {
    // The walk along the chain is a loop, so a long sequence does not deepen the recursion. For a;
    // b; c it collects the two sequence nodes and stops with cur at c, checks a, b and c, then
    // combines b with c and a with that result.
    std::vector<Stm*> seqs;
    Stm* cur = top;
    while (std::holds_alternative<SeqStm>(cur->node)) {
      seqs.push_back(cur);
      cur = std::get<SeqStm>(cur->node).second;
    }
    std::vector<StmResult> firsts;
    firsts.reserve(seqs.size());
    for (Stm* s : seqs) firsts.push_back(check(std::get<SeqStm>(s->node).first));
    StmResult acc = check(cur);
    for (std::size_t i = seqs.size(); i-- > 0;) {
      try {
        acc = combine(seqs[i], firsts[i], acc);
      } catch (const TypeAbandon&) {
        // Clearing the uses after a clash keeps the outer pairs from repeating it: of three
        // communications in a row, the last two are reported and the first then meets an empty
        // list.
        acc = StmResult{1, {}};
      }
    }
    return acc;
  }

  StmResult combine(Stm* self, const StmResult& a, const StmResult& b) {
    // Every kind in the first part is tested against every kind in the second, so a part without
    // uses goes with anything.
    for (UseKind x : a.uses)
      for (UseKind y : b.uses)
        if (!allowedUsePair(x, y))
          fail(err::singleCommViolated(self, a.uses, b.uses), "statement",
               std::get<SeqStm>(self->node).location);
    // One jumping part is enough for the sequence to count as jumping, hence the maximum.
    return StmResult{std::max(a.jumps, b.jumps), dedupUses(a.uses, b.uses)};
  }

  // Needed so that the visit covers every node type, although check sends sequences elsewhere
  // before visiting.
  StmResult checkNode(SeqStm&, Stm* self) { return sequence(self); }

  StmResult checkNode(NullStm&, Stm*) { return {}; }

  StmResult checkNode(TagStm& t, Stm*) {
    // The tag set is null for an init statement, and such a tag then leaves no trace.
    if (!tagsChecked() || !cx_.tags) return {};
    if (!cx_.tags->tags.insert(t.tag).second)
      printWarning(s_, err::duplicateTag(t.tag), "tag annotation", t.location);
    return {};
  }

  StmResult checkNode(ReturnStm& r, Stm*) {
    checkExp(r.value, ex_, r.location, s_.returnType);
    return {};
  }

  StmResult checkNode(WaitStm& w, Stm*) {
    const TimeInterval interval{w.left, w.right};
    // Equal closed bounds pass; bounds such as 3 to 2 are refused.
    if (intervalIsEmpty(interval)) fail(err::badInterval(interval), "wait statement", w.location);
    return StmResult{0, {UseKind::Wait}};
  }

  StmResult checkNode(OnStm& o, Stm*) {
    beginReads();
    checkExp(o.condition, ex_, o.location, boolTy());
    return StmResult{0, readUses()};
  }

  StmResult checkNode(ToStm& to, Stm*) {
    if (!to.target.empty()) {
      std::string key = envKey(ns::state, to.target);
      // The local scope, if there is one, is searched before the global one, and a global entry is
      // used only when the local one has none under that key.
      const Binding* b = ex_.local ? lookupEnv(*ex_.local, key) : nullptr;
      if (!b) b = lookupEnv(ex_.global(), key);
      if (!b || !std::holds_alternative<StateBinding>(*b))
        fail(err::unknown("target state", to.target), "to statement", to.location);
    }
    // An empty target skips the lookup above but still counts as a jump.
    return StmResult{1, {}};
  }

  const PortBinding& port(const Ident& p, const char* context, ChannelSlot& slot) {
    std::string key = envKey(ns::port, p.name);
    const Binding* b = ex_.local ? lookupEnv(*ex_.local, key) : nullptr;
    if (!b) b = lookupEnv(ex_.global(), key);
    const auto* pb = b ? std::get_if<PortBinding>(b) : nullptr;
    if (!pb) fail(err::unknown("port", p.name), context, p.location);
    // The channel is noted on the statement before the caller's tests of mode and arity, so it is
    // set even if one of those fails.
    slot.channel = pb->channel;
    return *pb;
  }

  StmResult checkNode(SyncStm& y, Stm*) {
    const PortBinding& p = port(y.port, "communication", y.channel);
    if (!p.profile().empty())
      fail(err::channelArityMismatch(y.port.name, {}, p.profile()), "communication",
           y.port.location);
    return StmResult{0, {UseKind::Comm}};
  }

  StmResult checkNode(SendStm& send, Stm* self) {
    const char* context = "output communication";
    const Location loc = send.port.location;
    const PortBinding& p = port(send.port, context, send.channel);
    if (!hasMode(p, PortMode::Out)) fail(err::unauthorizedMode(false, send.port.name), context, loc);
    // Must come before the loop below, which indexes the port's profile by argument position.
    if (send.arguments.size() != p.profile().size())
      fail(err::channelArityMismatch(send.port.name, send.arguments, p.profile()), context, loc);
    beginReads();
    for (std::size_t i = 0; i < send.arguments.size(); ++i)
      checkExp(send.arguments[i], ex_, loc, p.profile()[i]);
    // Arguments that read a shared variable would make this one statement both a shared access and
    // a communication, which may not be combined.
    if (!readUses().empty())
      fail(err::singleCommViolated(self, {UseKind::Shared}, {UseKind::Comm}), "statement", loc);
    return StmResult{0, {UseKind::Comm}};
  }

  StmResult checkNode(ReceiveStm& r, Stm* self) {
    const char* context = "input communication";
    const Location loc = r.port.location;
    const PortBinding& p = port(r.port, context, r.channel);
    if (!hasMode(p, PortMode::In)) fail(err::unauthorizedMode(true, r.port.name), context, loc);
    beginReads();
    std::vector<const TypeExp*> types;
    types.reserve(r.patterns.size());
    // Patterns are typed without an expected type, before the count is compared, so a fault in a
    // pattern is reported ahead of a wrong number of them.
    for (Exp* pattern : r.patterns)
      types.push_back(checkPattern(pattern, ex_, loc, PatternUse::Written));
    checkIndependence(r.patterns, ex_, loc);
    if (r.patterns.size() != p.profile().size())
      fail(err::channelArityMismatch(r.port.name, r.patterns, p.profile()), context, loc);
    // The pattern receives the value: its type is what is expected.
    for (std::size_t i = 0; i < types.size(); ++i)
      if (!compatibleType(types[i], p.profile()[i]))
        fail(err::illTyped(r.patterns[i], types[i], p.profile()[i]), "expression", loc);
    if (r.where) checkExp(r.where, ex_, loc, boolTy());
    // The reads cover the patterns and the where condition together, since the flag has not been
    // cleared in between.
    if (!readUses().empty())
      fail(err::singleCommViolated(self, {UseKind::Shared}, {UseKind::Comm}), "statement", loc);
    return StmResult{0, {UseKind::Comm}};
  }

  // Each target alone must match every value of its type.
  void coverTargets(const ExpList& targets, const std::vector<const TypeExp*>& types,
                    Location loc) {
    for (std::size_t i = 0; i < targets.size(); ++i) {
      CoverSet set;
      set.add(covOfPatt(targets[i], types[i], ex_));
      // A target that may fail to match is an error in an init statement, where the report ends
      // the check, and elsewhere a warning, after which the next target is judged.
      if (set.exhaustive()) continue;
      if (s_.initMode == InitMode::ProcessInit || s_.initMode == InitMode::ComponentInit)
        fail(err::initMatchNotExhaustive(), initContext(s_.initMode), loc);
      printWarning(s_, err::nonExhaustiveMatch(), "assignement", loc);
    }
  }

  StmResult checkNode(AssignStm& a, Stm*) {
    // The loop below walks targets and values by one index, so the counts must agree first.
    if (a.targets.size() != a.values.size())
      fail(err::arityMismatchAssign(), "assignement", a.location);
    beginReads();
    std::vector<const TypeExp*> types;
    types.reserve(a.targets.size());
    for (std::size_t i = 0; i < a.targets.size(); ++i) {
      types.push_back(checkPattern(a.targets[i], ex_, a.location, PatternUse::Written));
      // The target is typed first because its type is what the value is checked against.
      checkExp(a.values[i], ex_, a.location, types.back());
    }
    checkIndependence(a.targets, ex_, a.location);
    coverTargets(a.targets, types, a.location);
    return StmResult{0, readUses()};
  }

  StmResult checkNode(AnyAssignStm& a, Stm*) {
    beginReads();
    std::vector<const TypeExp*> types;
    types.reserve(a.targets.size());
    for (Exp* target : a.targets) {
      const TypeExp* t = checkPattern(target, ex_, a.location, PatternUse::Written);
      // Only int, nat, bool and interval types can be given an arbitrary value.
      if (!anyAssignable(t)) fail(err::illegalAnyType(target, t), "any assignement", a.location);
      types.push_back(t);
    }
    // Stored on the node for later use; it is a copy because the coverage test below still needs
    // the list.
    a.targetTypes = types;
    checkIndependence(a.targets, ex_, a.location);
    coverTargets(a.targets, types, a.location);
    if (a.where) checkExp(a.where, ex_, a.location, boolTy());
    return StmResult{0, readUses()};
  }

  StmResult checkNode(WhileStm& w, Stm*) {
    beginReads();
    checkExp(w.condition, ex_, w.location, boolTy());
    // Taken before the body is checked, since the body's own expressions clear the flag and the
    // condition's read would be lost.
    std::vector<UseKind> conditionUses = readUses();
    StmResult body = check(w.body);
    if (contains(body.uses, UseKind::Comm)) fail(err::commInWhile(w.body), "statement", w.location);
    if (contains(body.uses, UseKind::Wait)) fail(err::waitInWhile(w.body), "statement", w.location);
    // The body may run zero times, so a jump inside it does not count for the loop.
    return StmResult{0, dedupUses(body.uses, conditionUses)};
  }

  StmResult checkNode(ForeachStm& f, Stm*) {
    const Binding& b = lookupVar("foreach statement", f.variable, ex_, f.location);
    const auto* v = std::get_if<VarBinding>(&b);
    if (!v) fail(err::iterVarNotVariable(f.variable), "foreach statement", f.location);
    if (!v->type->is<IntervalTy>())
      fail(err::iterVarNotInterval(f.variable, v->type), "foreach statement", f.location);
    // The variable's type is kept on the node, and by this point it is known to be an interval.
    f.variableType.type = v->type;
    const bool shared = v->sharing.has_value();
    if (shared) {
      // The loop both reads and writes its variable.
      if (s_.initMode == InitMode::Normal && !hasRight(*v->sharing, ParamAttr::Read))
        fail(err::sharedAccess("read", f.variable), "expression", f.location);
      checkSharedWrite(*v, f.variable, ex_, f.location, "expression");
    }
    StmResult body = check(f.body);
    if (contains(body.uses, UseKind::Comm))
      fail(err::commInForeach(f.body), "statement", f.location);
    if (contains(body.uses, UseKind::Wait))
      fail(err::waitInForeach(f.body), "statement", f.location);
    if (shared) return StmResult{body.jumps, {UseKind::Shared}};
    return body;
  }

  StmResult checkNode(IfStm& i, Stm*) {
    // Starting at 1 is neutral for the minimum: a then part with 1 and an elsif part with 0 give
    // 0, so one branch that does not jump is enough.
    StmResult result{1, {}};
    auto part = [&](Exp* condition, Location loc, Stm* stm) {
      beginReads();
      checkExp(condition, ex_, loc, boolTy());
      addUses(result.uses, readUses());
      StmResult r = check(stm);
      result.jumps = std::min(result.jumps, r.jumps);
      addUses(result.uses, r.uses);
    };
    part(i.condition, i.location, i.thenPart.statement);
    for (ElsifBranch& b : i.elsifParts) part(b.condition, b.location, b.statement);
    if (i.elsePart) {
      StmResult r = check(i.elsePart->stm);
      result.jumps = std::min(result.jumps, r.jumps);
      addUses(result.uses, r.uses);
    } else {
      // Without an else part, control can pass through when no condition holds, so the statement
      // does not count as jumping.
      result.jumps = 0;
    }
    return result;
  }

  // Types the scrutinee and the patterns and judges their coverage; kept
  // apart from checkNode, which recurses once per nested case statement.
  // Returns whether the scrutinee reads a shared variable.
  bool checkCaseHead(CaseStm& c) {
    beginReads();
    std::vector<const TypeExp*> types;
    types.reserve(c.branches.size());
    for (CaseEntry& e : c.branches)
      types.push_back(checkPattern(e.branch.pattern, ex_, c.location, PatternUse::ReadOnly));
    // The patterns are typed before the scrutinee, and their common type is what the scrutinee
    // must fit.
    const TypeExp* expected = joinTypes(ex_.arena(), types);
    const TypeExp* found = inferExp(c.scrutinee, ex_, c.location);
    if (!compatibleType(expected, found))
      fail(err::illTyped(c.scrutinee, found, expected), "expression", c.location);
    // Patterns without a common type ("any" among them) leave the
    // scrutinee its own type.
    annotateExp(c.scrutinee, typeHasConflict(expected) ? found : expected, ex_, c.location);
    // Must be read here, before the branch statements are checked, because they reuse the same
    // flag.
    const bool sharedScrutinee = !readUses().empty();

    std::vector<Coverage> coverages;
    coverages.reserve(c.branches.size());
    PatternCoverage coverage(ex_);
    for (CaseEntry& e : c.branches) coverages.push_back(coverage.of(e.branch.pattern, found));
    std::vector<const Coverage*> patterns;
    std::vector<std::int32_t*> cells;
    patterns.reserve(coverages.size());
    cells.reserve(coverages.size());
    // Addresses are taken only after the list of coverages is complete, so that no later growth
    // can move them. Each cell is the covered field of its own branch, which coverPatterns fills
    // and the loop below reads.
    for (std::size_t k = 0; k < coverages.size(); ++k) {
      patterns.push_back(&coverages[k]);
      cells.push_back(&c.branches[k].branch.covered);
    }
    // In an init statement the report leaves at once, so the warnings about redundant patterns
    // further down are not reached.
    if (!coverPatterns(patterns, cells)) {
      if (s_.initMode == InitMode::ProcessInit || s_.initMode == InitMode::ComponentInit)
        fail(err::initMatchNotExhaustive(), initContext(s_.initMode), c.location);
      printWarning(s_, err::nonExhaustiveMatch(), "case statement", c.location);
    }
    for (CaseEntry& e : c.branches)
      if (e.branch.covered == 0)
        printWarning(s_, err::redundantPattern(), "case statement", e.location);
    return sharedScrutinee;
  }

  StmResult checkNode(CaseStm& c, Stm* self) {
    const bool sharedScrutinee = checkCaseHead(c);
    StmResult result{1, {}};
    for (CaseEntry& e : c.branches) {
      StmResult r = check(e.branch.statement);
      result.jumps = std::min(result.jumps, r.jumps);
      addUses(result.uses, r.uses);
    }
    // The scrutinee's shared read is not added to the uses; it is only tested against
    // communications in the branches.
    if (sharedScrutinee && contains(result.uses, UseKind::Comm))
      fail(err::singleCommViolated(self, {UseKind::Shared}, result.uses), "statement", c.location);
    return result;
  }

  StmResult checkNode(SelectStm& sel, Stm* self) {
    StmResult result{1, {}};
    bool communicatesUnderUnless = false;
    for (std::size_t g = 0; g < sel.groups.size(); ++g) {
      std::vector<UseKind> groupUses;
      for (SelectBranch& b : sel.groups[g]) {
        StmResult r = check(b.statement);
        result.jumps = std::min(result.jumps, r.jumps);
        addUses(groupUses, r.uses);
      }
      // A communication in the first group is harmless; only one in a later group, which stands
      // under an unless, calls for the port test below.
      if (g > 0 && contains(groupUses, UseKind::Comm)) communicatesUnderUnless = true;
      addUses(result.uses, groupUses);
    }
    // Relies on the first group existing and having at least one branch.
    const Location loc = sel.groups.front().front().location;
    if (communicatesUnderUnless) {
      bool oneP = false;
      try {
        std::vector<CommPort> answers;
        // The branches of all groups are asked, the first included, and their answers must come
        // down to one port. A PortDisagreement counts as a failed test, not as an error of its
        // own.
        for (const auto& group : sel.groups)
          for (const SelectBranch& b : group) answers.push_back(stmCommPort(b.statement));
        oneP = distinctPorts(answers).size() == 1;
      } catch (const PortDisagreement&) {
      }
      if (!oneP) fail(err::commUnderUnless(self), "statement", loc);
    }
    // A single group has no unless, so the kind is added only from two groups on.
    if (sel.groups.size() > 1) addUses(result.uses, {UseKind::Unless});
    return result;
  }

  StmContext& cx_;
  ExpContext& ex_;
  CheckState& s_;
};

}  // namespace

std::vector<UseKind> dedupUses(const std::vector<UseKind>& a, const std::vector<UseKind>& b) {
  std::vector<UseKind> uses;
  addUses(uses, a);
  addUses(uses, b);
  return uses;
}

bool allowedUsePair(UseKind first, UseKind second) {
  using U = UseKind;
  // The relation is the same in both directions. A shared access goes with another one, a wait or
  // an unless, and a wait goes with an unless; two waits or two unless forms are refused. A
  // communication goes with nothing, so in a sequence it must be the only part with uses.
  switch (first) {
    case U::Shared:
      return second == U::Shared || second == U::Wait || second == U::Unless;
    case U::Wait:
    case U::Unless:
      return second == U::Shared || (first == U::Wait ? second == U::Unless : second == U::Wait);
    case U::Comm:
      return false;
  }
  return false;
}

StmResult checkStm(Stm* stm, StmContext& cx) { return StmChecker(cx).check(stm); }

}  // namespace velc
