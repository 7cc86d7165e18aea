/*
 * Hands out shared nodes for the simple types, the constant expressions and the null statement,
 * and reads the type off any expression node. The shared nodes are function statics, so they need
 * no arena and callers must not free them.
 */
#include "compile/norm/norm_exp.h"
#include "compile/norm/norm_stm.h"
#include "compile/norm/norm_type.h"

namespace velc {

namespace {
// Each T has its own static, so repeated calls for one type return the same address.
template <class T>
NormTypeRef constantType() {
  static const NormType t{T{}};
  return &t;
}
}  // namespace

NormTypeRef normInt() { return constantType<norm::Int>(); }
NormTypeRef normNat() { return constantType<norm::Nat>(); }
NormTypeRef normBool() { return constantType<norm::Bool>(); }
NormTypeRef normUndetermined() { return constantType<norm::Undetermined>(); }
NormTypeRef normUnsignedShort() { return constantType<norm::UnsignedShort>(); }
NormTypeRef normShort() { return constantType<norm::Short>(); }
NormTypeRef normUnsignedChar() { return constantType<norm::UnsignedChar>(); }
NormTypeRef normChar() { return constantType<norm::Char>(); }

NormExpRef normTrue() {
  static const NormExp e{norm::True{}};
  return &e;
}
NormExpRef normFalse() {
  static const NormExp e{norm::False{}};
  return &e;
}
NormExpRef plainWildcard() {
  static const NormExp e{norm::Wildcard{}};
  return &e;
}
NormStmRef normNull() {
  static const NormStm s{norm::Null{}};
  return &s;
}

NormTypeRef carriedType(const NormExp& e) {
  return std::visit(
      [](const auto& n) -> NormTypeRef {
        // The test is for a member called `type`, so a new node kind that has one is covered
        // without a change here.
        if constexpr (requires { n.type; }) {
          return n.type;
        } else if constexpr (requires { n.result; n.argTypes; }) {
          // Calls name their type `result`; asking for `argTypes` as well keeps LetExp out, whose
          // `result` is an expression.
          return n.result;
        } else {
          return nullptr;
        }
      },
      e.node);
}

}  // namespace velc
