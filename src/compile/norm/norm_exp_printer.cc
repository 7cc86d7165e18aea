// Normalised expressions and types.
#include <variant>

#include "base/internal_failure.h"
#include "compile/norm/norm_print_util.h"
#include "syntax/tree/exp.h"

namespace velc {

namespace normprint {

// The null test has to come before the dereference. A missing type is reported under the name
// printNormType, the same one TypeWriter uses for an undetermined type, so both read alike in the
// error output.
void printTypeRef(const NormPrintContext& ctx, NormTypeRef type) {
  if (type == nullptr) reportUnexpectedFailure("printNormType", ctx.phase);
  printNormType(ctx, *type);
}

// The detail test comes first, so a null type counts as a failure only in typed printing. An
// integer constant 5 of type int prints as 5 without the switch and as 5::int with it.
void printTypeMark(const NormPrintContext& ctx, NormTypeRef type) {
  if (ctx.detail == 0) return;
  *ctx.out << "::";
  printTypeRef(ctx, type);
}

// Each entry must be non-null, because it is dereferenced here without a test. An empty list
// writes nothing, so a call without arguments comes out as f ().
void printExpList(const NormPrintContext& ctx, const NormExpList& exps, const char* separator) {
  joined(*ctx.out, exps, separator, [&](NormExpRef e) { printNormExp(ctx, *e); });
}

void printProfile(const NormPrintContext& ctx, const NormTypeList& profile) {
  if (profile.empty()) {
    *ctx.out << "sync";
    return;
  }
  joined(*ctx.out, profile, " # ", [&](NormTypeRef t) { printTypeRef(ctx, t); });
}

}  // namespace normprint

namespace {

using normprint::printExpList;
using normprint::printTypeMark;
using normprint::printTypeRef;

// The codes are those of the syntax tree, so are the words.
const char* unaryWord(std::int32_t word) {
  // Only the low four bits select the operator and the higher ones are dropped: 35 is 2 * 16 + 3
  // and selects code 3. The mask also turns a negative word into 0..15, which is why the next line
  // tests the upper end alone.
  std::int32_t code = word & 15;
  return code <= 9 ? unopText(static_cast<UnopCode>(code)) : "?";
}

// No mask is applied here, so both ends of the range are tested before the cast; -1 and 13 both
// give "?".
const char* binaryWord(std::int32_t code) {
  return code >= 0 && code <= 12 ? binopText(static_cast<Binop>(code)) : "?";
}

// Visitor with one overload for each kind of expression node and no catch-all, so a new
// alternative in NormExp does not compile until it gets its printed form here. It holds references
// only and lives for the length of one std::visit.
struct ExpWriter {
  const NormPrintContext& ctx;
  // Must be the same stream as *ctx.out. The overloads write to os directly while printTypeMark
  // and printExpList write through ctx, and the text is in order only because both end in one
  // stream.
  std::ostream& os;

  // Goes back through printNormExp, which dispatches on the child's own kind with a fresh writer.
  // The child must not be null.
  void sub(NormExpRef e) const { printNormExp(ctx, *e); }

  void operator()(const norm::True&) const { os << "true"; }
  void operator()(const norm::False&) const { os << "false"; }
  void operator()(const norm::IntConst& n) const {
    os << n.value;
    printTypeMark(ctx, n.type);
  }
  void operator()(const norm::Var& n) const {
    os << n.name;
    printTypeMark(ctx, n.type);
  }
  void operator()(const norm::EnumConst& n) const {
    os << n.name;
    printTypeMark(ctx, n.type);
  }
  void operator()(const norm::UnionConst& n) const {
    os << n.name;
    printTypeMark(ctx, n.type);
  }
  void operator()(const norm::Ref& n) const {
    os << '&' << n.name;
    printTypeMark(ctx, n.type);
  }
  // No type mark is written here, nor for Index, Matches, Destr, LetExp and Cond; with the detail
  // switch only their parts show types.
  void operator()(const norm::Field& n) const {
    sub(n.record);
    os << '.' << n.field;
  }
  void operator()(const norm::Index& n) const {
    sub(n.array);
    os << '[';
    sub(n.index);
    os << ']';
  }
  // The mark stands inside the parentheses, after the argument and its own mark: constructor C of
  // type T applied to 5 prints as C(5::int::T) in typed printing.
  void operator()(const norm::Construct& n) const {
    os << n.constructor << '(';
    sub(n.argument);
    printTypeMark(ctx, n.type);
    os << ')';
  }
  void operator()(const norm::Matches& n) const {
    os << "Matches (" << n.constructor << ',';
    sub(n.value);
    os << ')';
  }
  void operator()(const norm::Destr& n) const {
    os << "Destr (";
    sub(n.value);
    os << ')';
  }
  void operator()(const norm::Call& n) const {
    os << n.function << " (";
    printExpList(ctx, n.args, ",");
    os << ')';
    printTypeMark(ctx, n.result);
  }
  // Same shape as Call, but the quotes round the name tell an external function from a normalised
  // one.
  void operator()(const norm::ExternCall& n) const {
    os << '"' << n.function << "\" (";
    printExpList(ctx, n.args, ",");
    os << ')';
    printTypeMark(ctx, n.result);
  }
  void operator()(const norm::LetExp& n) const {
    os << "({";
    // Indentation -1 suppresses the line break before the statement, so a simple one stays inside
    // the braces, as in ({x := 1; x}). The branches of an If still get lines of their own, as they
    // are printed at -1 + 3 = 2 blanks.
    print_Statement(ctx, *n.statement, -1);
    os << "; ";
    sub(n.result);
    os << "})";
  }
  void operator()(const norm::QueueLit& n) const {
    os << "{|";
    printExpList(ctx, n.elements, ",");
    os << "|}";
    printTypeMark(ctx, n.type);
  }
  void operator()(const norm::ArrayLit& n) const {
    os << '[';
    printExpList(ctx, n.elements, ",");
    os << ']';
    printTypeMark(ctx, n.type);
  }
  void operator()(const norm::RecordLit& n) const {
    os << '{';
    normprint::joined(os, n.fields, ",", [&](const norm::FieldValue& f) {
      os << f.name << '=';
      sub(f.value);
    });
    os << '}';
    printTypeMark(ctx, n.type);
  }
  // The type mark belongs to the operator and so goes between its word and the bracketed operand;
  // QueueBinary below follows the same order.
  void operator()(const norm::Unary& n) const {
    os << unaryWord(n.code);
    printTypeMark(ctx, n.type);
    os << '(';
    sub(n.operand);
    os << ')';
  }
  void operator()(const norm::QueueBinary& n) const {
    // Code 0 is append; any other value prints as enqueue.
    os << (n.code == 0 ? "append" : "enqueue");
    printTypeMark(ctx, n.type);
    os << '(';
    sub(n.first);
    os << ',';
    sub(n.second);
    os << ')';
  }
  void operator()(const norm::Binary& n) const {
    os << '(';
    sub(n.left);
    os << ' ' << binaryWord(n.code);
    printTypeMark(ctx, n.type);
    os << ' ';
    sub(n.right);
    os << ')';
  }
  // The parentheses enclose the three parts and not the whole, so a Binary condition shows two
  // pairs: ((a op b)) ? (x) : (y).
  void operator()(const norm::Cond& n) const {
    os << '(';
    sub(n.condition);
    os << ") ? (";
    sub(n.ifTrue);
    os << ") : (";
    sub(n.ifFalse);
    os << ')';
  }
  // A wildcard filled by the composition has no printed form.
  void operator()(const norm::Wildcard& n) const {
    if (!n.targets.empty()) reportUnexpectedFailure("unexpected 'any' pattern in send", ctx.phase);
    os << "any";
  }
};

// Works like ExpWriter, but nested types go through printTypeRef, so a missing element, field or
// argument type is reported instead of dereferenced.
struct TypeWriter {
  const NormPrintContext& ctx;
  std::ostream& os;

  void operator()(const norm::Int&) const { os << "int"; }
  void operator()(const norm::Nat&) const { os << "nat"; }
  void operator()(const norm::Bool&) const { os << "bool"; }
  void operator()(const norm::Char&) const { os << "char"; }
  void operator()(const norm::UnsignedChar&) const { os << "unsigned char"; }
  void operator()(const norm::Short&) const { os << "short"; }
  void operator()(const norm::UnsignedShort&) const { os << "unsigned short"; }
  void operator()(const norm::Undetermined&) const {
    reportUnexpectedFailure("printNormType", ctx.phase);
  }
  void operator()(const norm::Queue& t) const {
    os << "queue " << t.capacity << " of ";
    printTypeRef(ctx, t.element);
  }
  void operator()(const norm::Array& t) const {
    // The outer size comes first, and the text reads from left to right without brackets: array 4
    // of queue 2 of nat.
    os << "array " << t.length << " of ";
    printTypeRef(ctx, t.element);
  }
  void operator()(const norm::Interval& t) const { os << t.lo << ".." << t.hi; }
  void operator()(const norm::Record& t) const {
    os << "record ";
    normprint::joined(os, t.fields, ", ", [&](const StructEntry& f) {
      os << f.name << ':';
      printTypeRef(ctx, f.type);
    });
    os << " end";
  }
  void operator()(const norm::Enum& t) const {
    os << "enum ";
    normprint::joinedNames(os, t.constants, " | ");
    os << " end";
  }
  void operator()(const norm::Union& t) const {
    os << "union ";
    normprint::joined(os, t.constructors, " | ", [&](const norm::Constructor& c) {
      os << c.name;
      // A null argument is legitimate here and marks a constant constructor. It has to be caught
      // before printTypeRef, which would report it as a failure. The result looks like union A | B
      // of nat end.
      if (c.argument == nullptr) return;
      os << " of ";
      printTypeRef(ctx, c.argument);
    });
    os << " end";
  }
  // Only the name is written; the definition behind it is not expanded.
  void operator()(const norm::Named& t) const { os << t.name; }
};

}  // namespace

// ctx.out is dereferenced without a test although its default is null, so the caller must set the
// stream first. The same holds for printNormType.
void printNormExp(const NormPrintContext& ctx, const NormExp& exp) {
  std::visit(ExpWriter{ctx, *ctx.out}, exp.node);
}

void printNormType(const NormPrintContext& ctx, const NormType& type) {
  std::visit(TypeWriter{ctx, *ctx.out}, type.node);
}

}  // namespace velc
