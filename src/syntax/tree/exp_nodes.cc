/*
 * Turns expression payloads into nodes of the tree and gives operators their source spelling. A
 * builder wraps its operands in an Exp and hands it to make, and NodeMaker then places it in the
 * parse's tree store or in the run's arena. Slots written as empty braces start at noTy(), while
 * array and queue literals start with a type of undetermined size. The builders store operand
 * pointers as given, so operands must exist before their parent.
 */
#include "syntax/tree/exp.h"

#include <algorithm>
#include <utility>

#include "syntax/tree/tree_store.h"

namespace velc {

namespace {

Exp* make(NodeMaker arena, Exp exp) { return arena.exp(std::move(exp)); }

// The size -1 stands for "not determined yet"; every literal gets its own
// slot, its own size node and its own type, so the checker can overwrite
// one literal's type without touching another's.
Exp* undeterminedSize(NodeMaker arena) { return makeIntExp(arena, -1); }

}  // namespace

// A store, when there is one, takes precedence over the arena. The node is moved in, so the
// caller's Exp must not be read afterwards.
Exp* NodeMaker::exp(Exp&& e) const {
  return store_ ? store_->make(std::move(e)) : arena_->make<Exp>(std::move(e));
}

TypeExp* NodeMaker::type(TypeExp&& t) const {
  return store_ ? store_->make(std::move(t)) : arena_->make<TypeExp>(std::move(t));
}

const char* unopText(UnopCode code) {
  switch (code) {
    case UnopCode::Neg: return "-";
    case UnopCode::Plus: return "+";
    case UnopCode::Not: return "not";
    case UnopCode::Coerce: return "$";
    case UnopCode::Full: return "full";
    case UnopCode::Empty: return "empty";
    case UnopCode::Dequeue: return "dequeue";
    case UnopCode::First: return "first";
    case UnopCode::Length: return "length";
    case UnopCode::Assert: return "assert";
  }
  // Reached only by a value outside the enumerators. The switch has no default, so compilers can
  // warn when a new code lacks a case.
  return "?";
}

const char* binopText(Binop op) {
  switch (op) {
    case Binop::Div: return "/";
    case Binop::Mul: return "*";
    case Binop::Mod: return "%";
    case Binop::Sub: return "-";
    case Binop::Add: return "+";
    case Binop::Ne: return "<>";
    case Binop::Eq: return "=";
    case Binop::Ge: return ">=";
    case Binop::Gt: return ">";
    case Binop::Lt: return "<";
    case Binop::Le: return "<=";
    case Binop::Or: return "or";
    case Binop::And: return "and";
  }
  return "?";
}

const char* queueOpText(QueueOp op) {
  return op == QueueOp::Append ? "append" : "enqueue";
}

// The requires test is settled at compile time for each alternative: a struct with a member named
// type yields its address. An IdentExp yields nullptr because its type lies inside info, and a
// CallExp because its result type is kept in the callee. A new node struct with a TypeSlot named
// type needs no change here.
TypeSlot* Exp::typeSlot() {
  return std::visit(
      [](auto& n) -> TypeSlot* {
        if constexpr (requires { n.type; }) {
          return &n.type;
        } else {
          return nullptr;
        }
      },
      node);
}

// The cast is sound because the other overload only takes an address and writes nothing; the
// result is const again.
const TypeSlot* Exp::typeSlot() const {
  return const_cast<Exp*>(this)->typeSlot();
}

Exp* anyExp() {
  static Exp any{AnyExp{}};
  return &any;
}

// Callers get the same two addresses on every call, so a change made through the pointer would
// show wherever that constant is used.
Exp* boolExp(bool value) {
  static Exp yes{BoolExp{true}};
  static Exp no{BoolExp{false}};
  return value ? &yes : &no;
}

// Makes two nodes: a fresh IdentExp for the callee, then the call. paramTypes starts empty.
Exp* makeCallExp(NodeMaker arena, std::string callee, ExpList args) {
  return make(arena, Exp{CallExp{makeIdentExp(arena, std::move(callee)),
                                 std::move(args), {}}});
}

Exp* makeFieldExp(NodeMaker arena, Exp* record, std::string field) {
  return make(arena, Exp{FieldExp{record, std::move(field), {}}});
}

Exp* makeIndexExp(NodeMaker arena, Exp* array, Exp* index) {
  return make(arena, Exp{IndexExp{array, index, {}}});
}

Exp* makeIdentExp(NodeMaker arena, std::string name) {
  return make(arena, Exp{IdentExp{std::move(name), {}}});
}

Exp* makeIntExp(NodeMaker arena, std::int32_t value) {
  return make(arena, Exp{IntExp{value, {}}});
}

Exp* makeConstrExp(NodeMaker arena, std::string constructor, Exp* arg) {
  return make(arena, Exp{ConstrExp{std::move(constructor), arg, {}}});
}

Exp* makeRefExp(NodeMaker arena, std::string name) {
  return make(arena, Exp{RefExp{std::move(name), {}}});
}

// The element count is not used for the type: a literal of three elements still starts with size
// -1 and element type noTy().
Exp* makeArrayExp(NodeMaker arena, ExpList elements) {
  TypeSlot slot{makeArrayTy(arena, undeterminedSize(arena), noTy())};
  return make(arena, Exp{ArrayExp{std::move(elements), slot}});
}

Exp* makeQueueExp(NodeMaker arena, ExpList elements) {
  TypeSlot slot{makeQueueTy(arena, undeterminedSize(arena), noTy())};
  return make(arena, Exp{QueueExp{std::move(elements), slot}});
}

Exp* makeRecordExp(NodeMaker arena, std::vector<FieldValue> fields) {
  return make(arena, Exp{RecordExp{std::move(fields), {}}});
}

Exp* makeUnopExp(NodeMaker arena, Unop op, Exp* operand) {
  return make(arena, Exp{UnopExp{op, operand, {}}});
}

Exp* makeQueueBinopExp(NodeMaker arena, QueueOp op, Exp* first, Exp* second) {
  return make(arena, Exp{QueueBinopExp{op, first, second, {}}});
}

Exp* makeBinopExp(NodeMaker arena, Binop op, Exp* left, Exp* right) {
  return make(arena, Exp{BinopExp{op, left, right, {}}});
}

Exp* makeCondExp(NodeMaker arena, Exp* cond, Exp* ifTrue, Exp* ifFalse) {
  return make(arena, Exp{CondExp{cond, ifTrue, ifFalse, {}}});
}

Exp* makeParenExp(NodeMaker arena, Exp* inner) {
  return make(arena, Exp{ParenExp{inner}});
}

// The sort must be stable to keep duplicates in order: fields b, a, b become a, first b, second b.
// Duplicates are kept, not reported.
std::vector<FieldValue> sortFieldValues(std::vector<FieldValue> fields) {
  // std::string compares its bytes as unsigned char, a prefix first.
  std::stable_sort(fields.begin(), fields.end(),
                   [](const FieldValue& a, const FieldValue& b) {
                     return a.name < b.name;
                   });
  return fields;
}

}  // namespace velc
