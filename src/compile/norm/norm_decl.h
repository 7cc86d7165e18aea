/*
 * Defines the declarations as plain data, gathered in the NormDecl variant. Types, expressions and
 * statements are held as non-owning const pointers, so the nodes must outlive the declarations
 * that refer to them. A change to a declaration is made on a copy, which is then stored as a new
 * node.
 */
#pragma once
// Normalised declarations.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "compile/norm/norm_composition.h"
#include "compile/norm/norm_property.h"
#include "compile/norm/trans.h"

namespace velc {

// A variable, temporary or constant: its initial (or constant) value.
struct VarEntry {
  // Must be set before printing, since the printer dereferences it without a test.
  NormExpRef value = nullptr;
  NormTypeRef type = nullptr;
  std::string name;
};

struct PortEntry {
  NormTypeList profile;  // empty for a port without values
  std::string name;
};

enum class ParamKind : std::uint8_t { ByValue, ByRef };

struct ParamEntry {
  NormTypeRef type = nullptr;
  // The printer leaves this out, so both kinds look alike in the printed text.
  ParamKind kind = ParamKind::ByValue;
  std::string name;
};

struct LocalPortEntry {
  TimeInterval interval;
  NormObsRef observable = nullptr;  // absent without "is"
  NormTypeList profile;
  std::string name;
};

struct FunParamEntry {
  NormTypeRef type = nullptr;
  std::string name;
};

namespace norm {

// An absent name prints nothing: the placeholder of the property entry.
struct AssertDef {
  std::string name;
  std::optional<std::string> onTrue;
  std::optional<std::string> onFalse;
};
struct PropertyDef {
  std::string name;
  NormPropRef formula = nullptr;
};
struct MainDef {
  std::string name;
  std::vector<std::string> above;  // the names written after ">"
};
struct ComponentDef {
  std::string name;
  std::vector<PortEntry> ports;
  std::vector<ParamEntry> params;
  std::vector<VarEntry> tmps;
  std::vector<VarEntry> vars;
  std::vector<LocalPortEntry> localPorts;
  std::vector<PriorityPair> priorities;
  // May be null, which prints as the null statement.
  NormStmRef init = nullptr;
  NormCompRef body = nullptr;
};
// Constants, temporaries and variables are separate lists with the same entry type, which lets
// `normStructures` join them into `vars` when it does not optimize.
struct ProcessDef {
  std::string name;
  std::vector<PortEntry> ports;
  std::vector<ParamEntry> params;
  std::vector<std::string> states;
  std::vector<VarEntry> consts;
  std::vector<VarEntry> tmps;
  std::vector<VarEntry> vars;
  std::vector<LocalPortEntry> portDecls;
  std::vector<PriorityPair> priorities;
  NormStmRef init = nullptr;
  std::vector<Trans> transitions;
};
struct ExternDef {
  std::string name;  // the external name
  NormTypeList argTypes;
  NormTypeRef result = nullptr;
};
struct FunctionDef {
  std::string name;
  std::vector<FunParamEntry> params;
  NormTypeRef result = nullptr;
  // The order counts: `normStructures` turns the initial values into assignments at the start of
  // the body, first local first, and leaves this list in place.
  std::vector<VarEntry> locals;
  NormStmRef body = nullptr;
};
struct TypeDef {
  std::string name;
  NormTypeRef type = nullptr;
};

}  // namespace norm

struct NormDecl {
  std::variant<norm::AssertDef, norm::PropertyDef, norm::MainDef, norm::ComponentDef,
               norm::ProcessDef, norm::ExternDef, norm::FunctionDef, norm::TypeDef>
      node;

  template <class T>
  bool is() const { return std::holds_alternative<T>(node); }
  // Gives null when the declaration is of another kind, so one call both tests and fetches.
  template <class T>
  const T* as() const { return std::get_if<T>(&node); }
};

using NormDeclRef = const NormDecl*;
using NormDeclList = std::vector<NormDeclRef>;

}  // namespace velc
