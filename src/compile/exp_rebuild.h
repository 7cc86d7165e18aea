/*
 * Rewrites one level of an expression by handing its direct parts to a callback and building a
 * node of the same kind around the results in the arena. It does not recurse by itself: depth
 * comes from a callback that calls rebuildParts again. The original node is left as it was.
 */
#pragma once
// One level of an expression rewrite: a compound node rebuilt around its
// parts, each mapped by `sub`; the walkers decide what happens at the
// leaves and recurse through `sub`.
#include <utility>

#include "base/arena.h"
#include "compile/norm_alloc.h"
#include "compile/norm/norm_exp.h"

namespace velc {

// Leaves (booleans, constants, Var, Ref, EnumConst, UnionConst, Wildcard)
// come back as `self`; a LetExp is rebuilt with its statement unchanged.
template <class Sub>
NormExpRef rebuildParts(NormExpRef self, Arena& arena, Sub&& sub) {
  // Maps a list in order; the result has the same length, and an empty list stays empty.
  auto list = [&](const NormExpList& xs) {
    NormExpList out;
    out.reserve(xs.size());
    for (NormExpRef x : xs) out.push_back(sub(x));
    return out;
  };
  const NormExp& e = *self;
  // A compound gets a new node even if sub returns its parts unchanged, so a result that differs
  // from self does not prove that anything was rewritten.
  if (const auto* n = e.as<norm::Construct>())
    return makeExp(arena, norm::Construct{n->constructor, sub(n->argument), n->type});
  if (const auto* n = e.as<norm::Matches>()) return makeExp(arena, norm::Matches{n->constructor, sub(n->value)});
  if (const auto* n = e.as<norm::Destr>()) return makeExp(arena, norm::Destr{n->constructor, sub(n->value)});
  if (const auto* n = e.as<norm::Field>()) return makeExp(arena, norm::Field{sub(n->record), n->field, n->type});
  if (const auto* n = e.as<norm::Index>()) {
    // The array is mapped before the index, which matters to a callback that keeps state, such as
    // one that collects names.
    NormExpRef array = sub(n->array);
    return makeExp(arena, norm::Index{array, sub(n->index), n->type});
  }
  if (const auto* n = e.as<norm::Unary>()) return makeExp(arena, norm::Unary{n->code, n->type, sub(n->operand)});
  if (const auto* n = e.as<norm::QueueBinary>()) {
    NormExpRef first = sub(n->first);
    return makeExp(arena, norm::QueueBinary{n->code, n->type, first, sub(n->second)});
  }
  if (const auto* n = e.as<norm::Binary>()) {
    NormExpRef left = sub(n->left);
    return makeExp(arena, norm::Binary{n->code, n->type, left, sub(n->right)});
  }
  if (const auto* n = e.as<norm::Cond>()) {
    NormExpRef c = sub(n->condition);
    NormExpRef t = sub(n->ifTrue);
    return makeExp(arena, norm::Cond{c, t, sub(n->ifFalse)});
  }
  // Function, argument types and result type are carried over as they are, so sub should return
  // arguments that still fit them.
  if (const auto* n = e.as<norm::Call>()) return makeExp(arena, norm::Call{n->function, list(n->args), n->argTypes, n->result});
  if (const auto* n = e.as<norm::ExternCall>())
    return makeExp(arena, norm::ExternCall{n->function, list(n->args), n->argTypes, n->result});
  if (const auto* n = e.as<norm::QueueLit>()) return makeExp(arena, norm::QueueLit{list(n->elements), n->type});
  if (const auto* n = e.as<norm::ArrayLit>()) return makeExp(arena, norm::ArrayLit{list(n->elements), n->type});
  if (const auto* n = e.as<norm::RecordLit>()) {
    std::vector<norm::FieldValue> fields;
    fields.reserve(n->fields.size());
    for (const norm::FieldValue& f : n->fields) fields.push_back(norm::FieldValue{f.name, sub(f.value)});
    return makeExp(arena, norm::RecordLit{std::move(fields), n->type});
  }
  // A walker that must also rewrite the statement has to treat LetExp itself before calling this.
  if (const auto* n = e.as<norm::LetExp>()) return makeExp(arena, norm::LetExp{n->statement, sub(n->result)});
  // A compound kind without a branch above would end here too, with its parts never passed to sub.
  return self;
}

}  // namespace velc
