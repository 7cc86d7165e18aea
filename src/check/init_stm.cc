#include "check/init_stm.h"

#include <utility>
#include <vector>

namespace velc {

namespace {

bool isVariable(const IdentExp& id) { return std::holds_alternative<VarIdent>(id.info.kind); }

// Pushes the operands whose reads count; a worklist keeps long operator
// chains off the call stack.
struct ReadCollector {
  NameSet& out;
  std::vector<const Exp*>& todo;

  void operator()(const AnyExp&) const {}
  void operator()(const BoolExp&) const {}
  void operator()(const IntExp&) const {}
  void operator()(const CallExp&) const {}
  void operator()(const IdentExp& n) const {
    if (isVariable(n)) out.insert(n.name);
  }
  void operator()(const RefExp& n) const { out.insert(n.name); }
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
NameSet targetReads(const Exp* target) {
  const Exp* e = targetCore(target);
  if (const auto* f = e->as<FieldExp>()) return readVars(f->record);
  if (const auto* i = e->as<IndexExp>()) {
    NameSet reads = readVars(i->array);
    reads.merge(readVars(i->index));
    return reads;
  }
  return {};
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
  void warnReads(const NameSet& reads, const NameSet& in, Location at) {
    std::vector<std::string> missing;
    for (const std::string& n : reads)
      if (!in.contains(n)) missing.push_back(n);
    if (missing.empty()) return;
    printInitWarning(
        InitWarning{InitWarningKind::StmUninit, at, "", joinVariableNames(std::move(missing))},
        env_);
  }

  void warnUnreachable(Location at) {
    printInitWarning(InitWarning{InitWarningKind::UnreachableStm, at, "", ""}, env_);
  }

  StmResult analyse(const Stm*, const NullStm&, NameSet in) { return fallThrough(std::move(in)); }
  StmResult analyse(const Stm*, const TagStm&, NameSet in) { return fallThrough(std::move(in)); }
  StmResult analyse(const Stm*, const WaitStm&, NameSet in) { return fallThrough(std::move(in)); }
  StmResult analyse(const Stm*, const SyncStm&, NameSet in) { return fallThrough(std::move(in)); }

  StmResult analyse(const Stm*, const ReturnStm&, NameSet) {
    throw InitFailure{"checkInitStm"};
  }

  StmResult analyse(const Stm*, const ToStm& s, NameSet in) {
    StmResult r;
    r.emplace(s.target, std::move(in));
    return r;
  }

  StmResult analyse(const Stm*, const OnStm& s, NameSet in) {
    warnReads(readVars(s.condition), in, s.location);
    return fallThrough(std::move(in));
  }

  StmResult analyse(const Stm*, const SendStm& s, NameSet in) {
    for (const Exp* v : s.arguments) warnReads(readVars(v), in, s.port.location);
    return fallThrough(std::move(in));
  }

  StmResult analyse(const Stm*, const ReceiveStm& s, NameSet in) {
    NameSet received = targetVariables(s.patterns);
    for (const Exp* p : s.patterns) warnReads(targetReads(p), in, s.port.location);
    NameSet after = joined(std::move(in), received);
    if (s.where) warnReads(readVars(s.where), after, s.port.location);
    return fallThrough(std::move(after));
  }

  StmResult analyse(const Stm*, const AssignStm& s, NameSet in) {
    for (const Exp* t : s.targets) warnReads(targetReads(t), in, s.location);
    for (const Exp* v : s.values) warnReads(readVars(v), in, s.location);
    return fallThrough(joined(std::move(in), targetVariables(s.targets)));
  }

  StmResult analyse(const Stm*, const AnyAssignStm& s, NameSet in) {
    for (const Exp* t : s.targets) warnReads(targetReads(t), in, s.location);
    NameSet after = joined(std::move(in), targetVariables(s.targets));
    if (s.where) warnReads(readVars(s.where), after, s.location);
    return fallThrough(std::move(after));
  }

  // The conditions are all tested before the branches are analysed.
  StmResult analyse(const Stm*, const IfStm& s, NameSet in) {
    warnReads(readVars(s.condition), in, s.location);
    for (const ElsifBranch& b : s.elsifParts) warnReads(readVars(b.condition), in, b.location);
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
    warnReads(readVars(s.scrutinee), in, s.location);
    for (const CaseEntry& e : s.branches)
      if (!e.branch.covered) warnUnreachable(e.location);
    StmResult r;
    for (const CaseEntry& e : s.branches) {
      if (!e.branch.covered) continue;
      const Exp* pattern = e.branch.pattern;
      warnReads(targetReads(pattern), in, s.location);
      NameSet bound;
      addTargetVariable(pattern, bound);
      mergeResults(r, run(e.branch.statement, joined(in, bound)));
    }
    return r;
  }

  // The loop may end before its first iteration; what the body
  // initialises is not carried into the next one.
  StmResult analyse(const Stm*, const WhileStm& s, NameSet in) {
    warnReads(readVars(s.condition), in, s.location);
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
  std::vector<const Exp*> todo{e};
  ReadCollector collect{out, todo};
  while (!todo.empty()) {
    const Exp* x = todo.back();
    todo.pop_back();
    if (x) std::visit(collect, x->node);
  }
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
