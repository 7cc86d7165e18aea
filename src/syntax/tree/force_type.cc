/*
 * Turns type phrases into TypeExp nodes. forceType dispatches on the rule: the basic types come
 * back as shared constants, while the other forms force their parts and build a node through
 * nodeMaker(ctx). Unions, records, queues and arrays call forceType again for their component
 * types, and forceNameList supplies the names of each group. Lists are walked by loops, so a long
 * list adds no recursion; nested types do.
 */
#include "syntax/tree/force_type.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "base/internal_failure.h"
#include "syntax/tree/force_exp.h"
#include "syntax/tree/name_list.h"
#include "syntax/tree/tree_store.h"

namespace velc {

namespace {

// Grammar rule numbers as stored in action.rule. They must change together with the grammar's
// numbering, or forceType takes the wrong branch.
enum Rule : std::int32_t {
  IdentOne = 125,
  IdentCons = 126,
  FieldListOne = 127,
  FieldListCons = 128,
  ConstructorListOne = 130,
  ConstructorListCons = 131,
  ConstructorBare = 132,
  ConstructorOf = 133,
  TypeBool = 134,
  TypeNat = 135,
  TypeInt = 136,
  TypeName = 137,
  TypeInterval = 138,
  TypeUnion = 139,
  TypeUnionClosed = 140,  // "end" "union"
  TypeRecord = 141,
  TypeRecordClosed = 142,  // "end" "record"
  TypeQueue = 143,
  TypeArray = 144,
};

// Both bounds as written, the low one forced completely first.
const TypeExp* intervalTyRule(const DeferredAction& low, const DeferredAction& high,
                              ReducerContext& ctx) {
  // Two separate statements fix the order, since C++ does not specify the order in which the
  // arguments of one call are evaluated.
  Exp* lowExp = forceExp(low, ctx);
  Exp* highExp = forceExp(high, ctx);
  return makeIntervalTy(nodeMaker(ctx), lowExp, highExp);
}

// Groups of a union, first group first; a group without "of" takes noTy().
const TypeExp* unionTyRule(const DeferredAction& list, ReducerContext& ctx) {
  std::vector<NameGroup> groups;
  const DeferredAction* cell = &list;
  for (;;) {
    const DeferredAction& group = cell->sub(0);
    // noTy() stands until an "of" replaces it: names A and B "of" nat give {A, B} with nat, a bare
    // C gives {C} with noTy().
    NameGroup item{forceNameList(group.sub(0), ctx), noTy()};
    if (group.rule == ConstructorOf) {
      item.type = forceType(group.sub(2), ctx);
    } else if (group.rule != ConstructorBare) {
      reportUnexpectedCase("unionTyRule", ctx.phase);
    }
    groups.push_back(std::move(item));
    // Tested after the push, so the last group is kept. Two groups are a 131 cell whose sub(2) is
    // a 130 cell: the first pass goes on, the second stops.
    if (cell->rule == ConstructorListOne) break;
    if (cell->rule != ConstructorListCons) reportUnexpectedCase("unionTyRule", ctx.phase);
    cell = &cell->sub(2);
  }
  return makeUnionTy(nodeMaker(ctx), std::move(groups));
}

// Field groups of a record, first group first, names before the type.
const TypeExp* recordTyRule(const DeferredAction& list, ReducerContext& ctx) {
  std::vector<NameGroup> groups;
  const DeferredAction* cell = &list;
  for (;;) {
    const DeferredAction& group = cell->sub(0);
    std::vector<std::string> names = forceNameList(group.sub(0), ctx);
    const TypeExp* type = forceType(group.sub(2), ctx);
    groups.push_back(NameGroup{std::move(names), type});
    if (cell->rule == FieldListOne) break;
    // Checked before the step, because only a FieldListCons cell has the rest of the list at
    // sub(2).
    if (cell->rule != FieldListCons) reportUnexpectedCase("recordTyRule", ctx.phase);
    cell = &cell->sub(2);
  }
  return makeRecordTy(nodeMaker(ctx), std::move(groups));
}

}  // namespace

const TypeExp* forceType(const DeferredAction& action, ReducerContext& ctx) {
  switch (action.rule) {
    case TypeBool: return boolTy();
    case TypeNat: return natTy();
    case TypeInt: return intTy();
    case TypeName: return makeNamedTy(nodeMaker(ctx), action.ident(0).name);
    case TypeInterval: return intervalTyRule(action.sub(0), action.sub(2), ctx);
    case TypeUnion:
    case TypeUnionClosed: return unionTyRule(action.sub(1), ctx);
    case TypeRecord:
    case TypeRecordClosed: return recordTyRule(action.sub(1), ctx);
    case TypeQueue:
    case TypeArray: {
      // The size is forced before the element type. For an array of 2 arrays of 3 nat, 2 is
      // forced, then 3, and the inner array node is made before the outer one.
      Exp* size = forceExp(action.sub(1), ctx);
      const TypeExp* element = forceType(action.sub(3), ctx);
      return action.rule == TypeQueue ? makeQueueTy(nodeMaker(ctx), size, element)
                                      : makeArrayTy(nodeMaker(ctx), size, element);
    }
    default: reportUnexpectedCase("forceType", ctx.phase);
  }
}

std::vector<std::string> forceNameList(const DeferredAction& action,
                                       ReducerContext& ctx) {
  std::vector<std::string> names;
  // Only saves reallocations; the loop below finds the end by rule, not by this count.
  names.reserve(spineLength(action));
  const DeferredAction* cell = &action;
  while (cell->rule == IdentCons) {
    // Builds a std::string from the view, so the name owns its text and does not depend on the
    // token.
    names.emplace_back(cell->tok(0).textView());
    cell = &cell->sub(2);
  }
  // The loop stops at the first cell that is not IdentCons; it must be IdentOne, whose token is
  // the last name.
  if (cell->rule != IdentOne) reportUnexpectedCase("forceNameList", ctx.phase);
  names.emplace_back(cell->tok(0).textView());
  return names;
}

}  // namespace velc
