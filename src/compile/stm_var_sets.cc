/*
 * Tells, from the syntax alone, whether a statement or expression can write a state variable, and
 * whether a statement contains a guard. Statements are split into leaves by anySeqLeaf, and the
 * leaf functions call back into the public ones for nested bodies. The write test is mutually
 * recursive, since a let expression holds a statement and statements hold expressions. What counts
 * as state is left to the caller's WriteTest, which is passed unchanged through the recursion.
 */
#include "compile/stm_var_sets.h"

#include "base/internal_failure.h"
#include "compile/seq_walk.h"

namespace velc {

namespace {

bool anyWrites(const NormExpList& xs, const WriteTest& test) {
  for (NormExpRef x : xs)
    if (expWritesState(*x, test)) return true;
  return false;
}

bool leafVarSets(const NormStm& s, const WriteTest& test) {
  if (const auto* n = s.as<norm::Block>()) return stmVarSets(*n->body, test);
  if (const auto* n = s.as<norm::On>()) return expWritesState(*n->condition, test);
  // An assignment counts through its target's root variable, through an index inside the target,
  // or through a let nested in the value.
  if (const auto* n = s.as<norm::Assign>()) return pathVarSet(*n->target, test) || expWritesState(*n->value, test);
  if (const auto* n = s.as<norm::Foreach>()) return expWritesState(*n->variable, test) || stmVarSets(*n->body, test);
  if (const auto* n = s.as<norm::While>()) return expWritesState(*n->condition, test) || stmVarSets(*n->body, test);
  // Either branch is enough, whatever the condition. Both parts are dereferenced, so an If must
  // carry an else part.
  if (const auto* n = s.as<norm::If>())
    return expWritesState(*n->condition, test) || stmVarSets(*n->thenPart, test) ||
           stmVarSets(*n->elsePart, test);
  return false;
}

// One On at any depth of nested statements makes the leaf a guard. Conditions and values are not
// searched, so an On inside a let expression does not count.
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

}  // namespace

bool stmVarSets(const NormStm& s, const WriteTest& test) {
  return anySeqLeaf(&s, [&test](NormStmRef leaf) { return leafVarSets(*leaf, test); });
}

// Strips fields and indices down to the root variable: for s.f[i] it goes from the index to the
// field to s, and asks isState about s. The index i is only read, so it counts just when
// evaluating it writes. A target of another kind ends in reportUnexpectedFailure, which does not
// return.
bool pathVarSet(const NormExp& target, const WriteTest& test) {
  if (const auto* v = target.as<norm::Var>()) return test.isState(v->name);
  if (const auto* f = target.as<norm::Field>()) return pathVarSet(*f->record, test);
  if (const auto* i = target.as<norm::Index>()) return pathVarSet(*i->array, test) || expWritesState(*i->index, test);
  reportUnexpectedFailure(test.failure, test.phase);
}

// Reading a state variable is not a write: a plain variable falls through to false. The let case
// is where a write can enter; the other cases only pass on what their operands yield. A call is
// judged by its arguments, without looking into the function called.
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
