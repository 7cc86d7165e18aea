#pragma once
// Expressions, also used for patterns (left-hand sides, input patterns,
// case patterns).
//
// Nodes are created once in the run's arena and referred to from one place
// only. After creation a node changes only through its annotation cells
// (TypeSlot, IdentAnnotation, CallExp::paramTypes), which the type checker
// assigns in place. AnyExp and the two BoolExp values are shared constants
// (anyExp(), boolExp()): they carry no cell and are never allocated.
// Expressions carry no source position except the line of "assert".
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/arena.h"
#include "syntax/tree/node_maker.h"
#include "syntax/tree/type_exp.h"

namespace velc {

using ExpList = std::vector<Exp*>;

// The mutable type annotation of one node; never shared between nodes.
struct TypeSlot {
  const TypeExp* type = noTy();
};

// What an identifier denotes; the parser leaves UnresolvedIdent, the type
// checker writes the others.
struct UnresolvedIdent {};
struct VarIdent {};       // a variable or parameter
struct ConstIdent {};     // a declared constant
struct ConstrIdent {};    // a union constructor without argument
struct FunctionIdent {};  // the callee of a declared function
// The callee of an extern function. The name is kept once by the checks
// for the whole run (TreeStore::keep), so that every identifier node stays
// small.
struct ExternIdent {
  const std::string* externalName = nullptr;
};
using IdentKind = std::variant<UnresolvedIdent, VarIdent, ConstIdent,
                               ConstrIdent, FunctionIdent, ExternIdent>;

// The annotation of an identifier: its type and kind, assigned together.
struct IdentAnnotation {
  const TypeExp* type = noTy();
  IdentKind kind = UnresolvedIdent{};

  void assign(const TypeExp* t, IdentKind k) {
    type = t;
    kind = std::move(k);
  }
};

// Codes shared by every phase.
enum class UnopCode : std::uint8_t {
  Neg = 0,     // "-"
  Plus = 1,    // "+"
  Not = 2,     // "not"
  Coerce = 3,  // "$"
  Full = 4,
  Empty = 5,
  Dequeue = 6,
  First = 7,
  Length = 8,
  Assert = 9,
};

// A prefix operator; "assert" also carries the zero-based line of its
// keyword, which is part of the operator's value.
struct Unop {
  UnopCode code = UnopCode::Neg;
  std::int32_t line = 0;  // 0 unless code is Assert
  friend bool operator==(const Unop&, const Unop&) = default;
};

enum class Binop : std::uint8_t {
  Div = 0,  // "/"
  Mul = 1,  // "*"
  Mod = 2,  // "%"
  Sub = 3,  // "-"
  Add = 4,  // "+"
  Ne = 5,   // "<>"
  Eq = 6,   // "="
  Ge = 7,   // ">="
  Gt = 8,   // ">"
  Lt = 9,   // "<"
  Le = 10,  // "<="
  Or = 11,
  And = 12,
};

enum class QueueOp : std::uint8_t {
  Append = 0,
  Enqueue = 1,
};

// The operators as the source writes them.
const char* unopText(UnopCode code);
const char* binopText(Binop op);
const char* queueOpText(QueueOp op);

struct AnyExp {};

struct BoolExp {
  bool value = false;
};

// A function call or a constructor application; the checker tells them
// apart. It records the call's result in the callee's annotation.
struct CallExp {
  Exp* callee = nullptr;  // always an IdentExp
  ExpList args;
  std::vector<const TypeExp*> paramTypes;  // filled by the checker
};

struct FieldExp {
  Exp* record = nullptr;
  std::string field;
  TypeSlot type;
};

struct IndexExp {
  Exp* array = nullptr;
  Exp* index = nullptr;
  TypeSlot type;
};

struct IdentExp {
  std::string name;
  IdentAnnotation info;
};

struct IntExp {
  std::int32_t value = 0;
  TypeSlot type;
};

// A constructor applied to a pattern or, from the evaluator, to a value.
struct ConstrExp {
  std::string constructor;
  Exp* arg = nullptr;
  TypeSlot type;
};

// "&" name: a variable passed by reference to an instance.
struct RefExp {
  std::string name;
  TypeSlot type;
};

struct ArrayExp {
  ExpList elements;  // never empty
  TypeSlot type;     // starts as ArrayTy(IntExp -1, NoTy)
};

struct QueueExp {
  ExpList elements;  // empty for "{|" "|}"
  TypeSlot type;     // starts as QueueTy(IntExp -1, NoTy)
};

struct FieldValue {
  std::string name;
  Exp* value = nullptr;
};

struct RecordExp {
  std::vector<FieldValue> fields;  // sorted by name, see sortFieldValues
  TypeSlot type;
};

struct UnopExp {
  Unop op;
  Exp* operand = nullptr;
  TypeSlot type;
};

struct QueueBinopExp {
  QueueOp op = QueueOp::Append;
  Exp* first = nullptr;
  Exp* second = nullptr;
  TypeSlot type;
};

struct BinopExp {
  Binop op = Binop::Add;
  Exp* left = nullptr;
  Exp* right = nullptr;
  TypeSlot type;
};

struct CondExp {
  Exp* cond = nullptr;
  Exp* ifTrue = nullptr;
  Exp* ifFalse = nullptr;
  TypeSlot type;
};

// Exactly where the source has parentheses; the checker looks through it.
struct ParenExp {
  Exp* inner = nullptr;
};

struct Exp {
  std::variant<AnyExp, BoolExp, CallExp, FieldExp, IndexExp, IdentExp, IntExp,
               ConstrExp, RefExp, ArrayExp, QueueExp, RecordExp, UnopExp,
               QueueBinopExp, BinopExp, CondExp, ParenExp>
      node;

  template <class T>
  bool is() const { return std::holds_alternative<T>(node); }
  template <class T>
  T* as() { return std::get_if<T>(&node); }
  template <class T>
  const T* as() const { return std::get_if<T>(&node); }

  // The node's TypeSlot; nullptr for AnyExp, BoolExp, CallExp, IdentExp
  // and ParenExp, which have none.
  TypeSlot* typeSlot();
  const TypeSlot* typeSlot() const;
};

// The shared constants.
Exp* anyExp();
Exp* boolExp(bool value);

// Builders: each node gets its own fresh annotation cells. They take the
// run's arena or a parse's tree store (NodeMaker).
Exp* makeCallExp(NodeMaker arena, std::string callee, ExpList args);
Exp* makeFieldExp(NodeMaker arena, Exp* record, std::string field);
Exp* makeIndexExp(NodeMaker arena, Exp* array, Exp* index);
Exp* makeIdentExp(NodeMaker arena, std::string name);
Exp* makeIntExp(NodeMaker arena, std::int32_t value);
Exp* makeConstrExp(NodeMaker arena, std::string constructor, Exp* arg);
Exp* makeRefExp(NodeMaker arena, std::string name);
Exp* makeArrayExp(NodeMaker arena, ExpList elements);
Exp* makeQueueExp(NodeMaker arena, ExpList elements);
// Keeps the fields in the order given; record literals pass them through
// sortFieldValues first.
Exp* makeRecordExp(NodeMaker arena, std::vector<FieldValue> fields);
Exp* makeUnopExp(NodeMaker arena, Unop op, Exp* operand);
Exp* makeQueueBinopExp(NodeMaker arena, QueueOp op, Exp* first, Exp* second);
Exp* makeBinopExp(NodeMaker arena, Binop op, Exp* left, Exp* right);
Exp* makeCondExp(NodeMaker arena, Exp* cond, Exp* ifTrue, Exp* ifFalse);
Exp* makeParenExp(NodeMaker arena, Exp* inner);

// Orders record fields by name, bytes compared as unsigned, a prefix before
// its extensions; fields of equal name keep their relative order.
std::vector<FieldValue> sortFieldValues(std::vector<FieldValue> fields);

}  // namespace velc
