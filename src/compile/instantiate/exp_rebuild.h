#pragma once
// One level of an expression rewrite: a compound node rebuilt around its
// parts, each mapped by `sub`; the walkers decide what happens at the
// leaves and recurse through `sub`.
#include <utility>

#include "base/arena.h"
#include "compile/convert/norm_alloc.h"
#include "compile/norm/norm_exp.h"

namespace velc {

// Leaves (booleans, constants, Var, Ref, EnumConst, UnionConst, Wildcard)
// come back as `self`; a LetExp is rebuilt with its statement unchanged.
// A node whose parts all come back unchanged is itself the result, so a
// rewrite that changes nothing allocates nothing.
template <class Sub>
NormExpRef rebuildParts(NormExpRef self, Arena& arena, Sub&& sub) {
  bool changed = false;
  auto one = [&](NormExpRef x) {
    NormExpRef y = sub(x);
    changed = changed || y != x;
    return y;
  };
  auto list = [&](const NormExpList& xs) {
    NormExpList out;
    out.reserve(xs.size());
    for (NormExpRef x : xs) out.push_back(one(x));
    return out;
  };
  auto make = [&](auto node) { return changed ? makeExp(arena, std::move(node)) : self; };
  const NormExp& e = *self;
  if (const auto* n = e.as<norm::Construct>()) return make(norm::Construct{n->constructor, one(n->argument), n->type});
  if (const auto* n = e.as<norm::Matches>()) return make(norm::Matches{n->constructor, one(n->value)});
  if (const auto* n = e.as<norm::Destr>()) return make(norm::Destr{n->constructor, one(n->value)});
  if (const auto* n = e.as<norm::Field>()) return make(norm::Field{one(n->record), n->field, n->type});
  if (const auto* n = e.as<norm::Index>()) {
    NormExpRef array = one(n->array);
    return make(norm::Index{array, one(n->index), n->type});
  }
  if (const auto* n = e.as<norm::Unary>()) return make(norm::Unary{n->code, n->type, one(n->operand)});
  if (const auto* n = e.as<norm::QueueBinary>()) {
    NormExpRef first = one(n->first);
    return make(norm::QueueBinary{n->code, n->type, first, one(n->second)});
  }
  if (const auto* n = e.as<norm::Binary>()) {
    NormExpRef left = one(n->left);
    return make(norm::Binary{n->code, n->type, left, one(n->right)});
  }
  if (const auto* n = e.as<norm::Cond>()) {
    NormExpRef c = one(n->condition);
    NormExpRef t = one(n->ifTrue);
    return make(norm::Cond{c, t, one(n->ifFalse)});
  }
  if (const auto* n = e.as<norm::Call>()) return make(norm::Call{n->function, list(n->args), n->argTypes, n->result});
  if (const auto* n = e.as<norm::ExternCall>())
    return make(norm::ExternCall{n->function, list(n->args), n->argTypes, n->result});
  if (const auto* n = e.as<norm::QueueLit>()) return make(norm::QueueLit{list(n->elements), n->type});
  if (const auto* n = e.as<norm::ArrayLit>()) return make(norm::ArrayLit{list(n->elements), n->type});
  if (const auto* n = e.as<norm::RecordLit>()) {
    std::vector<norm::FieldValue> fields;
    fields.reserve(n->fields.size());
    for (const norm::FieldValue& f : n->fields) fields.push_back(norm::FieldValue{f.name, one(f.value)});
    return make(norm::RecordLit{std::move(fields), n->type});
  }
  if (const auto* n = e.as<norm::LetExp>()) return make(norm::LetExp{n->statement, one(n->result)});
  return self;
}

}  // namespace velc
