#include "check/init_stm.h"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace velc {

namespace {

// The index of a statement kind in Stm's variant.
template <class T, std::size_t I = 0>
constexpr std::size_t variantIndex() {
  if constexpr (std::is_same_v<std::variant_alternative_t<I, decltype(Stm::node)>, T>) return I;
  else return variantIndex<T, I + 1>();
}

bool isVariable(const IdentExp& id) { return std::holds_alternative<VarIdent>(id.info.kind); }

// Pushes the operands whose reads count; a worklist keeps long operator
// chains off the call stack. Each variable read goes to `out` (once per
// read).
template <class Out>
struct ReadCollector {
  Out& out;
  std::vector<const Exp*>& todo;

  void operator()(const AnyExp&) const {}
  void operator()(const BoolExp&) const {}
  void operator()(const IntExp&) const {}
  void operator()(const CallExp&) const {}
  void operator()(const IdentExp& n) const {
    if (isVariable(n)) out(n.name);
  }
  void operator()(const RefExp& n) const { out(n.name); }
  void operator()(const FieldExp& n) const { todo.push_back(n.record); }
  void operator()(const IndexExp& n) const {
    todo.push_back(n.array);
    todo.push_back(n.index);
  }
  void operator()(const ConstrExp& n) const { todo.push_back(n.arg); }
  void operator()(const UnopExp& n) const { todo.push_back(n.operand); }
  void operator()(const BinopExp& n) const {
    todo.push_back(n.left);
    todo.push_back(n.right);
  }
  void operator()(const QueueBinopExp& n) const {
    todo.push_back(n.first);
    todo.push_back(n.second);
  }
  void operator()(const CondExp& n) const {
    todo.push_back(n.cond);
    todo.push_back(n.ifTrue);
    todo.push_back(n.ifFalse);
  }
  void operator()(const ArrayExp& n) const { todo.insert(todo.end(), n.elements.begin(), n.elements.end()); }
  void operator()(const QueueExp& n) const { todo.insert(todo.end(), n.elements.begin(), n.elements.end()); }
  void operator()(const RecordExp& n) const {
    for (const FieldValue& f : n.fields) todo.push_back(f.value);
  }
  void operator()(const ParenExp& n) const { todo.push_back(n.inner); }
};

// Calls out(name) for each variable the expression reads; the worklist is
// only allocated for an expression with operands.
template <class Out>
void forEachRead(const Exp* e, Out out) {
  std::vector<const Exp*> todo;
  ReadCollector<Out> collect{out, todo};
  if (e) std::visit(collect, e->node);
  while (!todo.empty()) {
    const Exp* x = todo.back();
    todo.pop_back();
    if (x) std::visit(collect, x->node);
  }
}

// Targets and patterns are looked at through parentheses and constructors.
const Exp* targetCore(const Exp* e) {
  for (;;) {
    if (const auto* p = e->as<ParenExp>()) {
      e = p->inner;
    } else if (const auto* c = e->as<ConstrExp>(); c && c->arg) {
      e = c->arg;
    } else {
      return e;
    }
  }
}

// What updating a target reads: a field or an element needs the whole
// variable, and the index.
template <class Out>
void forEachTargetRead(const Exp* target, Out out) {
  const Exp* e = targetCore(target);
  if (const auto* f = e->as<FieldExp>()) {
    forEachRead(f->record, out);
  } else if (const auto* i = e->as<IndexExp>()) {
    forEachRead(i->array, out);
    forEachRead(i->index, out);
  }
}

// The variable a target gives a value to; a field or element update gives
// none.
void addTargetVariable(const Exp* target, NameSet& into) {
  const Exp* e = targetCore(target);
  if (const auto* id = e->as<IdentExp>()) {
    if (isVariable(*id)) into.insert(id->name);
  } else if (const auto* r = e->as<RefExp>()) {
    into.insert(r->name);
  }
}

NameSet targetVariables(const ExpList& targets) {
  NameSet vars;
  for (const Exp* t : targets) addTargetVariable(t, vars);
  return vars;
}

NameSet joined(NameSet a, const NameSet& b) {
  a.insert(b.begin(), b.end());
  return a;
}

StmResult fallThrough(NameSet set) {
  StmResult r;
  r.emplace("", std::move(set));
  return r;
}

class InitStmAnalysis {
 public:
  explicit InitStmAnalysis(const PrintEnv& env) : env_(env) {}

  // The set is taken by value: a statement that falls through hands it on
  // updated, so a long sequence does not copy it once per statement.
  StmResult run(const Stm* stm, NameSet in) {
    return std::visit([&](const auto& node) { return analyse(stm, node, std::move(in)); },
                      stm->node);
  }

 private:
  // Warns about the variables an expression (or what updating a target)
  // reads that `in` lacks, each named once.
  void warnReads(const Exp* e, const NameSet& in, Location at) {
    std::vector<std::string> missing;
    forEachRead(e, [&](const std::string& n) { if (!in.contains(n)) missing.push_back(n); });
    warnMissing(std::move(missing), at);
  }
  void warnTargetReads(const Exp* target, const NameSet& in, Location at) {
    std::vector<std::string> missing;
    forEachTargetRead(target, [&](const std::string& n) { if (!in.contains(n)) missing.push_back(n); });
    warnMissing(std::move(missing), at);
  }
  void warnMissing(std::vector<std::string> missing, Location at) {
    if (missing.empty()) return;
    std::sort(missing.begin(), missing.end());
    missing.erase(std::unique(missing.begin(), missing.end()), missing.end());
    printInitWarning(
        InitWarning{InitWarningKind::StmUninit, at, "", joinVariableNames(std::move(missing))},
        env_);
  }

  // The statements that always fall through, analysed in place on the set;
  // false for the others.
  bool step(const Stm* stm, NameSet& current) {
    switch (stm->node.index()) {
      case variantIndex<NullStm>():
      case variantIndex<TagStm>():
      case variantIndex<WaitStm>():
      case variantIndex<SyncStm>():
        return true;
      case variantIndex<OnStm>(): {
        const auto& s = std::get<OnStm>(stm->node);
        warnReads(s.condition, current, s.location);
        return true;
      }
      case variantIndex<SendStm>(): {
        const auto& s = std::get<SendStm>(stm->node);
        for (const Exp* v : s.arguments) warnReads(v, current, s.port.location);
        return true;
      }
      case variantIndex<ReceiveStm>(): {
        const auto& s = std::get<ReceiveStm>(stm->node);
        NameSet received = targetVariables(s.patterns);
        for (const Exp* p : s.patterns) warnTargetReads(p, current, s.port.location);
        current.merge(received);
        if (s.where) warnReads(s.where, current, s.port.location);
        return true;
      }
      case variantIndex<AssignStm>(): {
        const auto& s = std::get<AssignStm>(stm->node);
        for (const Exp* t : s.targets) warnTargetReads(t, current, s.location);
        for (const Exp* v : s.values) warnReads(v, current, s.location);
        for (const Exp* t : s.targets) addTargetVariable(t, current);
        return true;
      }
      case variantIndex<AnyAssignStm>(): {
        const auto& s = std::get<AnyAssignStm>(stm->node);
        for (const Exp* t : s.targets) warnTargetReads(t, current, s.location);
        for (const Exp* t : s.targets) addTargetVariable(t, current);
        if (s.where) warnReads(s.where, current, s.location);
        return true;
      }
      default:
        return false;
    }
  }

  void warnUnreachable(Location at) {
    printInitWarning(InitWarning{InitWarningKind::UnreachableStm, at, "", ""}, env_);
  }

  StmResult analyse(const Stm*, const ReturnStm&, NameSet) {
    throw InitFailure{"checkInitStm"};
  }

  StmResult analyse(const Stm*, const ToStm& s, NameSet in) {
    StmResult r;
    r.emplace(s.target, std::move(in));
    return r;
  }

  // Null, tag, wait, synchronisation, "on", send, receive and assignments.
  template <class Node>
  StmResult analyse(const Stm* stm, const Node&, NameSet in)
    requires(std::is_same_v<Node, NullStm> || std::is_same_v<Node, TagStm> ||
             std::is_same_v<Node, WaitStm> || std::is_same_v<Node, SyncStm> ||
             std::is_same_v<Node, OnStm> || std::is_same_v<Node, SendStm> ||
             std::is_same_v<Node, ReceiveStm> || std::is_same_v<Node, AssignStm> ||
             std::is_same_v<Node, AnyAssignStm>)
  {
    step(stm, in);
    return fallThrough(std::move(in));
  }

  // The conditions are all tested before the branches are analysed.
  StmResult analyse(const Stm*, const IfStm& s, NameSet in) {
    warnReads(s.condition, in, s.location);
    for (const ElsifBranch& b : s.elsifParts) warnReads(b.condition, in, b.location);
    StmResult r = run(s.thenPart.statement, in);
    for (const ElsifBranch& b : s.elsifParts) mergeResults(r, run(b.statement, in));
    mergeResults(r, s.elsePart ? run(s.elsePart->stm, std::move(in)) : fallThrough(std::move(in)));
    return r;
  }

  StmResult analyse(const Stm*, const SelectStm& s, const NameSet& in) {
    StmResult r;
    for (const auto& group : s.groups)
      for (const SelectBranch& b : group) mergeResults(r, run(b.statement, in));
    return r;
  }

  // A branch its earlier patterns cover is never analysed; with none left
  // the statement cannot end.
  StmResult analyse(const Stm*, const CaseStm& s, const NameSet& in) {
    warnReads(s.scrutinee, in, s.location);
    for (const CaseEntry& e : s.branches)
      if (!e.branch.covered) warnUnreachable(e.location);
    StmResult r;
    for (const CaseEntry& e : s.branches) {
      if (!e.branch.covered) continue;
      const Exp* pattern = e.branch.pattern;
      warnTargetReads(pattern, in, s.location);
      NameSet bound;
      addTargetVariable(pattern, bound);
      mergeResults(r, run(e.branch.statement, joined(in, bound)));
    }
    return r;
  }

  // The loop may end before its first iteration; what the body
  // initialises is not carried into the next one.
  StmResult analyse(const Stm*, const WhileStm& s, NameSet in) {
    warnReads(s.condition, in, s.location);
    StmResult r = run(s.body, in);
    r.insert_or_assign("", std::move(in));
    return r;
  }

  StmResult analyse(const Stm*, const ForeachStm& s, NameSet in) {
    in.insert(s.variable);
    return run(s.body, std::move(in));
  }

  // Sequences nest to the right; walked in a loop.
  StmResult analyse(const Stm* stm, const SeqStm&, NameSet in) {
    StmResult done;
    NameSet current = std::move(in);
    for (;;) {
      const auto* seq = std::get_if<SeqStm>(&stm->node);
      if (!seq) {
        mergeResults(done, run(stm, std::move(current)));
        return done;
      }
      // What falls through hands the set on in place.
      if (step(seq->first, current)) {
        stm = seq->second;
        continue;
      }
      StmResult r = run(seq->first, std::move(current));
      auto end = r.find("");
      if (end == r.end()) {
        warnUnreachable(seq->location);
        mergeResults(done, std::move(r));
        return done;
      }
      current = std::move(end->second);
      r.erase(end);
      mergeResults(done, std::move(r));
      stm = seq->second;
    }
  }

  const PrintEnv& env_;
};

}  // namespace

NameSet readVars(const Exp* e) {
  NameSet out;
  forEachRead(e, [&](const std::string& n) { out.insert(n); });
  return out;
}

void mergeResults(StmResult& into, StmResult from) {
  for (auto& [state, set] : from) {
    auto it = into.find(state);
    if (it == into.end()) {
      into.emplace(state, std::move(set));
      continue;
    }
    std::erase_if(it->second, [&set = set](const std::string& n) { return !set.contains(n); });
  }
}

StmResult checkInitStm(const Stm* stm, const NameSet& initialised, const PrintEnv& env) {
  return InitStmAnalysis(env).run(stm, initialised);
}

const Stm* nullStatement() {
  static const Stm null{NullStm{-1, -1}};
  return &null;
}

}  // namespace velc
