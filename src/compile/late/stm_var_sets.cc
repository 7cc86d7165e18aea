/*
 * Answers three questions about a norm statement or expression by walking its tree: whether it may
 * write state, whether it holds an On, and which candidate names occur in it. Statement walks go
 * through anySeqLeaf, which takes Seq chains apart, so the leaf functions have no Seq case and
 * recurse only into nested bodies. Statements and expressions call each other, because a LetExp
 * carries a statement inside an expression. The two yes-or-no questions stop at the first hit,
 * while name collection visits everything it can reach and adds to a set owned by the caller.
 */
#include "compile/late/stm_var_sets.h"

#include "base/internal_failure.h"
#include "compile/convert/seq_walk.h"

namespace velc {

namespace {

// An empty list writes nothing and gives false.
bool anyWrites(const NormExpList& xs, const WriteTest& test) {
  for (NormExpRef x : xs)
    if (expWritesState(*x, test)) return true;
  return false;
}

// Only Assign can name a written variable itself; the other kinds pass the question to their
// parts. A block's body is tested with the same WriteTest, so an assignment to a local declared
// there counts as a state write unless the caller has already put that name in one of the two
// sets.
bool leafVarSets(const NormStm& s, const WriteTest& test) {
  if (const auto* n = s.as<norm::Block>()) return stmVarSets(*n->body, test);
  if (const auto* n = s.as<norm::On>()) return expWritesState(*n->condition, test);
  if (const auto* n = s.as<norm::Assign>()) return pathVarSet(*n->target, test) || expWritesState(*n->value, test);
  // The loop variable is tested as an expression, not as a target: a plain Var here gives false
  // even when isState would hold for its name.
  if (const auto* n = s.as<norm::Foreach>()) return expWritesState(*n->variable, test) || stmVarSets(*n->body, test);
  if (const auto* n = s.as<norm::While>()) return expWritesState(*n->condition, test) || stmVarSets(*n->body, test);
  if (const auto* n = s.as<norm::If>())
    return expWritesState(*n->condition, test) || stmVarSets(*n->thenPart, test) ||
           stmVarSets(*n->elsePart, test);
  return false;
}

// Only statement parts are searched. An On inside the LetExp of a condition or an assigned value
// does not make the leaf a guard.
bool leafIsGuard(const NormStm& s) {
  if (s.is<norm::On>()) return true;
  if (const auto* n = s.as<norm::Block>()) return isGuardStm(*n->body);
  if (const auto* n = s.as<norm::Foreach>()) return isGuardStm(*n->body);
  if (const auto* n = s.as<norm::While>()) return isGuardStm(*n->body);
  if (const auto* n = s.as<norm::If>()) return isGuardStm(*n->thenPart) || isGuardStm(*n->elsePart);
  if (const auto* n = s.as<norm::Select>()) {
    for (const NormStmList& group : n->groups)
      for (NormStmRef alternative : group)
        if (isGuardStm(*alternative)) return true;
  }
  return false;
}

// Holds references to both sets, so it must not outlive them. Names found earlier stay in the
// result, which lets a caller gather over several calls.
class NameCollector {
 public:
  NameCollector(const CNameSet& candidates, CNameSet& found) : candidates_(candidates), found_(found) {}

  void exp(const NormExp& e) {
    if (const auto* n = e.as<norm::Var>()) return name(n->name);
    if (const auto* n = e.as<norm::Ref>()) return name(n->name);
    if (const auto* n = e.as<norm::LetExp>()) {
      stm(*n->statement);
      return exp(*n->result);
    }
    if (const auto* n = e.as<norm::Construct>()) return exp(*n->argument);
    if (const auto* n = e.as<norm::Matches>()) return exp(*n->value);
    if (const auto* n = e.as<norm::Destr>()) return exp(*n->value);
    // The field's own label is not a variable name, so only the record is searched.
    if (const auto* n = e.as<norm::Field>()) return exp(*n->record);
    if (const auto* n = e.as<norm::Unary>()) return exp(*n->operand);
    if (const auto* n = e.as<norm::Index>()) return both(*n->array, *n->index);
    if (const auto* n = e.as<norm::QueueBinary>()) return both(*n->first, *n->second);
    if (const auto* n = e.as<norm::Binary>()) return both(*n->left, *n->right);
    if (const auto* n = e.as<norm::Cond>()) {
      exp(*n->condition);
      return both(*n->ifTrue, *n->ifFalse);
    }
    if (const auto* n = e.as<norm::Call>()) return list(n->args);
    if (const auto* n = e.as<norm::ExternCall>()) return list(n->args);
    if (const auto* n = e.as<norm::QueueLit>()) return list(n->elements);
    if (const auto* n = e.as<norm::ArrayLit>()) return list(n->elements);
    if (const auto* n = e.as<norm::RecordLit>())
      for (const norm::FieldValue& f : n->fields) exp(*f.value);
  }

  void stm(const NormStm& s) {
    // Returning false for each leaf keeps the walk going to the end; true would stop it with names
    // still uncollected.
    anySeqLeaf(&s, [this](NormStmRef leaf) {
      one(*leaf);
      return false;
    });
  }

 private:
  void name(const std::string& n) {
    if (candidates_.contains(n)) found_.insert(n);
  }
  void both(const NormExp& a, const NormExp& b) {
    exp(a);
    exp(b);
  }
  void list(const NormExpList& xs) {
    for (NormExpRef x : xs) exp(*x);
  }
  void one(const NormStm& s) {
    if (const auto* n = s.as<norm::Block>()) return stm(*n->body);
    if (const auto* n = s.as<norm::On>()) return exp(*n->condition);
    if (const auto* n = s.as<norm::Return>()) return exp(*n->value);
    // Written and read names are collected alike: with candidates x and y, the assignment x := y +
    // z adds x and y but not z.
    if (const auto* n = s.as<norm::Assign>()) return both(*n->target, *n->value);
    if (const auto* n = s.as<norm::Foreach>()) {
      exp(*n->variable);
      return stm(*n->body);
    }
    if (const auto* n = s.as<norm::While>()) {
      exp(*n->condition);
      return stm(*n->body);
    }
    if (const auto* n = s.as<norm::If>()) {
      exp(*n->condition);
      stm(*n->thenPart);
      return stm(*n->elsePart);
    }
    if (const auto* n = s.as<norm::Select>())
      for (const NormStmList& group : n->groups)
        for (NormStmRef alternative : group) stm(*alternative);
  }

  const CNameSet& candidates_;
  CNameSet& found_;
};

}  // namespace

void collectNames(const NormStm& s, const CNameSet& candidates, CNameSet& found) {
  NameCollector(candidates, found).stm(s);
}

void collectNames(const NormExp& e, const CNameSet& candidates, CNameSet& found) {
  NameCollector(candidates, found).exp(e);
}

bool stmVarSets(const NormStm& s, const WriteTest& test) {
  return anySeqLeaf(&s, [&test](NormStmRef leaf) { return leafVarSets(*leaf, test); });
}

// The root of the path decides. For a[i].f the walk goes from the Field to the Index to the Var a,
// and gives true when a is state. If a is local, the index is still tested, but a plain i gives
// false even if i is state, since reading it writes nothing.
bool pathVarSet(const NormExp& target, const WriteTest& test) {
  if (const auto* v = target.as<norm::Var>()) return test.isState(v->name);
  if (const auto* f = target.as<norm::Field>()) return pathVarSet(*f->record, test);
  if (const auto* i = target.as<norm::Index>()) return pathVarSet(*i->array, test) || expWritesState(*i->index, test);
  // This call must not return: control would otherwise run off the end of a function that owes a
  // bool, which is undefined behaviour.
  reportUnexpectedFailure(test.failure, test.phase);
}

// A LetExp's statement is the sole source of a true answer; the other cases just look for one
// deeper down. Thus x + 1 gives false for a state variable x, while a LetExp that assigns x and
// yields 0 gives true, however deeply it sits among operands or arguments.
bool expWritesState(const NormExp& e, const WriteTest& test) {
  if (const auto* n = e.as<norm::LetExp>()) return stmVarSets(*n->statement, test) || expWritesState(*n->result, test);
  if (const auto* n = e.as<norm::Construct>()) return expWritesState(*n->argument, test);
  if (const auto* n = e.as<norm::Matches>()) return expWritesState(*n->value, test);
  if (const auto* n = e.as<norm::Destr>()) return expWritesState(*n->value, test);
  if (const auto* n = e.as<norm::Field>()) return expWritesState(*n->record, test);
  if (const auto* n = e.as<norm::Index>()) return expWritesState(*n->array, test) || expWritesState(*n->index, test);
  if (const auto* n = e.as<norm::Unary>()) return expWritesState(*n->operand, test);
  if (const auto* n = e.as<norm::QueueBinary>()) return expWritesState(*n->first, test) || expWritesState(*n->second, test);
  if (const auto* n = e.as<norm::Binary>()) return expWritesState(*n->left, test) || expWritesState(*n->right, test);
  if (const auto* n = e.as<norm::Cond>())
    return expWritesState(*n->condition, test) || expWritesState(*n->ifTrue, test) ||
           expWritesState(*n->ifFalse, test);
  if (const auto* n = e.as<norm::Call>()) return anyWrites(n->args, test);
  if (const auto* n = e.as<norm::ExternCall>()) return anyWrites(n->args, test);
  if (const auto* n = e.as<norm::QueueLit>()) return anyWrites(n->elements, test);
  if (const auto* n = e.as<norm::ArrayLit>()) return anyWrites(n->elements, test);
  if (const auto* n = e.as<norm::RecordLit>()) {
    for (const norm::FieldValue& f : n->fields)
      if (expWritesState(*f.value, test)) return true;
  }
  return false;
}

bool isGuardStm(const NormStm& s) {
  return anySeqLeaf(&s, [](NormStmRef leaf) { return leafIsGuard(*leaf); });
}

}  // namespace velc
