#pragma once
// Normalised types. Nodes never change once built and are shared freely;
// the forms without fields are shared constants, so comparing their
// pointers compares the forms.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace velc {

struct NormType;
using NormTypeRef = const NormType*;

// A (name, type) pair: a record field, and an entry of the table of named
// structures of the C generation.
struct StructEntry {
  std::string name;
  NormTypeRef type = nullptr;
};

namespace norm {

struct Int {};
struct Nat {};
struct Bool {};
// The checker's "no common type"; no later phase accepts it.
struct Undetermined {};
struct Queue {
  std::int32_t capacity = 0;
  NormTypeRef element = nullptr;
};
struct Array {
  std::int32_t length = 0;
  NormTypeRef element = nullptr;
};
// One entry per field name, in source order.
struct Record {
  std::vector<StructEntry> fields;
};
// A union none of whose constructors takes an argument.
struct Enum {
  std::vector<std::string> constants;
};
struct Constructor {
  std::string name;
  NormTypeRef argument = nullptr;  // absent for a constructor without one
};
// A union at least one of whose constructors takes an argument.
struct Union {
  std::vector<Constructor> constructors;
};
struct Interval {
  std::int32_t lo = 0;
  std::int32_t hi = 0;
};
struct Named {
  std::string name;
};
// C representations chosen by the C generation.
struct UnsignedShort {};
struct Short {};
struct UnsignedChar {};
struct Char {};

}  // namespace norm

struct NormType {
  std::variant<norm::Int, norm::Nat, norm::Bool, norm::Undetermined, norm::Queue,
               norm::Array, norm::Record, norm::Enum, norm::Union, norm::Interval,
               norm::Named, norm::UnsignedShort, norm::Short, norm::UnsignedChar,
               norm::Char>
      node;

  template <class T>
  bool is() const { return std::holds_alternative<T>(node); }
  template <class T>
  const T* as() const { return std::get_if<T>(&node); }
};

// The shared constant forms.
NormTypeRef normInt();
NormTypeRef normNat();
NormTypeRef normBool();
NormTypeRef normUndetermined();
NormTypeRef normUnsignedShort();
NormTypeRef normShort();
NormTypeRef normUnsignedChar();
NormTypeRef normChar();

}  // namespace velc
