#pragma once
// The items that declarations are made of: ports, parameters, variables,
// local ports, function parameters, priorities and compositions. Kept apart
// from decl.h so that the statement and type families can build these items
// without pulling in the declaration variants.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "base/location.h"

namespace velc {

struct Exp;
struct TypeExp;
struct Probe;
struct TimeInterval;

// The value types a channel carries, in source order; empty for "sync".
using ChannelProfile = std::vector<const TypeExp*>;

enum class PortMode : std::uint8_t { Out = 0, In = 1 };

// A port written without a direction, or with both, has the modes in, out.
struct PortChannel {
  ChannelProfile profile;
  std::vector<PortMode> modes;
};

// One port item of a process or component header (all names of the item).
struct PortDecl {
  PortChannel channel;
  std::vector<Ident> names;  // never empty
};

// "read" and "write" on a process or component parameter.
enum class ParamAttr : std::uint8_t { Write = 0, Read = 1 };
using VarAttr = ParamAttr;

struct ByValueName {
  Ident ident;
};
// Written "&" x; the Ident carries the position of x, not of "&".
struct ByRefName {
  Ident ident;
};
using ParamName = std::variant<ByValueName, ByRefName>;

// One parameter item of a process or component header.
struct ParamDecl {
  const TypeExp* type = nullptr;
  std::vector<ParamAttr> attrs;  // source order, repeats kept
  std::vector<ParamName> names;  // never empty
};

// One item of a "var" clause; all names share the one type and value node.
struct VarDecl {
  Exp* init = nullptr;  // absent without ":="
  const TypeExp* type = nullptr;
  std::vector<Ident> names;  // never empty
};

// One item of a component's "port" clause.
struct LocalPortDecl {
  // defaultPortInterval() unless an "in" clause is written.
  const TimeInterval* interval = nullptr;
  Probe* observable = nullptr;  // absent without "is"
  PortDecl port;
};

// The interval [0, ...[ shared by every local port without "in" clause.
const TimeInterval* defaultPortInterval();

// One parameter group of a function: by value only, no attributes.
struct FunParam {
  const TypeExp* type = nullptr;
  std::vector<Ident> names;  // never empty
};
using FunParamDecl = FunParam;

// One item "a | b > c" of a component's "priority" clause.
struct PriorityDecl {
  std::vector<Ident> after;   // the names written after ">"
  std::vector<Ident> before;  // the names written before ">"
};

// A synchronisation set: "*" or a list of port names. Every absent or
// empty set is an empty SyncList (noSyncPorts()).
struct SyncAll {};
struct SyncList {
  std::vector<std::string> names;
};
using SyncPorts = std::variant<SyncAll, SyncList>;
inline SyncPorts noSyncPorts() { return SyncList{}; }

struct Composition;

struct InstanceComp {
  Ident name;                          // the process or component
  std::vector<std::string> portArgs;   // "[" ... "]", no positions
  std::vector<Exp*> valueArgs;         // "&" x is a RefExp
};

struct ParBranch {
  Composition* composition = nullptr;
  SyncPorts sync = SyncList{};  // the set before the arrow
};

struct ParComp {
  Location position;            // the opening "par"
  SyncPorts sync = SyncList{};  // the set before "in"
  std::vector<ParBranch> branches;  // never empty
};

struct Composition {
  std::variant<InstanceComp, ParComp> node;

  template <class T>
  bool is() const { return std::holds_alternative<T>(node); }
  template <class T>
  const T* as() const { return std::get_if<T>(&node); }
};

}  // namespace velc
