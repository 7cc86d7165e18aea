#pragma once
// Types, as the source writes them and as the type checker computes them.
// One representation serves both: the type phrases build the written forms,
// the checker adds NoTy, AnyTy, AnyQueueTy and AnyArrayTy.
//
// Type nodes never change once built and are shared freely, so they are
// handled as `const TypeExp*`. The forms without fields are shared constants
// (boolTy(), noTy(), ...): no builder allocates them, and comparing their
// pointers is comparing the forms. Sizes and bounds stay expressions; the
// only mutable parts of a type tree are the annotations inside them.
#include <string>
#include <variant>
#include <vector>

#include "base/arena.h"
#include "syntax/tree/node_maker.h"

namespace velc {

struct Exp;
struct TypeExp;

struct IntTy {};
struct NatTy {};
struct BoolTy {};

// "queue" size "of" element. A size that is an IntExp of value -1 is still
// to be determined (the initial type of a queue literal).
struct QueueTy {
  Exp* size = nullptr;
  const TypeExp* element = nullptr;
};

// "array" size "of" element; sizes as for QueueTy.
struct ArrayTy {
  Exp* size = nullptr;
  const TypeExp* element = nullptr;
};

// One item of a record or union: one type for one or more names, in source
// order. A union group written without "of" holds noTy().
struct NameGroup {
  std::vector<std::string> names;
  const TypeExp* type = nullptr;
};

struct RecordTy {
  std::vector<NameGroup> fields;
};

struct UnionTy {
  std::vector<NameGroup> constructors;
};

// low ".." high, both bounds included, as written.
struct IntervalTy {
  Exp* low = nullptr;
  Exp* high = nullptr;
};

// A type name (or, in a one-name port profile, possibly a channel name).
struct NamedTy {
  std::string name;
};

// The checker's forms.
struct NoTy {};        // no type yet; neutral element of the join
struct AnyTy {};       // no common type; accepts anything when expected
struct AnyQueueTy {};  // "queue ... of ...": some queue was expected
struct AnyArrayTy {};  // "array ... of ...": some array was expected

struct TypeExp {
  std::variant<IntTy, NatTy, BoolTy, QueueTy, ArrayTy, RecordTy, UnionTy,
               IntervalTy, NamedTy, NoTy, AnyTy, AnyQueueTy, AnyArrayTy>
      node;

  template <class T>
  bool is() const { return std::holds_alternative<T>(node); }
  template <class T>
  const T* as() const { return std::get_if<T>(&node); }
};

// The shared constant forms.
const TypeExp* intTy();
const TypeExp* natTy();
const TypeExp* boolTy();
const TypeExp* noTy();
const TypeExp* anyTy();
const TypeExp* anyQueueTy();
const TypeExp* anyArrayTy();

// The node forms, allocated in the run's arena.
const TypeExp* makeQueueTy(NodeMaker arena, Exp* size, const TypeExp* element);
const TypeExp* makeArrayTy(NodeMaker arena, Exp* size, const TypeExp* element);
const TypeExp* makeRecordTy(NodeMaker arena, std::vector<NameGroup> fields);
const TypeExp* makeUnionTy(NodeMaker arena, std::vector<NameGroup> constructors);
const TypeExp* makeIntervalTy(NodeMaker arena, Exp* low, Exp* high);
const TypeExp* makeNamedTy(NodeMaker arena, std::string name);

}  // namespace velc
