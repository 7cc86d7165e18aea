/*
 * Supplies type nodes in two ways. The forms without fields are function-local statics that need
 * no arena, while the others are wrapped in a TypeExp and handed to the NodeMaker through one
 * helper. Callers get a pointer to const either way and need not know which way was taken.
 */
#include "syntax/tree/type_exp.h"

#include <utility>

namespace velc {

namespace {

// The constant forms are immutable values shared by the whole run.
template <class Form>
const TypeExp* constantType() {
  // Each Form instantiates its own static, built on the first call, so repeated calls return one
  // address.
  static const TypeExp type{Form{}};
  return &type;
}

const TypeExp* make(NodeMaker arena, TypeExp type) { return arena.type(std::move(type)); }

}  // namespace

const TypeExp* intTy() { return constantType<IntTy>(); }
const TypeExp* natTy() { return constantType<NatTy>(); }
const TypeExp* boolTy() { return constantType<BoolTy>(); }
const TypeExp* noTy() { return constantType<NoTy>(); }
const TypeExp* anyTy() { return constantType<AnyTy>(); }
const TypeExp* anyQueueTy() { return constantType<AnyQueueTy>(); }
const TypeExp* anyArrayTy() { return constantType<AnyArrayTy>(); }

const TypeExp* makeQueueTy(NodeMaker arena, Exp* size, const TypeExp* element) {
  return make(arena, TypeExp{QueueTy{size, element}});
}

const TypeExp* makeArrayTy(NodeMaker arena, Exp* size, const TypeExp* element) {
  return make(arena, TypeExp{ArrayTy{size, element}});
}

// The groups are taken by value and moved on, so a caller that gives up its vector avoids copying
// the names.
const TypeExp* makeRecordTy(NodeMaker arena, std::vector<NameGroup> fields) {
  return make(arena, TypeExp{RecordTy{std::move(fields)}});
}

const TypeExp* makeUnionTy(NodeMaker arena, std::vector<NameGroup> constructors) {
  return make(arena, TypeExp{UnionTy{std::move(constructors)}});
}

const TypeExp* makeIntervalTy(NodeMaker arena, Exp* low, Exp* high) {
  return make(arena, TypeExp{IntervalTy{low, high}});
}

const TypeExp* makeNamedTy(NodeMaker arena, std::string name) {
  return make(arena, TypeExp{NamedTy{std::move(name)}});
}

}  // namespace velc
