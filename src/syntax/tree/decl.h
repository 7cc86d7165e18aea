#pragma once
// Top-level declarations. Every kind but MainDecl begins with the position
// of its keyword and the declared name.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/location.h"
#include "syntax/tree/decl_items.h"

namespace velc {

struct Exp;
struct TypeExp;
struct Stm;
struct PosStm;
struct Transition;
struct Property;

// "assert" name ["-" "true" action] ["-" "false" action]; an action is the
// text of a string literal (quotes included) or of an identifier.
struct AssertDecl {
  Location position;
  Ident name;  // the asserted property
  std::optional<std::string> onTrue;
  std::optional<std::string> onFalse;
};

struct PropertyDecl {
  Location position;
  Ident name;
  Property* formula = nullptr;
};

// A main name closes a section: NAME, or NAME ">" p | q | ...
struct MainDecl {
  Ident mainName;
  std::vector<Ident> propertyNames;  // after ">", as written; may be empty
};

struct ComponentDecl {
  Location position;
  Ident name;
  std::vector<PortDecl> ports;
  std::vector<ParamDecl> params;
  std::vector<VarDecl> vars;
  std::vector<LocalPortDecl> localPorts;
  std::vector<PriorityDecl> priorities;
  PosStm* init = nullptr;  // absent without "init"; else at "init"
  Composition* body = nullptr;  // always a ParComp
};

struct ProcessDecl {
  Location position;
  Ident name;
  std::vector<PortDecl> ports;
  std::vector<ParamDecl> params;
  std::vector<Ident> states;  // never empty
  std::vector<VarDecl> vars;
  PosStm* init = nullptr;  // absent without "init"; else at "init"
  std::vector<Transition*> transitions;
};

struct ExternDecl {
  Location position;
  Ident name;
  std::vector<const TypeExp*> paramTypes;  // at least one
  const TypeExp* resultType = nullptr;
  std::string externalName;  // the name after "is", without position
};

struct FunctionDecl {
  Location position;
  Ident name;
  std::vector<FunParam> params;
  const TypeExp* resultType = nullptr;
  std::vector<VarDecl> vars;
  Stm* body = nullptr;  // a ReturnStm for the "return" form
};

struct ConstDecl {
  Location position;
  Ident name;
  const TypeExp* type = nullptr;
  Exp* value = nullptr;
};

struct ChannelDecl {
  Location position;
  Ident name;
  ChannelProfile profile;  // empty for "sync"
};

struct TypeDecl {
  Location position;
  Ident name;
  const TypeExp* type = nullptr;
};

struct Decl {
  std::variant<AssertDecl, PropertyDecl, MainDecl, ComponentDecl, ProcessDecl,
               ExternDecl, FunctionDecl, ConstDecl, ChannelDecl, TypeDecl>
      node;

  template <class T>
  bool is() const { return std::holds_alternative<T>(node); }
  template <class T>
  const T* as() const { return std::get_if<T>(&node); }
};

// The declarations of one input in source order; a MainDecl closes a section.
using DeclList = std::vector<const Decl*>;

}  // namespace velc
