/*
 * Writes expressions and types of the syntax tree as source text. Each public function builds a
 * short-lived printer, which puts the root on a stack of tasks and loops until the stack is empty.
 * Visiting a node queues texts, operands and types in reading order, and these go on the stack
 * reversed so that the first one comes off first. An operand carries the least binding strength
 * its place accepts, and one that binds more loosely gets parentheses. Changes of the detail
 * switch travel through the same stack, so they take effect between the right pieces of text.
 */
#include "print/exp_printer.h"

#include <cstdint>
#include <limits>
#include <sstream>
#include <string_view>
#include <vector>

namespace velc {

namespace {

// Binding strength of what an expression prints as, loosest first; the
// grammar's levels, with the prefix forms and literals above every binary
// operator and the primaries (what a prefix operator, a selection or a
// bare call argument accepts) at the top.
constexpr int kCondLevel = 0;
// A binary operator asks at most 7 of its right operand (6 + 1), so prefix forms and negative
// literals stand there bare, as in a * -5. Indexing asks 8, which gives (f x)[0].
constexpr int kPrefixLevel = 7;
constexpr int kPrimaryLevel = 8;

int binopLevel(Binop op) {
  switch (op) {
    case Binop::Or: return 1;
    case Binop::And: return 2;
    case Binop::Eq:
    case Binop::Ne: return 3;
    case Binop::Le:
    case Binop::Lt:
    case Binop::Gt:
    case Binop::Ge: return 4;
    case Binop::Add:
    case Binop::Sub: return 5;
    case Binop::Mul:
    case Binop::Div:
    case Binop::Mod: return 6;
  }
  // An operator without a case above would end here and bind as tightly as "*", so a looser one
  // would lose parentheses it needs.
  return 6;
}

constexpr std::int32_t kSmallestInt = std::numeric_limits<std::int32_t>::min();

// No literal writes the smallest integer (its magnitude is beyond the
// naturals), yet folded constants can reach it. Source output writes an
// expression with that value instead, already in parentheses.
constexpr std::string_view kSmallestIntSource = "(-2147483647 - 1)";

// One step of the printer's work list: a text, an expression to print at a
// least binding strength, a type, or a new value of the detail switch.
struct Task {
  enum class Kind { Text, Number, Exp, Type, Detail };
  // Member order counts: pieces are built by position as Task{kind, text, exp, type, minLevel,
  // detail}.
  Kind kind = Kind::Text;
  // A view, not a copy: the loop writes it later, so it must point at a literal or at a string
  // that outlives the run.
  std::string_view text;
  const Exp* exp = nullptr;
  const TypeExp* type = nullptr;
  int minLevel = 0;
  bool detail = false;   // for Detail
  bool written = false;  // for Type: as a declaration writes it
  std::int64_t number = 0;
};

// Prints with an explicit work list instead of recursion, so that long
// operator chains and deeply nested literals cost heap, not stack. Each
// node pushes its pieces; the loop writes texts in order.
class ExpPrinter {
 public:
  explicit ExpPrinter(const PrintContext& ctx)
      : os_(ctx.stream()),
        detail_(ctx.detail()),
        bare_(ctx.bare()),
        readBack_(ctx.readBack) {}

  void printExp(const Exp& e, int minLevel) {
    piece(Task{Task::Kind::Exp, {}, &e, nullptr, minLevel});
    flushPieces();
    run();
  }
  void printType(const TypeExp& t, bool written) {
    type(&t, written);
    flushPieces();
    run();
  }

 private:
  void run() {
    while (!tasks_.empty()) {
      // Taken by value, because the element is popped before use and visiting a node pushes onto
      // the same vector.
      Task t = tasks_.back();
      tasks_.pop_back();
      switch (t.kind) {
        case Task::Kind::Text: os_ << t.text; break;
        case Task::Kind::Number: writeNumber(t.number); break;
        case Task::Kind::Exp: visit(*t.exp, t.minLevel); break;
        case Task::Kind::Type: visit(*t.type, t.written); break;
        case Task::Kind::Detail: detail_ = t.detail; break;
      }
    }
  }

  // Pieces of the node being visited, in writing order.
  void piece(Task t) { pieces_.push_back(t); }
  void text(std::string_view s) { piece(Task{Task::Kind::Text, s}); }
  void exp(const Exp* e, int minLevel = 0) {
    if (e) piece(Task{Task::Kind::Exp, {}, e, nullptr, minLevel});
  }
  void type(const TypeExp* t, bool written = false) {
    if (!t) return;
    Task task;
    task.kind = Task::Kind::Type;
    task.type = t;
    task.written = written;
    piece(task);
  }
  // Queues the change instead of making it: detail_ changes when the loop gets here, after the
  // pieces queued before it are written and before those queued after it.
  void setDetail(bool d) {
    piece(Task{Task::Kind::Detail, {}, nullptr, nullptr, 0, d});
  }
  void typed(const TypeSlot& slot) {
    if (!detail_) return;
    text("::");
    type(slot.type);
  }
  // For a + b the queue holds a, " ", "+", " ", b; pushing them in reverse leaves a on top, to be
  // written first. What already waits on the stack comes after the whole node.
  void flushPieces() {
    for (auto it = pieces_.rbegin(); it != pieces_.rend(); ++it)
      tasks_.push_back(*it);
    pieces_.clear();
  }

  void list(const ExpList& items) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i) text(",");
      exp(items[i]);
    }
  }

  bool isSmallestIntSource(const IntExp& i) const {
    return readBack_ && i.value == kSmallestInt;
  }

  // An argument that a one-argument call writes without parentheses.
  bool isBareArgument(const Exp& e) const {
    if (const auto* i = e.as<IntExp>())
      return i->value >= 0 || isSmallestIntSource(*i);
    return e.is<BoolExp>() || e.is<FieldExp>() || e.is<IndexExp>() ||
           e.is<IdentExp>();
  }

  // In parse-only form binary and conditional expressions rank as primaries, since their visitNode
  // writes the enclosing parentheses itself and visit would add a second pair.
  int level(const Exp& e) const {
    if (const auto* b = e.as<BinopExp>())
      return bare_ ? binopLevel(b->op) : kPrimaryLevel;
    if (e.is<CondExp>()) return bare_ ? kCondLevel : kPrimaryLevel;
    if (const auto* i = e.as<IntExp>())
      return i->value < 0 && !isSmallestIntSource(*i) ? kPrefixLevel
                                                      : kPrimaryLevel;
    if (e.is<AnyExp>() || e.is<BoolExp>() || e.is<IdentExp>() ||
        e.is<FieldExp>() || e.is<IndexExp>() || e.is<ParenExp>())
      return kPrimaryLevel;
    // Calls, constructors, unary operators and array, queue and record literals are among those
    // that end here, so indexing an array literal gives ([1,2])[0].
    return kPrefixLevel;
  }

  void visit(const Exp& e, int minLevel) {
    bool wrap = level(e) < minLevel;
    if (wrap) text("(");
    std::visit([this](const auto& node) { visitNode(node); }, e.node);
    if (wrap) text(")");
    flushPieces();
  }

  void visitNode(const AnyExp&) { text("any"); }
  void visitNode(const BoolExp& b) { text(b.value ? "true" : "false"); }
  void visitNode(const IdentExp& i) { text(i.name); }
  void visitNode(const IntExp& i) {
    if (isSmallestIntSource(i)) {
      text(kSmallestIntSource);
      typed(i.type);
      return;
    }
    Task t;
    t.kind = Task::Kind::Number;
    t.number = i.value;
    piece(t);
    typed(i.type);
  }
  void visitNode(const FieldExp& f) {
    exp(f.record, kPrimaryLevel);
    text(".");
    text(f.field);
  }
  void visitNode(const IndexExp& i) {
    exp(i.array, kPrimaryLevel);
    text("[");
    exp(i.index);
    text("]");
  }
  void visitNode(const ConstrExp& c) {
    text(c.constructor);
    if (c.arg) {
      text(" ");
      exp(c.arg, kPrimaryLevel);
    }
    typed(c.type);
  }
  void visitNode(const RefExp& r) {
    text("&");
    text(r.name);
    typed(r.type);
  }
  void visitNode(const ArrayExp& a) {
    // Read now, before the queued changes act. The elements are visited with detail off and print
    // untyped; the one type after the bracket covers them, as in [1,2]::t. A literal nested in
    // this one finds the switch off and writes no type.
    bool saved = detail_;
    text("[");
    setDetail(false);
    list(a.elements);
    setDetail(saved);
    text("]");
    if (saved) {
      text("::");
      type(a.type.type);
    }
  }
  void visitNode(const QueueExp& q) {
    text("{|");
    list(q.elements);
    text("|}");
    typed(q.type);
  }
  void visitNode(const RecordExp& r) {
    bool saved = detail_;
    text("{");
    setDetail(false);
    for (std::size_t i = 0; i < r.fields.size(); ++i) {
      if (i) text(",");
      text(r.fields[i].name);
      text("=");
      exp(r.fields[i].value);
    }
    setDetail(saved);
    text("}");
    if (saved) {
      text("::");
      type(r.type.type);
    }
  }
  void visitNode(const UnopExp& u) {
    text(unopText(u.op.code));
    typed(u.type);
    text(" ");
    exp(u.operand, kPrimaryLevel);
  }
  void visitNode(const QueueBinopExp& q) {
    text(queueOpText(q.op));
    typed(q.type);
    text("(");
    exp(q.first);
    text(",");
    exp(q.second);
    text(")");
  }
  void visitNode(const BinopExp& b) {
    // In bare form a left operand may have the operator's own level and a right one must bind
    // tighter: (a - b) - c prints as a - b - c, while a - (b - c) keeps its parentheses, since 5 <
    // 6. With detail on, the type follows the operator: a +::int b.
    int l = binopLevel(b.op);
    if (!bare_) text("(");
    exp(b.left, l);
    text(" ");
    text(binopText(b.op));
    typed(b.type);
    text(" ");
    exp(b.right, l + 1);
    if (!bare_) text(")");
  }
  void visitNode(const CondExp& c) {
    if (!bare_) text("(");
    // In bare form a conditional in the condition or the true branch gets no parentheses, but one
    // in the false branch does, as its level 0 is below the 1 asked there: c ? a : (d ? x : y).
    exp(c.cond, kCondLevel);
    text(" ? ");
    exp(c.ifTrue);
    text(" : ");
    exp(c.ifFalse, kCondLevel + 1);
    if (!bare_) text(")");
  }
  void visitNode(const ParenExp& p) {
    // A parse-only run already encloses binary and conditional
    // expressions; the source's parentheses around one are not doubled.
    if (!bare_ && p.inner && (p.inner->is<BinopExp>() || p.inner->is<CondExp>())) {
      exp(p.inner);
      return;
    }
    text("(");
    exp(p.inner);
    text(")");
  }
  void visitNode(const CallExp& c) {
    exp(c.callee);
    text(" ");
    if (c.args.size() != 1) {
      text("(");
      list(c.args);
      text(")");
      return;
    }
    // Source parentheses around the only argument are dropped before deciding, so ((3)) still
    // prints as f 3, while -5 gives f (-5).
    const Exp* arg = c.args[0];
    while (arg && arg->is<ParenExp>()) arg = arg->as<ParenExp>()->inner;
    if (arg && isBareArgument(*arg)) {
      exp(arg);
    } else {
      text("(");
      exp(arg);
      text(")");
    }
  }

  // "-" and the magnitude, through 64 bits so that the most negative
  // 32-bit value prints too.
  void writeNumber(std::int64_t v) {
    if (v < 0) {
      os_ << '-';
      v = -v;
    }
    os_ << v;
  }

  void visit(const TypeExp& t, bool written) {
    // A member, so that size and groups can see it. The next type visited overwrites it, which is
    // why element and field types get the flag through their own tasks.
    written_ = written;
    std::visit([this](const auto& node) { visitType(node); }, t.node);
    flushPieces();
  }

  void size(const Exp* s) {
    const IntExp* i = s ? s->as<IntExp>() : nullptr;
    if (!s || (i && i->value == -1 && !written_))
      text("?");
    else
      exp(s);
  }
  // The names of a group share one type, written once: x,y:nat, b:bool. With optionalType a group
  // without a type, or with NoTy, stops after its names, as in A | B of nat.
  void groups(const std::vector<NameGroup>& gs, std::string_view sep,
              std::string_view typeSep, bool optionalType) {
    for (std::size_t g = 0; g < gs.size(); ++g) {
      if (g) text(sep);
      for (std::size_t n = 0; n < gs[g].names.size(); ++n) {
        if (n) text(",");
        text(gs[g].names[n]);
      }
      if (optionalType && (!gs[g].type || gs[g].type->is<NoTy>())) continue;
      text(typeSep);
      type(gs[g].type, written_);
    }
  }

  void visitType(const IntTy&) { text("int"); }
  void visitType(const NatTy&) { text("nat"); }
  void visitType(const BoolTy&) { text("bool"); }
  void visitType(const QueueTy& q) {
    text("queue ");
    size(q.size);
    text(" of ");
    type(q.element, written_);
  }
  void visitType(const ArrayTy& a) {
    text("array ");
    exp(a.size);
    text(" of ");
    type(a.element, written_);
  }
  void visitType(const RecordTy& r) {
    if (r.fields.empty()) {
      text("record ... end");
      return;
    }
    text("record ");
    groups(r.fields, ", ", ":", false);
    text(" end");
  }
  void visitType(const UnionTy& u) {
    text("union ");
    groups(u.constructors, " | ", " of ", true);
    text(" end");
  }
  void visitType(const IntervalTy& i) {
    // The bounds print without types even when detail is on, as in 0..7; the saved value is back
    // in force for whatever follows the interval.
    bool saved = detail_;
    setDetail(false);
    exp(i.low);
    text("..");
    exp(i.high);
    setDetail(saved);
  }
  void visitType(const NamedTy& n) { text(n.name); }
  void visitType(const NoTy&) { text(detail_ ? "0" : "?"); }
  void visitType(const AnyTy&) { text(detail_ ? "1" : "?"); }
  void visitType(const AnyQueueTy&) { text("queue ... of ..."); }
  void visitType(const AnyArrayTy&) { text("array ... of ..."); }

  std::ostream& os_;
  bool detail_;
  bool bare_;
  bool readBack_;
  bool written_ = false;  // the type being visited is a written one
  std::vector<Task> tasks_;
  std::vector<Task> pieces_;
};

}  // namespace

void printExp(const PrintContext& ctx, const Exp& exp) {
  ExpPrinter(ctx).printExp(exp, 0);
}

void printPrimaryExp(const PrintContext& ctx, const Exp& exp) {
  ExpPrinter(ctx).printExp(exp, kPrimaryLevel);
}

void printType(const PrintContext& ctx, const TypeExp& type) {
  ExpPrinter(ctx).printType(type, false);
}

void printWrittenType(const PrintContext& ctx, const TypeExp& type) {
  ExpPrinter(ctx).printType(type, true);
}

// Without options the text has the checked, untyped form. readBack stays false, so the smallest
// integer appears as -2147483648 here.
std::string expText(const Exp& exp, const PhaseContext& phase, const Options* options) {
  std::ostringstream os;
  printExp(PrintContext(os, phase, options), exp);
  return os.str();
}

std::string typeText(const TypeExp& type, const PhaseContext& phase, const Options* options) {
  std::ostringstream os;
  printType(PrintContext(os, phase, options), type);
  return os.str();
}

}  // namespace velc
