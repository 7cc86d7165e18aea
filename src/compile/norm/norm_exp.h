#pragma once
// Normalised expressions: every name is resolved, constants are values,
// and every node that has a type carries it.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "compile/norm/norm_type.h"

namespace velc {

struct NormExp;
struct NormStm;
using NormExpRef = const NormExp*;
using NormStmRef = const NormStm*;
using NormExpList = std::vector<NormExpRef>;
using NormTypeList = std::vector<NormTypeRef>;

namespace norm {

struct True {};
struct False {};
struct IntConst {
  std::int32_t value = 0;
  NormTypeRef type = nullptr;  // the type of the place where it stands
};
struct Var {
  std::string name;
  NormTypeRef type = nullptr;
};
struct EnumConst {
  std::string name;
  NormTypeRef type = nullptr;
};
struct UnionConst {
  std::string name;
  NormTypeRef type = nullptr;
};
struct Construct {
  std::string constructor;
  NormExpRef argument = nullptr;
  NormTypeRef type = nullptr;
};
// Whether the value was built with the constructor.
struct Matches {
  std::string constructor;
  NormExpRef value = nullptr;
};
// The argument of a value built with the constructor.
struct Destr {
  std::string constructor;
  NormExpRef value = nullptr;
};
struct Ref {
  std::string name;
  NormTypeRef type = nullptr;
};
struct Field {
  NormExpRef record = nullptr;
  std::string field;
  NormTypeRef type = nullptr;
};
struct Index {
  NormExpRef array = nullptr;
  NormExpRef index = nullptr;
  NormTypeRef type = nullptr;
};
// The low four bits of the word are the operator code; for "assert" the
// bits above hold the assertion's number.
struct Unary {
  std::int32_t code = 0;
  NormTypeRef type = nullptr;
  NormExpRef operand = nullptr;
};
struct QueueBinary {
  std::int32_t code = 0;  // 0 "append", 1 "enqueue"
  NormTypeRef type = nullptr;
  NormExpRef first = nullptr;
  NormExpRef second = nullptr;
};
// For the comparisons the type is the operands' type, not bool.
struct Binary {
  std::int32_t code = 0;
  NormTypeRef type = nullptr;
  NormExpRef left = nullptr;
  NormExpRef right = nullptr;
};
struct Cond {
  NormExpRef condition = nullptr;
  NormExpRef ifTrue = nullptr;
  NormExpRef ifFalse = nullptr;
};
struct Call {
  std::string function;
  NormExpList args;
  NormTypeList argTypes;
  NormTypeRef result = nullptr;
};
struct ExternCall {
  std::string function;  // the external name
  NormExpList args;
  NormTypeList argTypes;
  NormTypeRef result = nullptr;
};
struct QueueLit {
  NormExpList elements;
  NormTypeRef type = nullptr;
};
struct ArrayLit {
  NormExpList elements;
  NormTypeRef type = nullptr;
};
struct FieldValue {
  std::string name;
  NormExpRef value = nullptr;
};
struct RecordLit {
  std::vector<FieldValue> fields;
  NormTypeRef type = nullptr;
};
// A statement run before the result is taken.
struct LetExp {
  NormStmRef statement = nullptr;
  NormExpRef result = nullptr;
};
// "any": the plain wildcard has no targets; the composition fills in the
// targets that receive a sent "any".
struct Wildcard {
  NormExpList targets;
};

}  // namespace norm

struct NormExp {
  std::variant<norm::True, norm::False, norm::IntConst, norm::Var, norm::EnumConst,
               norm::UnionConst, norm::Construct, norm::Matches, norm::Destr, norm::Ref,
               norm::Field, norm::Index, norm::Unary, norm::QueueBinary, norm::Binary,
               norm::Cond, norm::Call, norm::ExternCall, norm::QueueLit, norm::ArrayLit,
               norm::RecordLit, norm::LetExp, norm::Wildcard>
      node;

  template <class T>
  bool is() const { return std::holds_alternative<T>(node); }
  template <class T>
  const T* as() const { return std::get_if<T>(&node); }
};

// The shared constants: true, false and the plain wildcard.
NormExpRef normTrue();
NormExpRef normFalse();
NormExpRef plainWildcard();

// The type an expression carries; nullptr for the forms without one
// (booleans, Matches, Destr, Cond, LetExp, Wildcard).
NormTypeRef carriedType(const NormExp& e);

}  // namespace velc
