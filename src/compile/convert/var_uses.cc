/*
 * Answers two questions about statements: whether a source statement is sequential, and which
 * variable names a normalised statement or expression reads or writes. The name collectors recurse
 * through three mutually dependent forms, for statements, expressions and assignment targets, and
 * append to one shared list. Statements and expressions call each other because a LetExp holds a
 * statement inside an expression. Targets have their own form because the base variable of a
 * target is written, while its indices are evaluated.
 */
#include "compile/convert/var_uses.h"

#include <unordered_set>

namespace velc {

namespace {

// Parentheses are stripped first, so (x) counts like x. An identifier passes only if it was
// resolved to a variable; field and index accesses pass without a look at their base.
bool isPlainTarget(const Exp* e) {
  while (const auto* p = e->as<ParenExp>()) e = p->inner;
  if (const auto* id = e->as<IdentExp>()) return std::holds_alternative<VarIdent>(id->info.kind);
  return e->is<FieldExp>() || e->is<IndexExp>();
}

// Calls f on the direct subexpressions, one level deep, from left to right. Kinds without a branch
// yield no children. LetExp is one of them, so both callers must handle it before they come here.
template <class F>
void eachChild(const NormExp& e, F&& f) {
  std::visit(
      [&](const auto& n) {
        using T = std::decay_t<decltype(n)>;
        if constexpr (std::is_same_v<T, norm::Construct>) f(*n.argument);
        else if constexpr (std::is_same_v<T, norm::Matches> || std::is_same_v<T, norm::Destr>) f(*n.value);
        else if constexpr (std::is_same_v<T, norm::Field>) f(*n.record);
        else if constexpr (std::is_same_v<T, norm::Index>) { f(*n.array); f(*n.index); }
        else if constexpr (std::is_same_v<T, norm::Unary>) f(*n.operand);
        else if constexpr (std::is_same_v<T, norm::QueueBinary>) { f(*n.first); f(*n.second); }
        else if constexpr (std::is_same_v<T, norm::Binary>) { f(*n.left); f(*n.right); }
        else if constexpr (std::is_same_v<T, norm::Cond>) { f(*n.condition); f(*n.ifTrue); f(*n.ifFalse); }
        else if constexpr (std::is_same_v<T, norm::Call> || std::is_same_v<T, norm::ExternCall>) {
          for (NormExpRef a : n.args) f(*a);
        } else if constexpr (std::is_same_v<T, norm::QueueLit> || std::is_same_v<T, norm::ArrayLit>) {
          for (NormExpRef a : n.elements) f(*a);
        } else if constexpr (std::is_same_v<T, norm::RecordLit>) {
          for (const auto& fv : n.fields) f(*fv.value);
        } else if constexpr (std::is_same_v<T, norm::Wildcard>) {
          for (NormExpRef a : n.targets) f(*a);
        }
      },
      e.node);
}

}  // namespace

// Kinds not listed here fall to the last branch and count as not sequential, so a new statement
// kind is refused until it is added. Loops are judged by their body alone; their condition or
// variable is not examined.
bool isSequentialStm(const Stm* stm) {
  return std::visit(
      [](const auto& n) -> bool {
        using T = std::decay_t<decltype(n)>;
        if constexpr (std::is_same_v<T, NullStm> || std::is_same_v<T, ReturnStm>) return true;
        else if constexpr (std::is_same_v<T, SeqStm>) return isSequentialStm(n.first) && isSequentialStm(n.second);
        else if constexpr (std::is_same_v<T, IfStm>) return isSequentialIf(n); else if constexpr (std::is_same_v<T, WhileStm> || std::is_same_v<T, ForeachStm>) {
          return isSequentialStm(n.body);
        } else if constexpr (std::is_same_v<T, AssignStm>) {
          // One target that is not plain is enough to refuse the whole assignment.
          for (const Exp* t : n.targets)
            if (!isPlainTarget(t)) return false;
          return true;
        } else if constexpr (std::is_same_v<T, CaseStm>) {
          // Both halves of a branch must pass: the pattern has to be a plain target and the
          // statement sequential.
          for (const CaseEntry& c : n.branches)
            if (!isPlainTarget(c.branch.pattern) || !isSequentialStm(c.branch.statement)) return false;
          return true;
        } else {
          return false;
        }
      },
      stm->node);
}

bool isSequentialIf(const IfStm& s) {
  if (!isSequentialStm(s.thenPart.statement)) return false;
  for (const ElsifBranch& b : s.elsifParts)
    if (!isSequentialStm(b.statement)) return false;
  // A missing else part counts as sequential; the then part and the elsif parts have been checked
  // by now.
  return !s.elsePart || isSequentialStm(s.elsePart->stm);
}

// An expression can write only through the statement of a LetExp inside it; the recursion over the
// children serves to find those.
void writtenVarsExp(const NormExp& e, NameList& out) {
  if (const auto* l = e.as<norm::LetExp>()) {
    writtenVarsStm(*l->statement, out);
    writtenVarsExp(*l->result, out);
    return;
  }
  eachChild(e, [&](const NormExp& c) { writtenVarsExp(c, out); });
}

// Descends to the base variable. For a[i].f the field leads to the index access, which records a;
// i is searched for writes inside it but is not itself recorded. Targets of other kinds add
// nothing.
void writtenVarsLhs(const NormExp& t, NameList& out) {
  if (const auto* v = t.as<norm::Var>()) out.push_back(v->name);
  else if (const auto* f = t.as<norm::Field>()) writtenVarsLhs(*f->record, out);
  else if (const auto* x = t.as<norm::Index>()) {
    writtenVarsLhs(*x->array, out);
    writtenVarsExp(*x->index, out);
  }
}

void writtenVarsStm(const NormStm& s, NameList& out) {
  std::visit(
      [&](const auto& n) {
        using T = std::decay_t<decltype(n)>;
        if constexpr (std::is_same_v<T, norm::On>) writtenVarsExp(*n.condition, out);
        else if constexpr (std::is_same_v<T, norm::Send>) { for (NormExpRef v : n.values) writtenVarsExp(*v, out); }
        else if constexpr (std::is_same_v<T, norm::Receive>) { for (NormExpRef t : n.targets) writtenVarsLhs(*t, out); }
        else if constexpr (std::is_same_v<T, norm::Assign>) { writtenVarsLhs(*n.target, out); writtenVarsExp(*n.value, out); }
        else if constexpr (std::is_same_v<T, norm::Foreach>) {
          // The loop variable counts as written, ahead of the writes in the body. The template
          // keyword is needed because the type of n depends on the lambda's parameter.
          if (const auto* v = n.variable->template as<norm::Var>()) out.push_back(v->name);
          writtenVarsStm(*n.body, out);
        } else if constexpr (std::is_same_v<T, norm::While>) { writtenVarsExp(*n.condition, out); writtenVarsStm(*n.body, out); }
        else if constexpr (std::is_same_v<T, norm::Seq>) { writtenVarsStm(*n.first, out); writtenVarsStm(*n.second, out); }
        else if constexpr (std::is_same_v<T, norm::If>) {
          writtenVarsExp(*n.condition, out);
          writtenVarsStm(*n.thenPart, out);
          writtenVarsStm(*n.elsePart, out);
        } else if constexpr (std::is_same_v<T, norm::Located>) writtenVarsStm(*n.statement, out);
      },
      s.node);
}

// Names bound in a LetExp are not subtracted: with x := 1 as its statement and x + y as its
// result, the list gets x and y.
void readVarsExp(const NormExp& e, NameList& out) {
  if (const auto* v = e.as<norm::Var>()) {
    out.push_back(v->name);
    return;
  }
  // A Ref is not counted as a read of a variable.
  if (e.is<norm::Ref>()) return;
  if (const auto* l = e.as<norm::LetExp>()) {
    readVarsStm(*l->statement, out);
    readVarsExp(*l->result, out);
    return;
  }
  eachChild(e, [&](const NormExp& c) { readVarsExp(c, out); });
}

// A plain variable as target is no read and adds nothing, nor does the base of an access. For
// a[i][j] the inner access yields i first, then j follows.
void readVarsLhs(const NormExp& t, NameList& out) {
  if (const auto* f = t.as<norm::Field>()) readVarsLhs(*f->record, out);
  else if (const auto* x = t.as<norm::Index>()) {
    readVarsLhs(*x->array, out);
    readVarsExp(*x->index, out);
  }
}

void readVarsStm(const NormStm& s, NameList& out) {
  std::visit(
      [&](const auto& n) {
        using T = std::decay_t<decltype(n)>;
        if constexpr (std::is_same_v<T, norm::On>) readVarsExp(*n.condition, out);
        else if constexpr (std::is_same_v<T, norm::Return>) readVarsExp(*n.value, out);
        else if constexpr (std::is_same_v<T, norm::Send>) { for (NormExpRef v : n.values) readVarsExp(*v, out); }
        else if constexpr (std::is_same_v<T, norm::Receive>) { for (NormExpRef t : n.targets) readVarsLhs(*t, out); }
        else if constexpr (std::is_same_v<T, norm::Assign>) { readVarsExp(*n.value, out); readVarsLhs(*n.target, out); }
        else if constexpr (std::is_same_v<T, norm::Foreach>) readVarsStm(*n.body, out);
        else if constexpr (std::is_same_v<T, norm::While>) { readVarsExp(*n.condition, out); readVarsStm(*n.body, out); }
        else if constexpr (std::is_same_v<T, norm::Seq>) { readVarsStm(*n.first, out); readVarsStm(*n.second, out); }
        else if constexpr (std::is_same_v<T, norm::If>) {
          readVarsExp(*n.condition, out);
          readVarsStm(*n.thenPart, out);
          readVarsStm(*n.elsePart, out);
        }
      },
      s.node);
}

// Starts from an empty list and keeps repetitions: x := 1 followed by x := 2 gives x twice.
// Callers that need a set pass the result through uniqueNames.
NameList writtenVarsStm(const NormStm& s) {
  NameList out;
  writtenVarsStm(s, out);
  return out;
}

NameList readVarsStm(const NormStm& s) {
  NameList out;
  readVarsStm(s, out);
  return out;
}

NameList uniqueNames(const NameList& names) {
  // The set answers only whether a name was met; the order comes from out, as an unordered_set has
  // none. From b, a, b the result is b, a.
  std::unordered_set<std::string> seen;
  NameList out;
  for (const std::string& n : names)
    if (seen.insert(n).second) out.push_back(n);
  return out;
}

}  // namespace velc
