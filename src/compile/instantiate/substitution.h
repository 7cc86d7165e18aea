#pragma once
// Substitution in normalised expressions and statements, and the tests of
// what an expression or a statement mentions.
//
// Entry points:
//   substExp(e, mode, arena)    e with its leaves substituted (see SubstMode
//                               in compile/instantiate/renaming.h); the
//                               statement of a LetExp goes through substStm
//   substStm(s, mode, arena)    s with every expression of Block, On, Assign
//                               (value and target), Foreach, While, Seq, Select
//                               and If substituted; other statements unchanged
//   expMentions(e, query)       whether some node of e satisfies the query
//   stmMentions(s, query)       the same over the expressions of Block, On,
//                               Assign, Foreach, While, Seq, Select and If
//   sameNormExp(a, b)           structural equality of two expressions
#include <string>
#include <unordered_set>
#include <variant>

#include "base/arena.h"
#include "compile/instantiate/renaming.h"
#include "compile/norm/norm_exp.h"
#include "compile/norm/norm_stm.h"

namespace velc {

NormExpRef substExp(NormExpRef e, const SubstMode& mode, Arena& arena);
NormStmRef substStm(NormStmRef s, const SubstMode& mode, Arena& arena);

// What expMentions looks for.
struct ContainsCall {};                 // a Call or an ExternCall
struct ContainsStatementExpression {};  // a LetExp
struct ReadsNames {                     // a Var of one of the names (a Ref is no read)
  std::unordered_set<std::string> names;
};
using VarQuery = std::variant<ContainsCall, ContainsStatementExpression, ReadsNames>;

bool expMentions(const NormExp& e, const VarQuery& query);
bool stmMentions(const NormStm& s, const VarQuery& query);

// Same variant and same fields, recursively; integer constants compare by
// value alone, types structurally.
bool sameNormExp(const NormExp& a, const NormExp& b);
bool sameNormType(const NormType& a, const NormType& b);

}  // namespace velc
