#pragma once
// The header and variable parts that process and component checks share.
#include <vector>

#include "check/exp_typing.h"
#include "syntax/tree/decl.h"

namespace velc {

// Sets the init mode for one statement check and restores Normal after it,
// also when the check leaves by an exception.
class InitModeScope {
 public:
  InitModeScope(CheckState& state, InitMode mode) : state_(state) { state_.initMode = mode; }
  ~InitModeScope() { state_.initMode = InitMode::Normal; }
  InitModeScope(const InitModeScope&) = delete;
  InitModeScope& operator=(const InitModeScope&) = delete;

 private:
  CheckState& state_;
};

// Header ports, then parameters (by value or by reference, as written),
// bound in *cx.local; gives the checked items.
std::vector<PortDecl> checkHeaderPorts(const std::vector<PortDecl>& ports, ExpContext& cx,
                                       Location position);
std::vector<ParamDecl> checkParams(const std::vector<ParamDecl>& params, ExpContext& cx,
                                   Location position);

// Types and initial values of every item first, then every name bound: an
// initial value cannot read a variable of the same declaration. A faulty
// item is reported and kept as written, and the next item is checked. Union
// constructors of the variables' types go to the local scope. Component
// variables are bound by reference, so that instances can share them.
std::vector<VarDecl> checkVariables(const std::vector<VarDecl>& vars, bool byReference,
                                    ExpContext& cx, Location position);

}  // namespace velc
