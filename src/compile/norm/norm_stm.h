#pragma once
// Normalised statements. A process transition's action is a straight
// sequence of guards, communications and assignments ending in a To.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "base/location.h"
#include "compile/norm/norm_exp.h"

namespace velc {

using NormStmList = std::vector<NormStmRef>;

namespace norm {

struct Null {};
// A function's case that matched no branch; n is the declaration's line.
struct MatchError {
  std::int32_t n = 0;
};
// A wait whose interval is entry k of the interval table; removed by the
// interval collection.
struct WaitRef {
  std::int32_t k = 0;
};
// The source position of a converted process statement; removed by the
// sequence normalisation.
struct Located {
  Location location;
  NormStmRef statement = nullptr;
};
struct Tag {
  std::string name;
};
struct Local {
  std::string name;
  NormTypeRef type = nullptr;
};
struct Block {
  std::vector<Local> locals;
  NormStmRef body = nullptr;
};
// A synchronised communication whose receivers still wait for values: one
// target list per waiting receiver.
struct Comm {
  std::string port;
  std::vector<NormExpList> targets;
};
struct Return {
  NormExpRef value = nullptr;
};
struct On {
  NormExpRef condition = nullptr;
};
struct Send {
  std::string port;
  NormTypeList profile;
  NormExpList values;
};
struct Receive {
  std::string port;
  NormTypeList profile;
  NormExpList targets;
};
struct Sync {
  std::string port;
};
struct Assign {
  NormExpRef value = nullptr;
  NormExpRef target = nullptr;
};
struct Foreach {
  NormExpRef variable = nullptr;  // a Var of an Interval type
  NormStmRef body = nullptr;
};
struct While {
  NormExpRef condition = nullptr;
  NormStmRef body = nullptr;
};
// The end of a transition; no target stands for "loop".
struct To {
  std::vector<std::string> targets;
};
struct Seq {
  NormStmRef first = nullptr;
  NormStmRef second = nullptr;
};
// The inner lists hold the alternatives joined by "[]", the outer list
// the groups joined by "unless".
struct Select {
  std::vector<NormStmList> groups;
};
struct If {
  NormExpRef condition = nullptr;
  NormStmRef thenPart = nullptr;
  NormStmRef elsePart = nullptr;  // Null when the source has none
};

}  // namespace norm

struct NormStm {
  std::variant<norm::Null, norm::MatchError, norm::WaitRef, norm::Located, norm::Tag,
               norm::Block, norm::Comm, norm::Return, norm::On, norm::Send, norm::Receive,
               norm::Sync, norm::Assign, norm::Foreach, norm::While, norm::To, norm::Seq,
               norm::Select, norm::If>
      node;

  template <class T>
  bool is() const { return std::holds_alternative<T>(node); }
  template <class T>
  const T* as() const { return std::get_if<T>(&node); }
};

// The shared null statement.
NormStmRef normNull();

}  // namespace velc
