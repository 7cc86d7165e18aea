/*
 * Rewrites normalised trees, searches them and compares them by structure. Rewriting and searching
 * each pair an expression walk with a statement walk: a LetExp leads from the first into the
 * second, and conditions, values and targets lead back. The rewriting walk hands back the node it
 * was given where it finds nothing to change, so callers can compare pointers to detect a change.
 * Replacing an expression relies on the structural comparison to find its matches, so what counts
 * as equal there decides what gets replaced.
 */
#include "compile/instantiate/substitution.h"

#include <type_traits>

#include "compile/convert/norm_alloc.h"
#include "compile/convert/seq_walk.h"
#include "compile/instantiate/exp_rebuild.h"

namespace velc {

namespace {

// Holds the mode and the arena by reference, so both must outlive it; substExp and substStm create
// one for the length of a single call. Nodes it has to build go into the arena, and the input tree
// is not modified.
class Substituter {
 public:
  Substituter(const SubstMode& mode, Arena& arena) : mode_(mode), arena_(arena) {}

  NormExpRef exp(NormExpRef e) {
    if (const auto* replace = std::get_if<ReplaceExp>(&mode_)) {
      // The whole node is tested before its parts, so the outermost match wins, and the
      // replacement is not walked in turn. Replacing x by x + 1 in x * 2 gives (x + 1) * 2 and
      // stops there, although the new part mentions x again.
      if (sameNormExp(*e, *replace->from)) return replace->to;
    } else if (const RenamingList* pairs = std::get<RenameNames>(mode_).pairs) {
      // A name no pair renames keeps its node.
      if (const auto* v = e->as<norm::Var>()) {
        // The new name is not looked up again: if the list answers b for a and c for b, an a
        // becomes b and not c. The type annotation is carried over unchanged.
        const std::string* renamed = pairs->find(v->name);
        return renamed ? makeExp(arena_, norm::Var{*renamed, v->type}) : e;
      }
      if (const auto* r = e->as<norm::Ref>()) {
        const std::string* renamed = pairs->find(r->name);
        return renamed ? makeExp(arena_, norm::Ref{*renamed, r->type}) : e;
      }
    }
    // Handled apart because a LetExp holds a statement, while rebuildParts is given only a
    // function that maps expressions.
    if (const auto* let = e->as<norm::LetExp>()) {
      NormStmRef statement = stm(let->statement);
      NormExpRef result = exp(let->result);
      if (statement == let->statement && result == let->result) return e;
      return makeExp(arena_, norm::LetExp{statement, result});
    }
    return rebuildParts(e, arena_, [this](NormExpRef x) { return exp(x); });
  }

  // Takes the sequence tree apart, so that one() is handed the leaves and Seq nodes are joined
  // again from their mapped halves. Bodies nested in a leaf come back through here, as they may be
  // sequences themselves.
  NormStmRef stm(NormStmRef s) {
    return mapSeqTree(
        s, [this](NormStmRef leaf) { return one(leaf); },
        [this](const norm::Seq&, NormStmRef a, NormStmRef b) { return makeStm(arena_, norm::Seq{a, b}); });
  }

 private:
  // A statement whose parts come back unchanged keeps its node.
  NormStmRef one(NormStmRef s) {
    // The list of locals is copied as it stands; substitution reaches the body alone.
    if (const auto* n = s->as<norm::Block>()) {
      NormStmRef body = stm(n->body);
      return body == n->body ? s : makeStm(arena_, norm::Block{n->locals, body});
    }
    if (const auto* n = s->as<norm::On>()) {
      NormExpRef condition = exp(n->condition);
      return condition == n->condition ? s : makeStm(arena_, norm::On{condition});
    }
    // The target is walked like any other expression, so an index inside its path is substituted
    // as well, and in replacement mode the target itself may be exchanged.
    if (const auto* n = s->as<norm::Assign>()) {
      NormExpRef value = exp(n->value);
      NormExpRef target = exp(n->target);
      return value == n->value && target == n->target ? s : makeStm(arena_, norm::Assign{value, target});
    }
    // The remaining forms with parts are rebuilt through the two callbacks. A null answer means
    // that there was nothing of that kind to rebuild, and the statement keeps its node.
    if (NormStmRef r = rebuildCompound(
            s, [this](auto node) { return makeStm(arena_, std::move(node)); },
            [this](NormExpRef x) { return exp(x); }, [this](NormStmRef x) { return stm(x); }))
      return r;
    return s;
  }

  const SubstMode& mode_;
  Arena& arena_;
};

// Searches depth first and stops at the first node that satisfies the query. The query is held by
// reference and must outlive the object.
class Mentions {
 public:
  explicit Mentions(const VarQuery& query) : query_(query) {}

  bool exp(const NormExp& e) {
    // A call that is not itself the answer still has its arguments searched: looking for reads of
    // x in f(x + 1) passes the Call, then the Binary, and ends at the Var with true.
    if (e.is<norm::Call>() || e.is<norm::ExternCall>()) {
      if (std::holds_alternative<ContainsCall>(query_)) return true;
    } else if (const auto* let = e.as<norm::LetExp>()) {
      if (std::holds_alternative<ContainsStatementExpression>(query_)) return true;
      // Both halves are searched here, because anyPart has no case for a LetExp.
      return stm(*let->statement) || exp(*let->result);
    } else if (const auto* v = e.as<norm::Var>()) {
      // A Var has no parts, so the answer is final; for the two queries that look for a node form,
      // reads is null and the answer is false.
      const auto* reads = std::get_if<ReadsNames>(&query_);
      return reads && reads->names.contains(v->name);
    }
    return anyPart(e);
  }

  bool stm(const NormStm& s) {
    return anySeqLeaf(&s, [this](NormStmRef leaf) { return one(*leaf); });
  }

 private:
  // Searches the direct parts of a node through exp. A form without a case below, such as IntConst
  // or Ref, answers false, so a new form with parts needs its own case or its contents go
  // unsearched.
  bool anyPart(const NormExp& e) {
    auto list = [this](const NormExpList& xs) {
      for (NormExpRef x : xs)
        if (exp(*x)) return true;
      return false;
    };
    if (const auto* n = e.as<norm::Construct>()) return exp(*n->argument);
    if (const auto* n = e.as<norm::Matches>()) return exp(*n->value);
    if (const auto* n = e.as<norm::Destr>()) return exp(*n->value);
    if (const auto* n = e.as<norm::Field>()) return exp(*n->record);
    if (const auto* n = e.as<norm::Index>()) return exp(*n->array) || exp(*n->index);
    if (const auto* n = e.as<norm::Unary>()) return exp(*n->operand);
    if (const auto* n = e.as<norm::QueueBinary>()) return exp(*n->first) || exp(*n->second);
    if (const auto* n = e.as<norm::Binary>()) return exp(*n->left) || exp(*n->right);
    if (const auto* n = e.as<norm::Cond>()) return exp(*n->condition) || exp(*n->ifTrue) || exp(*n->ifFalse);
    if (const auto* n = e.as<norm::Call>()) return list(n->args);
    if (const auto* n = e.as<norm::ExternCall>()) return list(n->args);
    if (const auto* n = e.as<norm::QueueLit>()) return list(n->elements);
    if (const auto* n = e.as<norm::ArrayLit>()) return list(n->elements);
    if (const auto* n = e.as<norm::RecordLit>()) {
      for (const norm::FieldValue& f : n->fields)
        if (exp(*f.value)) return true;
    }
    return false;
  }

  // An Assign target and a Foreach variable count as mentions too: a query for the name x is
  // satisfied by an assignment to x even when its value does not use x.
  bool one(const NormStm& s) {
    if (const auto* n = s.as<norm::Block>()) return stm(*n->body);
    if (const auto* n = s.as<norm::On>()) return exp(*n->condition);
    if (const auto* n = s.as<norm::Assign>()) return exp(*n->target) || exp(*n->value);
    if (const auto* n = s.as<norm::Foreach>()) return exp(*n->variable) || stm(*n->body);
    if (const auto* n = s.as<norm::While>()) return exp(*n->condition) || stm(*n->body);
    if (const auto* n = s.as<norm::If>()) return exp(*n->condition) || stm(*n->thenPart) || stm(*n->elsePart);
    if (const auto* n = s.as<norm::Select>()) {
      for (const NormStmList& g : n->groups)
        for (NormStmRef a : g)
          if (stm(*a)) return true;
    }
    return false;
  }

  const VarQuery& query_;
};

// Either type may be null: two nulls are equal, and a null differs from a type that is present.
// The pointer test also spares the comparison of shared nodes.
bool sameTypeRef(NormTypeRef a, NormTypeRef b) {
  if (a == b) return true;
  if (!a || !b) return false;
  return sameNormType(*a, *b);
}

bool sameExpRef(NormExpRef a, NormExpRef b) {
  if (a == b) return true;
  if (!a || !b) return false;
  return sameNormExp(*a, *b);
}

// The sizes are compared first because the loop indexes b by the length of a. Order counts: the
// arguments (1, 2) differ from (2, 1).
bool sameExpList(const NormExpList& a, const NormExpList& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!sameExpRef(a[i], b[i])) return false;
  return true;
}

bool sameTypeList(const NormTypeList& a, const NormTypeList& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!sameTypeRef(a[i], b[i])) return false;
  return true;
}

}  // namespace

NormExpRef substExp(NormExpRef e, const SubstMode& mode, Arena& arena) { return Substituter(mode, arena).exp(e); }

NormStmRef substStm(NormStmRef s, const SubstMode& mode, Arena& arena) { return Substituter(mode, arena).stm(s); }

bool expMentions(const NormExp& e, const VarQuery& query) { return Mentions(query).exp(e); }

bool stmMentions(const NormStm& s, const VarQuery& query) { return Mentions(query).stm(s); }

bool sameNormType(const NormType& a, const NormType& b) {
  if (&a == &b) return true;
  // Once the forms agree, each as<> on b below yields a node whenever the one on a did, which is
  // why y is used without a null test.
  if (a.node.index() != b.node.index()) return false;
  if (const auto* x = a.as<norm::Queue>()) {
    const auto* y = b.as<norm::Queue>();
    return x->capacity == y->capacity && sameTypeRef(x->element, y->element);
  }
  if (const auto* x = a.as<norm::Array>()) {
    const auto* y = b.as<norm::Array>();
    return x->length == y->length && sameTypeRef(x->element, y->element);
  }
  // Fields are matched by position, so two records with the same fields in another order are
  // different types.
  if (const auto* x = a.as<norm::Record>()) {
    const auto* y = b.as<norm::Record>();
    if (x->fields.size() != y->fields.size()) return false;
    for (std::size_t i = 0; i < x->fields.size(); ++i)
      if (x->fields[i].name != y->fields[i].name || !sameTypeRef(x->fields[i].type, y->fields[i].type)) return false;
    return true;
  }
  if (const auto* x = a.as<norm::Enum>()) return x->constants == b.as<norm::Enum>()->constants;
  if (const auto* x = a.as<norm::Union>()) {
    const auto* y = b.as<norm::Union>();
    if (x->constructors.size() != y->constructors.size()) return false;
    for (std::size_t i = 0; i < x->constructors.size(); ++i)
      if (x->constructors[i].name != y->constructors[i].name ||
          !sameTypeRef(x->constructors[i].argument, y->constructors[i].argument))
        return false;
    return true;
  }
  // Both bounds must agree; 0..3 and 0..4 differ although one contains the other.
  if (const auto* x = a.as<norm::Interval>()) {
    const auto* y = b.as<norm::Interval>();
    return x->lo == y->lo && x->hi == y->hi;
  }
  // A Named is compared by name and is not resolved, so it differs from the type it may stand for:
  // the form test above has already told them apart.
  if (const auto* x = a.as<norm::Named>()) return x->name == b.as<norm::Named>()->name;
  return true;  // the forms without fields
}

bool sameNormExp(const NormExp& a, const NormExp& b) {
  if (&a == &b) return true;
  // Also guards the std::get below, which would throw if b held another form than a.
  if (a.node.index() != b.node.index()) return false;
  return std::visit(
      [&b](const auto& x) -> bool {
        using T = std::decay_t<decltype(x)>;
        const T& y = std::get<T>(b.node);
        if constexpr (std::is_same_v<T, norm::True> || std::is_same_v<T, norm::False>) {
          return true;
        } else if constexpr (std::is_same_v<T, norm::IntConst>) {
          return x.value == y.value;
        } else if constexpr (std::is_same_v<T, norm::Var> || std::is_same_v<T, norm::Ref>) {
          // A variable is its name: the checks may annotate two of its
          // occurrences with different but compatible types.
          return x.name == y.name;
        } else if constexpr (std::is_same_v<T, norm::EnumConst> || std::is_same_v<T, norm::UnionConst>) {
          // The type takes part, so constants of the same name from two different enumerations are
          // not equal.
          return x.name == y.name && sameTypeRef(x.type, y.type);
        } else if constexpr (std::is_same_v<T, norm::Construct>) {
          return x.constructor == y.constructor && sameExpRef(x.argument, y.argument) && sameTypeRef(x.type, y.type);
        } else if constexpr (std::is_same_v<T, norm::Matches> || std::is_same_v<T, norm::Destr>) {
          return x.constructor == y.constructor && sameExpRef(x.value, y.value);
        } else if constexpr (std::is_same_v<T, norm::Field>) {
          return x.field == y.field && sameExpRef(x.record, y.record) && sameTypeRef(x.type, y.type);
        } else if constexpr (std::is_same_v<T, norm::Index>) {
          return sameExpRef(x.array, y.array) && sameExpRef(x.index, y.index) && sameTypeRef(x.type, y.type);
        } else if constexpr (std::is_same_v<T, norm::Unary>) {
          // Operators compare their own type as well, since evaluation checks a computed integer
          // against the type of its node. With x known to be 3, x + 1 gives 4, which fits a node
          // of type 0..10 but not one of type 0..3, so the two must not replace each other.
          return x.code == y.code && sameTypeRef(x.type, y.type) && sameExpRef(x.operand, y.operand);
        } else if constexpr (std::is_same_v<T, norm::QueueBinary>) {
          return x.code == y.code && sameTypeRef(x.type, y.type) && sameExpRef(x.first, y.first) &&
                 sameExpRef(x.second, y.second);
        } else if constexpr (std::is_same_v<T, norm::Binary>) {
          return x.code == y.code && sameTypeRef(x.type, y.type) && sameExpRef(x.left, y.left) &&
                 sameExpRef(x.right, y.right);
        } else if constexpr (std::is_same_v<T, norm::Cond>) {
          return sameExpRef(x.condition, y.condition) && sameExpRef(x.ifTrue, y.ifTrue) &&
                 sameExpRef(x.ifFalse, y.ifFalse);
        } else if constexpr (std::is_same_v<T, norm::Call> || std::is_same_v<T, norm::ExternCall>) {
          // Equality here is that of the written call: same function name, arguments and
          // signature. A Call and an ExternCall of the same name were already told apart by their
          // form.
          return x.function == y.function && sameExpList(x.args, y.args) && sameTypeList(x.argTypes, y.argTypes) &&
                 sameTypeRef(x.result, y.result);
        } else if constexpr (std::is_same_v<T, norm::QueueLit> || std::is_same_v<T, norm::ArrayLit>) {
          return sameExpList(x.elements, y.elements) && sameTypeRef(x.type, y.type);
        } else if constexpr (std::is_same_v<T, norm::RecordLit>) {
          // As in record types, fields are paired by position, and the size test keeps the loop
          // within y.
          if (x.fields.size() != y.fields.size() || !sameTypeRef(x.type, y.type)) return false;
          for (std::size_t i = 0; i < x.fields.size(); ++i)
            if (x.fields[i].name != y.fields[i].name || !sameExpRef(x.fields[i].value, y.fields[i].value)) return false;
          return true;
        } else if constexpr (std::is_same_v<T, norm::Wildcard>) {
          return sameExpList(x.targets, y.targets);
        } else {
          // A statement expression equals only itself.
          static_assert(std::is_same_v<T, norm::LetExp>);
          // Reached for two distinct nodes only, as the address test at the top answers for a node
          // and itself. An expression containing a LetExp therefore matches another one only where
          // both share that very node. The static_assert makes a form added to the variant fail to
          // compile until it gets a branch of its own.
          return false;
        }
      },
      a.node);
}

}  // namespace velc
