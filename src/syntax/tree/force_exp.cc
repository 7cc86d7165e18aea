/*
 * Builds expression trees from deferred parser actions without recursing. The entry points first
 * try a shortcut for plain literals and names, where a single expression is wanted, and otherwise
 * start an ExpForcer. The forcer keeps pending tasks on one stack and finished nodes on another:
 * visiting a phrase pushes its build step below its operands, and the build step later replaces
 * the operands' nodes with one parent node. The operand order on both stacks must agree, because
 * build steps find their operands by position alone.
 */
#include "syntax/tree/force_exp.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "base/internal_failure.h"
#include "syntax/tree/tree_store.h"

namespace velc {

namespace {

// Rule numbers of the expression phrases.
enum Rule : std::int32_t {
  ExpListOne = 223,
  ExpListCons = 224,
  ExpPrimary = 229,
  RecordLiteral = 230,
  ArrayLiteral = 231,
  EmptyQueueLiteral = 232,
  QueueLiteral = 233,
  Enqueue = 234,
  Append = 235,
  // Rules from here to EmptyOp are tested as a range and index kUnops by their distance from
  // FirstOp, so the numbers must stay contiguous and in step with that table.
  FirstOp = 236,
  LengthOp = 237,
  PlusOp = 238,
  NegOp = 239,
  CoerceOp = 240,
  NotOp = 241,
  AssertOp = 242,
  FullOp = 243,
  DequeueOp = 244,
  EmptyOp = 245,
  CallNoArgs = 246,
  CallWithArgs = 247,
  Conditional = 248,
  // The rules up to LastBinop index kBinops in the same way: rule 257 gives 257 - 249 = 8, which
  // is Binop::Add, and rule 261 gives 12, Binop::Mul.
  FirstBinop = 249,  // "and"
  LastBinop = 261,   // "*"
  NatLiteral = 262,
  TrueLiteral = 263,
  FalseLiteral = 264,
  OnePrimaryArg = 265,
  SeveralArgs = 266,
  PrimaryLiteral = 267,
  PrimaryName = 268,
  PrimaryIndex = 269,
  PrimaryField = 270,
  PrimaryParen = 271,
  LastRecordField = 272,
  RecordFieldCons = 273,
};

// Binary-operator rules 249 to 261, in rule order.
constexpr Binop kBinops[] = {
    Binop::And, Binop::Or, Binop::Le,  Binop::Lt,  Binop::Gt,
    Binop::Ge,  Binop::Eq, Binop::Ne,  Binop::Add, Binop::Sub,
    Binop::Mod, Binop::Div, Binop::Mul,
};

// Prefix-operator rules 236 to 245, in rule order.
constexpr UnopCode kUnops[] = {
    UnopCode::First,  UnopCode::Length, UnopCode::Plus, UnopCode::Neg,
    UnopCode::Coerce, UnopCode::Not,    UnopCode::Assert, UnopCode::Full,
    UnopCode::Dequeue, UnopCode::Empty,
};

// Forces expressions with an explicit work stack instead of the call stack.
// A phrase is visited, which schedules its build step and then its
// sub-phrases (last pushed runs first, so they run in source order); each
// finished sub-phrase leaves its Exp on the value stack, where the build
// step of its parent finds it.
class ExpForcer {
 public:
  explicit ExpForcer(ReducerContext& ctx) : ctx_(ctx), arena_(nodeMaker(ctx)) {
    work_.reserve(kStackReserve);
    values_.reserve(kStackReserve);
  }

  void scheduleExp(const DeferredAction& a) { push(Step::Exp, a); }
  void schedulePrimary(const DeferredAction& a) { push(Step::Primary, a); }

  // Schedules the elements of an expression list, first element first;
  // returns their number.
  std::uint32_t scheduleExpList(const DeferredAction& list) {
    std::vector<const DeferredAction*> elements;
    // The list is flattened first because its cells run front to back, while the work stack needs
    // the last element pushed first.
    collectExpList(list, elements);
    return scheduleAll(elements);
  }

  // Schedules the arguments of name args; returns their number.
  std::uint32_t scheduleCallArgs(const DeferredAction& args) {
    // A single argument is a bare primary, so it is scheduled as one and not as an expression.
    if (args.rule == OnePrimaryArg) {
      schedulePrimary(args.sub(0));
      return 1;
    }
    if (args.rule != SeveralArgs) reportUnexpectedCase("forceCallArgs", ctx_.phase);
    // The first argument stands apart from the list of the others. That list has at least one
    // element, so this form gives two arguments or more.
    std::vector<const DeferredAction*> elements{&args.sub(1)};
    collectExpList(args.sub(3), elements);
    return scheduleAll(elements);
  }

  void run() {
    while (!work_.empty()) {
      // The task is copied and popped before it runs, since a visit pushes new tasks, which may
      // move the vector's storage and would then sit above the finished one.
      Task task = work_.back();
      work_.pop_back();
      switch (task.step) {
        case Step::Exp: visitExp(*task.action); break;
        case Step::Primary: visitPrimary(*task.action); break;
        case Step::Build: build(*task.action, task.count); break;
      }
    }
  }

  // Valid only after run() with one expression or primary scheduled; the value stack then holds
  // exactly that node.
  Exp* result() { return values_.back(); }
  // A list of its own size: the stacks are reserved larger.
  ExpList results() { return ExpList(values_.begin(), values_.end()); }

 private:
  enum class Step : std::uint8_t { Exp, Primary, Build };
  struct Task {
    Step step;
    const DeferredAction* action;
    std::uint32_t count;  // operands a build step takes from the value stack
  };

  void push(Step step, const DeferredAction& a, std::uint32_t count = 0) {
    // Only the address of the action is kept, so the actions must outlive the run.
    work_.push_back(Task{step, &a, count});
  }

  std::uint32_t scheduleAll(const std::vector<const DeferredAction*>& elements) {
    // Pushed in reverse: for elements a, b, c the stack receives c, b, a, so a is popped and
    // completed first.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) scheduleExp(**it);
    return static_cast<std::uint32_t>(elements.size());
  }

  void collectExpList(const DeferredAction& list,
                      std::vector<const DeferredAction*>& out) {
    const DeferredAction* cell = &list;
    // The tail of a cons cell is its third symbol, after the separator. The loop ends at the
    // one-element cell, so a list has at least one element.
    while (cell->rule == ExpListCons) {
      out.push_back(&cell->sub(0));
      cell = &cell->sub(2);
    }
    if (cell->rule != ExpListOne) reportUnexpectedCase("forceExpList", ctx_.phase);
    out.push_back(&cell->sub(0));
  }

  // The field phrases of a record literal, first field first.
  void collectFields(const DeferredAction& list,
                     std::vector<const DeferredAction*>& out) {
    const DeferredAction* cell = &list;
    while (cell->rule == RecordFieldCons) {
      out.push_back(&cell->sub(0));
      cell = &cell->sub(2);
    }
    if (cell->rule != LastRecordField) reportUnexpectedCase("recordExpRule", ctx_.phase);
    out.push_back(&cell->sub(0));
  }

  // Keeps the rule that a visited phrase adds exactly one node to the value stack in the end:
  // leaves push it at once, the others through a Build task. That task is pushed before the
  // operands so that it runs after them.
  void visitExp(const DeferredAction& a) {
    const std::int32_t rule = a.rule;
    // Needs no build step, because the node of the primary is also the node of the expression.
    if (rule == ExpPrimary) {
      schedulePrimary(a.sub(0));
    } else if (rule == RecordLiteral) {
      std::vector<const DeferredAction*> fields;
      collectFields(a.sub(1), fields);
      // The count is saved in the task because the value stack may also hold operands of enclosing
      // phrases, which the build step must leave alone.
      push(Step::Build, a, static_cast<std::uint32_t>(fields.size()));
      for (auto it = fields.rbegin(); it != fields.rend(); ++it)
        scheduleExp((*it)->sub(2));
    } else if (rule == ArrayLiteral || rule == QueueLiteral) {
      std::vector<const DeferredAction*> elements;
      collectExpList(a.sub(1), elements);
      push(Step::Build, a, static_cast<std::uint32_t>(elements.size()));
      scheduleAll(elements);
    } else if (rule == EmptyQueueLiteral) {
      values_.push_back(makeQueueExp(arena_, {}));
    } else if (rule == Enqueue || rule == Append) {
      push(Step::Build, a, 2);
      // The second operand is pushed first so that the first, sub(2), is forced before it.
      scheduleExp(a.sub(4));
      scheduleExp(a.sub(2));
    } else if (rule >= FirstOp && rule <= EmptyOp) {
      push(Step::Build, a, 1);
      schedulePrimary(a.sub(1));
    } else if (rule == CallNoArgs) {
      values_.push_back(makeCallExp(arena_, a.ident(0).name, {}));
    } else if (rule == CallWithArgs) {
      // Build goes below the arguments, so schedule it first.
      std::size_t at = work_.size();
      push(Step::Build, a, 0);
      // The number of arguments is known only once they are scheduled, so the task is pushed with
      // 0 and patched. Scheduling may reallocate work_, hence an index instead of a reference. The
      // right side of an assignment is evaluated before the left since C++17, so work_[at] is
      // looked up after the pushes.
      work_[at].count = scheduleCallArgs(a.sub(1));
    } else if (rule == Conditional) {
      push(Step::Build, a, 3);
      scheduleExp(a.sub(4));
      scheduleExp(a.sub(2));
      // Pushed last and so forced first: the condition, then the true branch, then the false one.
      // All three are built, since this makes a tree and evaluates nothing.
      scheduleExp(a.sub(0));
    } else if (rule >= FirstBinop && rule <= LastBinop) {
      push(Step::Build, a, 2);
      scheduleExp(a.sub(2));
      scheduleExp(a.sub(0));
    } else {
      reportUnexpectedCase("forceExp", ctx_.phase);
    }
  }

  void visitPrimary(const DeferredAction& a) {
    switch (a.rule) {
      case PrimaryLiteral:
        values_.push_back(forceLiteral(a.sub(0), ctx_));
        break;
      case PrimaryName:
        values_.push_back(makeIdentExp(arena_, a.ident(0).name));
        break;
      case PrimaryIndex:
        push(Step::Build, a, 2);
        scheduleExp(a.sub(2));
        // The indexed primary runs before the index, so the index ends on top of the value stack.
        schedulePrimary(a.sub(0));
        break;
      case PrimaryField:
        push(Step::Build, a, 1);
        schedulePrimary(a.sub(0));
        break;
      case PrimaryParen:
        push(Step::Build, a, 1);
        // The inner phrase is a full expression, and the build step wraps it in a ParenExp, which
        // is what later keeps a sign from folding into a parenthesised literal.
        scheduleExp(a.sub(1));
        break;
      default:
        reportUnexpectedCase("forcePrimary", ctx_.phase);
    }
  }

  Exp* pop() {
    // The stack must not be empty. Operands come off in reverse source order, so callers take the
    // last one first.
    Exp* e = values_.back();
    values_.pop_back();
    return e;
  }

  ExpList popList(std::uint32_t count) {
    // Copies the top count nodes without reversing them: with x, a, b on the stack and a count of
    // 2, the list is a, b and x stays for an outer phrase.
    ExpList list(values_.end() - count, values_.end());
    values_.resize(values_.size() - count);
    return list;
  }

  // Runs when the operands of the phrase are the topmost values, and replaces them with the
  // finished node. Its rule cases must match those for which a visit pushes a Build task, with the
  // same number of operands.
  void build(const DeferredAction& a, std::uint32_t count) {
    const std::int32_t rule = a.rule;
    Exp* e = nullptr;
    if (rule == RecordLiteral) {
      e = buildRecord(a, count);
    } else if (rule == ArrayLiteral) {
      e = makeArrayExp(arena_, popList(count));
    } else if (rule == QueueLiteral) {
      e = makeQueueExp(arena_, popList(count));
    } else if (rule == Enqueue || rule == Append) {
      Exp* second = pop();
      Exp* first = pop();
      e = makeQueueBinopExp(arena_, rule == Append ? QueueOp::Append : QueueOp::Enqueue,
                            first, second);
    } else if (rule >= FirstOp && rule <= EmptyOp) {
      e = buildPrefix(a, pop());
    } else if (rule == CallWithArgs) {
      e = makeCallExp(arena_, a.ident(0).name, popList(count));
    } else if (rule == Conditional) {
      Exp* ifFalse = pop();
      Exp* ifTrue = pop();
      Exp* cond = pop();
      e = makeCondExp(arena_, cond, ifTrue, ifFalse);
    } else if (rule >= FirstBinop && rule <= LastBinop) {
      // For 7 - 2 the value stack holds 7, 2, so the first pop gives the right operand. Swapping
      // the two pops would build 2 - 7.
      Exp* right = pop();
      Exp* left = pop();
      e = makeBinopExp(arena_, kBinops[rule - FirstBinop], left, right);
    } else if (rule == PrimaryIndex) {
      Exp* index = pop();
      Exp* array = pop();
      e = makeIndexExp(arena_, array, index);
    } else if (rule == PrimaryField) {
      e = makeFieldExp(arena_, pop(), a.ident(2).name);
    } else if (rule == PrimaryParen) {
      e = makeParenExp(arena_, pop());
    } else {
      reportUnexpectedCase("forceExp", ctx_.phase);
    }
    values_.push_back(e);
  }

  Exp* buildPrefix(const DeferredAction& a, Exp* operand) {
    const UnopCode code = kUnops[a.rule - FirstOp];
    // A boolean literal is a shared BoolExp and so never enters this branch. The IntExp was made
    // for this phrase alone, so changing it in place affects no other node.
    if (auto* literal = operand->as<IntExp>()) {
      // "+" 5 is the literal 5; "-" 5 is the literal -5, keeping the
      // literal's own slot. Parentheses stop both folds.
      if (code == UnopCode::Plus) return operand;
      if (code == UnopCode::Neg) {
        // Negating in 64 bits avoids signed overflow even for the smallest 32-bit value; 5 becomes
        // -5.
        literal->value = static_cast<std::int32_t>(-static_cast<std::int64_t>(literal->value));
        return operand;
      }
    }
    // The line stays 0 for the other operators because Unop's equality compares it too; two
    // negations on different lines must still compare equal.
    Unop op{code, code == UnopCode::Assert ? a.line(0) : 0};
    return makeUnopExp(arena_, op, operand);
  }

  Exp* buildRecord(const DeferredAction& a, std::uint32_t count) {
    std::vector<const DeferredAction*> phrases;
    // The names are not on the value stack, so the field phrases are collected again. This is the
    // list visitExp counted, hence phrases[i] and values[i] belong to the same field.
    collectFields(a.sub(1), phrases);
    ExpList values = popList(count);
    std::vector<FieldValue> fields;
    fields.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i)
      fields.push_back(FieldValue{phrases[i]->ident(0).name, values[i]});
    // Sorting comes last, once names and values are paired. Fields written b, a are forced in that
    // order but stored as a, b.
    return makeRecordExp(arena_, sortFieldValues(std::move(fields)));
  }

  // Enough for ordinary expressions without growing.
  static constexpr std::size_t kStackReserve = 32;

  ReducerContext& ctx_;
  NodeMaker arena_;
  std::vector<Task> work_;
  // Finished nodes whose parent is not built yet, in source order.
  ExpList values_;
};

// A primary that is a literal or a name, the commonest expressions, built
// without the forcer's stacks; nullptr for the others.
Exp* simplePrimary(const DeferredAction& a, ReducerContext& ctx) {
  // Must accept the same rules as the first two cases of visitPrimary and build the same nodes, or
  // a phrase would differ between top level and nested use.
  if (a.rule == PrimaryLiteral) return forceLiteral(a.sub(0), ctx);
  if (a.rule == PrimaryName) return makeIdentExp(nodeMaker(ctx), a.ident(0).name);
  return nullptr;
}

}  // namespace

Exp* forceExp(const DeferredAction& action, ReducerContext& ctx) {
  // A primary that is not simple falls through with nothing built yet, so the forcer can start
  // again from the whole action.
  if (action.rule == ExpPrimary)
    if (Exp* e = simplePrimary(action.sub(0), ctx)) return e;
  ExpForcer forcer(ctx);
  forcer.scheduleExp(action);
  forcer.run();
  return forcer.result();
}

Exp* forcePrimary(const DeferredAction& action, ReducerContext& ctx) {
  if (Exp* e = simplePrimary(action, ctx)) return e;
  ExpForcer forcer(ctx);
  forcer.schedulePrimary(action);
  forcer.run();
  return forcer.result();
}

Exp* forceLiteral(const DeferredAction& action, ReducerContext& ctx) {
  switch (action.rule) {
    // A number gets a node of its own, which buildPrefix relies on when it changes the value in
    // place; the boolean literals are shared.
    case NatLiteral: return makeIntExp(nodeMaker(ctx), action.natural(0));
    case TrueLiteral: return boolExp(true);
    case FalseLiteral: return boolExp(false);
    default: reportUnexpectedCase("forceLiteral", ctx.phase);
  }
}

ExpList forceExpList(const DeferredAction& action, ReducerContext& ctx) {
  ExpForcer forcer(ctx);
  // The returned count is not needed: the forcer is new, so after the run its value stack holds
  // just these elements.
  forcer.scheduleExpList(action);
  forcer.run();
  return forcer.results();
}

ExpList forceCallArgs(const DeferredAction& action, ReducerContext& ctx) {
  ExpForcer forcer(ctx);
  // A single argument also comes back as a list, of length one. A call without arguments has its
  // own rule and does not pass through here.
  forcer.scheduleCallArgs(action);
  forcer.run();
  return forcer.results();
}

}  // namespace velc
