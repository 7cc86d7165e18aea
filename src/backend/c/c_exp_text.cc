/*
 * Turns normalised expressions into C text on ctx.out. One writer dispatches on the node kind,
 * recurses into the operands, brackets what it writes for operators so that C precedence plays no
 * part, and hands statements inside an expression to printCStm. A second writer unfolds a constant
 * structured value into one assignment per leaf and falls back on the first for plain values. Both
 * work on the caller's context, whose cannotFail is cleared here but not set again, so the caller
 * sets it before each piece of code.
 */
#include "backend/c/c_exp_text.h"

#include <cstdint>
#include <limits>

#include "backend/c/c_stm_text.h"
#include "base/internal_failure.h"

namespace velc {

namespace {

constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

// Operator codes of the normalised form.
constexpr std::int32_t kNeg = 0, kPlus = 1, kNot = 2, kCoerce = 3, kFull = 4, kEmpty = 5, kDequeue = 6,
                       kFirst = 7, kLength = 8, kAssert = 9;
// Codes 0 to 4 index kArithmeticNames and codes 7 to 10 index kBinaryTexts directly, so 8 is
// written ">"; reordering either table changes the generated operators.
constexpr std::int32_t kNotEqual = 5, kEqual = 6, kOr = 11, kAnd = 12;

const char* const kArithmeticNames[] = {"DIV", "MUL", "MOD", "SUB", "ADD"};
const char* const kBinaryTexts[] = {"/", "*", "%", "-", "+", "<>", "==", ">=", ">", "<", "<="};

// std::visit picks the node() overload from the node's type, so a new kind of expression without
// an overload fails to compile instead of being skipped.
class ExpWriter {
 public:
  explicit ExpWriter(CExpContext& ctx) : c_(ctx) {}

  void exp(const NormExp& e) {
    std::visit([this](const auto& n) { node(n); }, e.node);
  }

 private:
  TextOut& os() { return *c_.out; }
  [[noreturn]] void fail(std::string_view message) { reportUnexpectedFailure(message, c_.phase); }

  void list(const NormExpList& xs) {
    bool first = true;
    for (NormExpRef x : xs) {
      if (!first) os() << ',';
      first = false;
      exp(*x);
    }
  }

  // The bounds of checked arithmetic at an integer type other than nat.
  static void bounds(NormTypeRef type, std::int32_t& lo, std::int32_t& hi) {
    // A missing type, or one that is no interval, gets the full 32-bit range.
    if (const auto* i = type != nullptr ? type->as<norm::Interval>() : nullptr) {
      lo = i->lo;
      hi = i->hi;
    } else {
      lo = kIntMin;
      hi = kIntMax;
    }
  }

  // NAME"I"(operands,lo,hi) or NAME"N"(operands); every integer type checks.
  void checked(const char* name, NormTypeRef type, const NormExp& a, const NormExp* b) {
    // A null type counts as int, not as nat. An addition at 0..7 becomes ADDI(a,b,0,7) and at nat
    // ADDN(a,b); a null b leaves out the second operand, as for MINUS and COERCE.
    bool nat = type != nullptr && type->is<norm::Nat>();
    os() << name << (nat ? "N(" : "I(");
    exp(a);
    if (b != nullptr) {
      os() << ',';
      exp(*b);
    }
    if (!nat) {
      std::int32_t lo = 0, hi = 0;
      bounds(type, lo, hi);
      os() << ',' << lo << ',' << hi;
    }
    os() << ')';
    c_.cannotFail = false;
  }

  void node(const norm::True&) { os() << '1'; }
  void node(const norm::False&) { os() << '0'; }
  void node(const norm::IntConst& n) { os() << n.value; }
  // A name not found in localNames is taken for a state variable and gets the prefix, so a
  // temporary must be in the set before its uses are written.
  void node(const norm::Var& v) {
    // A model of many instances often has no local names: no lookup then.
    if (c_.localNames.empty() || !c_.localNames.contains(v.name)) os() << c_.statePrefix;
    printCName(os(), v.name);
  }
  void node(const norm::EnumConst& k) { os() << c_.constant(k.type, k.name); }
  void node(const norm::UnionConst& k) { fail("unexpected 0-ary construction (" + k.name + ") in print_Exp"); }
  void node(const norm::Construct& k) {
    fail("unexpected 1-ary construction (" + k.constructor + " ...) in print_Exp");
  }
  void node(const norm::Matches& m) {
    os() << '(';
    exp(*m.value);
    os() << ".con == " << c_.constant(valueType(*m.value), m.constructor) << ')';
  }
  void node(const norm::Destr& d) {
    exp(*d.value);
    printCName(os() << ".arg.", d.constructor);
  }
  void node(const norm::Ref&) { fail("unexpected expression in print_Exp"); }
  void node(const norm::Wildcard&) { fail("unexpected expression in print_Exp"); }
  void node(const norm::Field& f) {
    exp(*f.record);
    printCName(os() << '.', f.field);
  }
  void node(const norm::Index& i) {
    exp(*i.array);
    os() << ".at[";
    exp(*i.index);
    os() << ']';
  }
  void node(const norm::Cond& n) {
    os() << "((";
    exp(*n.condition);
    os() << ") ? (";
    exp(*n.ifTrue);
    os() << ") : (";
    exp(*n.ifFalse);
    os() << "))";
  }
  void node(const norm::LetExp& n) {
    // A GNU C statement expression: its value is that of the last expression in the braces, so the
    // result must be written after the statement that prepares it.
    os() << "({";
    printCStm(c_, -1000, *n.statement);
    exp(*n.result);
    os() << ";})";
  }
  void resultType(NormTypeRef type) {
    if (type == nullptr) fail("print_Type");
    print_Type(", ", *type, c_.typeContext());
  }
  void node(const norm::Call& n) {
    // Recorded once per call written, so duplicates occur. In the dry runs of failingFunctions the
    // failing set is empty: a call then leaves cannotFail alone by itself, and its recorded name
    // lets the failures be spread afterwards.
    if (c_.calledFunctions != nullptr) c_.calledFunctions->push_back(n.function);
    bool failing = c_.failingFunctions.contains(n.function);
    if (failing) {
      os() << "CALLFUN(";
      resultType(n.result);
      c_.cannotFail = false;
    }
    os() << "vlm_" << n.function << '(';
    list(n.args);
    os() << (failing ? "))" : ")");
  }
  void node(const norm::ExternCall& n) {
    os() << "CALLFUN(";
    resultType(n.result);
    os() << n.function << '(';
    list(n.args);
    os() << "))";
    c_.cannotFail = false;
  }
  void node(const norm::Unary& u) {
    // The low four bits are the operator, the rest a number for VLM_ASSERT: code 57 gives 57 & 15
    // = 9, an assertion, and 57 >> 4 = 3 as its number.
    std::int32_t code = u.code & 15;
    switch (code) {
      case kPlus:
        exp(*u.operand);
        return;
      case kNot:
        // Two negations cancel: not (not x) is written as x alone, and the recursion treats longer
        // chains pair by pair.
        if (const auto* inner = u.operand->as<norm::Unary>(); inner != nullptr && (inner->code & 15) == kNot) {
          exp(*inner->operand);
          return;
        }
        os() << "(!";
        exp(*u.operand);
        os() << ')';
        return;
      case kNeg:
        checked("MINUS", u.type, *u.operand, nullptr);
        return;
      case kCoerce:
        // Every value fits int: the conversion to int is the value itself.
        if (u.type == nullptr || u.type->is<norm::Int>()) {
          os() << '(';
          exp(*u.operand);
          os() << ')';
          return;
        }
        checked("COERCE", u.type, *u.operand, nullptr);
        return;
      case kAssert:
        os() << "((";
        exp(*u.operand);
        os() << ") ? 1 : VLM_ASSERT(" << (u.code >> 4) << "))";
        c_.cannotFail = false;
        return;
      case kLength:
      case kEmpty:
      case kFirst:
      case kFull: {
        // After the structure naming the type may be just a name; the queue behind it supplies the
        // capacity, so FULL on a queue of capacity 4 ends in ",4)".
        NormTypeRef t = resolveStructure(c_.structs, u.type);
        const auto* q = t != nullptr ? t->as<norm::Queue>() : nullptr;
        if (q == nullptr) fail("unexpected queue unopexp");
        os() << (code == kLength ? "LENGTH(" : code == kEmpty ? "EMPTY(" : code == kFirst ? "FIRST(" : "FULL(");
        exp(*u.operand);
        if (code == kFull) os() << ',' << q->capacity;
        os() << ')';
        // Of these four operators only FIRST counts as able to reach the error exit.
        if (code == kFirst) c_.cannotFail = false;
        return;
      }
      case kDequeue:
      default:
        fail("unexpected queue unopexp");
    }
  }
  void node(const norm::QueueBinary&) { fail("unexpected binop expression in print_Exp"); }
  void equality(const norm::Binary& b) {
    // Named structures go through their compare function, whose zero result means equal, because C
    // has no == on structs. The test needs the name itself, so the type must not be resolved
    // first.
    if (const auto* n = b.type != nullptr ? b.type->as<norm::Named>() : nullptr) {
      os() << "(! compare_" << n->name << '(';
      exp(*b.left);
      os() << ',';
      exp(*b.right);
      os() << "))";
      return;
    }
    infix(b, "==");
  }
  void infix(const norm::Binary& b, std::string_view op) {
    os() << '(';
    exp(*b.left);
    os() << ' ' << op << ' ';
    exp(*b.right);
    os() << ')';
  }
  void node(const norm::Binary& b) {
    if (b.code >= 0 && b.code <= 4) {
      checked(kArithmeticNames[b.code], b.type, *b.left, b.right);
    } else if (b.code == kEqual) {
      equality(b);
    } else if (b.code == kNotEqual) {
      os() << "(!";
      equality(b);
      os() << ')';
    } else if (b.code > kEqual && b.code < kOr) {
      infix(b, kBinaryTexts[b.code]);
    } else if (b.code == kOr) {
      infix(b, "||");
    } else if (b.code == kAnd) {
      infix(b, "&&");
    } else {
      fail("print_Exp");
    }
  }
  void node(const norm::QueueLit&) { fail("unexpected queue expression in print_Exp"); }
  void node(const norm::ArrayLit&) { fail("unexpected array expression in print_Exp"); }
  void node(const norm::RecordLit&) { fail("unexpected record expression in print_Exp"); }

  CExpContext& c_;
};

// Walks the value and extends the C path on the way down, so that each leaf is assigned through
// its full access path; a two-element array at path x gives x.at[0], then x.at[1].
class InitWriter {
 public:
  InitWriter(CExpContext& ctx, std::string_view prefix) : c_(ctx), prefix_(prefix) {}

  void value(const std::string& path, const NormExp& v) {
    TextOut& os = *c_.out;
    if (const auto* k = v.as<norm::EnumConst>()) {
      line(path) << '=' << c_.constant(k->type, k->name) << ';';
    } else if (const auto* k = v.as<norm::UnionConst>()) {
      line(path) << ".con=" << c_.constant(k->type, k->name) << ';';
    } else if (const auto* k = v.as<norm::Construct>()) {
      line(path) << ".con=" << c_.constant(k->type, k->constructor) << ';';
      value(path + ".arg." + cName(k->constructor), *k->argument);
    } else if (const auto* r = v.as<norm::RecordLit>()) {
      for (const norm::FieldValue& f : r->fields) value(path + '.' + cName(f.name), *f.value);
    } else if (const auto* a = v.as<norm::ArrayLit>()) {
      elements(path, a->elements);
    } else if (const auto* q = v.as<norm::QueueLit>(); q != nullptr && isQueue(q->type)) {
      // Only the elements present are assigned; the slots from this length up to the capacity get
      // no line.
      line(path) << ".len=" << q->elements.size() << ';';
      elements(path, q->elements);
    } else {
      line(path) << '=';
      // The right-hand side is a constant and must not pick up the state prefix; clear() is needed
      // because a moved-from string has unspecified content.
      std::string saved = std::move(c_.statePrefix);
      c_.statePrefix.clear();
      print_Exp(c_, v);
      c_.statePrefix = std::move(saved);
      os << ';';
    }
  }

 private:
  TextOut& line(const std::string& path) { return *c_.out << "\n  " << prefix_ << path; }
  void elements(const std::string& path, const NormExpList& xs) {
    for (std::size_t i = 0; i < xs.size(); ++i) value(path + ".at[" + std::to_string(i) + ']', *xs[i]);
  }
  bool isQueue(NormTypeRef t) const {
    NormTypeRef s = resolveStructure(c_.structs, t);
    return s != nullptr && s->is<norm::Queue>();
  }

  CExpContext& c_;
  std::string_view prefix_;
};

}  // namespace

NormTypeRef resolveStructure(const StructTable* structs, NormTypeRef type) {
  if (type == nullptr) return nullptr;
  // A single lookup; without a table a named type gives nullptr, so callers must test the result.
  if (const auto* n = type->as<norm::Named>()) return structs != nullptr ? structs->find(n->name) : nullptr;
  return type;
}

NormTypeRef valueType(const NormExp& e) {
  const NormExp* x = &e;
  for (;;) {
    if (const auto* let = x->as<norm::LetExp>()) {
      x = let->result;
    } else if (const auto* c = x->as<norm::Cond>()) {
      // The true branch stands for both; the other one is not looked at.
      x = c->ifTrue;
    } else {
      return carriedType(*x);
    }
  }
}

void print_Exp(CExpContext& ctx, const NormExp& e) { ExpWriter(ctx).exp(e); }

std::string expText(CExpContext& ctx, const NormExp& e) {
  TextOut text;
  // ctx.out points at a local buffer meanwhile and must be put back before the return, or it would
  // dangle.
  TextOut* saved = ctx.out;
  ctx.out = &text;
  print_Exp(ctx, e);
  ctx.out = saved;
  return text.take();
}

void printInitValue(CExpContext& ctx, std::string_view prefix, std::string_view name, const NormExp& value) {
  InitWriter(ctx, prefix).value(cName(name), value);
}

}  // namespace velc
