#pragma once
// Relations on checked types. Sizes and bounds are reasoned about only when
// they are integer literals; a queue size of -1 means "not known yet".
// Arguments are (expected, found) for compatibleType; the joins and meets
// allocate the types they build in the arena.
#include <optional>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "base/arena.h"
#include "syntax/tree/type_exp.h"

namespace velc {

// The value of a size or bound that is an integer literal.
std::optional<std::int32_t> literalValue(const Exp* e);

// A union item without argument (the tree stores NoTy there).
bool isAbsentArgument(const TypeExp* t);

bool equalType(const TypeExp* a, const TypeExp* b);
bool compatibleType(const TypeExp* expected, const TypeExp* found);

// Least common type; AnyTy (possibly inside a structure) when there is none.
const TypeExp* joinType(NodeMaker arena, const TypeExp* a, const TypeExp* b);
// Folds from the last element towards the first; empty gives AnyTy.
const TypeExp* joinTypes(NodeMaker arena, const std::vector<const TypeExp*>& ts);

// Greatest common type; NoTy when there is none.
const TypeExp* meetType(NodeMaker arena, const TypeExp* a, const TypeExp* b);
const TypeExp* meetTypes(NodeMaker arena, const std::vector<const TypeExp*>& ts);

bool typeHasConflict(const TypeExp* t);
bool typeDetermined(const TypeExp* t);

// The types already found free of conflicts (or determined). The types of
// nested literals share their inner parts; with a memo each part is walked
// once rather than once per level.
using TypeMemo = std::unordered_set<const TypeExp*>;
bool typeHasConflict(const TypeExp* t, TypeMemo& conflictFree);
bool typeDetermined(const TypeExp* t, TypeMemo& determined);
// nat and intervals become int, also inside queues, arrays and records.
const TypeExp* widenType(NodeMaker arena, const TypeExp* t);

// The interval lo..hi with fresh literal bounds.
const TypeExp* makeLiteralInterval(NodeMaker arena, std::int32_t lo,
                                   std::int32_t hi);

}  // namespace velc
