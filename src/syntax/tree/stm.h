#pragma once
// Statements of processes and functions.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/location.h"
#include "syntax/tree/decl_items.h"
#include "syntax/tree/exp.h"
#include "syntax/tree/ports.h"
#include "syntax/tree/time_bound.h"

namespace velc {

struct Stm;

// The mutable channel reference of a communication statement; the
// statement checks store the port's channel here.
struct ChannelSlot {
  const PortChannel* channel = unresolvedChannel();
};

struct TagStm {
  Location location;  // "#"
  std::string tag;
};

struct ReturnStm {
  Location location;  // "return"
  Exp* value = nullptr;
};

struct WaitStm {
  Location location;  // "wait"
  TimeBound left;
  TimeBound right;
};

struct OnStm {
  Location location;  // "on"
  Exp* condition = nullptr;
};

struct ForeachStm {
  Location location;  // "foreach"
  std::string variable;
  TypeSlot variableType;  // the checks store the iteration type
  Location doLocation;
  Stm* body = nullptr;
  Location endLocation;
};

struct CaseBranch {
  Stm* statement = nullptr;
  Location arrowLocation;  // "->"
  Exp* pattern = nullptr;
  std::int32_t covered = 1;  // cleared by the checks for a redundant branch
};

// A branch with the location of the keyword written before it: "of" for
// the first branch, "|" for the others.
struct CaseEntry {
  CaseBranch branch;
  Location location;
};

struct CaseStm {
  Location location;  // "case"
  Exp* scrutinee = nullptr;
  std::vector<CaseEntry> branches;  // source order, never empty
  Location endLocation;
};

struct SendStm {
  Ident port;
  ChannelSlot channel;
  ExpList arguments;  // "any" is the shared AnyExp
};

struct ReceiveStm {
  Ident port;
  ChannelSlot channel;
  ExpList patterns;
  Exp* where = nullptr;  // absent without "where"
};

struct SyncStm {
  Ident port;
  ChannelSlot channel;
};

struct AnyAssignStm {
  Location location;  // ":="
  ExpList targets;
  std::vector<const TypeExp*> targetTypes;  // one NoTy per target at first
  Exp* where = nullptr;
};

struct AssignStm {
  Location location;  // ":="
  ExpList targets;
  ExpList values;  // not necessarily as long as targets
};

struct WhileStm {
  Location location;  // "while"
  Exp* condition = nullptr;
  Location doLocation;
  Stm* body = nullptr;
  Location endLocation;
};

// "to" state, or "loop" with an empty target.
struct ToStm {
  Location location;
  std::string target;
};

struct SeqStm {
  Location location;  // ";"
  Stm* first = nullptr;
  Stm* second = nullptr;
};

struct SelectBranch {
  Stm* statement = nullptr;
  Location location;  // "select", "unless" or "[]" written before it
};

struct SelectStm {
  std::vector<std::vector<SelectBranch>> groups;  // joined by "unless"
  Location endLocation;
};

struct PosStm {
  Location location;
  Stm* stm = nullptr;
};

struct IfBranch {
  Stm* statement = nullptr;
  Location location;  // "then"
};

struct ElsifBranch {
  Stm* statement = nullptr;
  Exp* condition = nullptr;
  Location location;  // "elsif"
};

using ThenPart = IfBranch;
using ElsifPart = ElsifBranch;

struct IfStm {
  Location location;  // "if"
  Exp* condition = nullptr;
  IfBranch thenPart;
  std::vector<ElsifBranch> elsifParts;
  std::optional<PosStm> elsePart;  // the location of "else"
  Location endLocation;
};

// Keeps the raw position of "null": line first, then column.
struct NullStm {
  std::int32_t line = 0;
  std::int32_t column = 0;
};

struct Stm {
  std::variant<TagStm, ReturnStm, WaitStm, OnStm, ForeachStm, CaseStm,
               SendStm, ReceiveStm, SyncStm, AnyAssignStm, AssignStm,
               WhileStm, ToStm, SeqStm, SelectStm, IfStm, NullStm>
      node;
};

}  // namespace velc
