/*
 * Writes normalised statements and guards as C text into ctx.out. printCStm walks the leaves of a
 * sequence and picks the C form by statement kind; nested bodies go back through the same walk,
 * and an assignment of a structured value is split into one C assignment per component.
 * printGuards takes a guard apart into conjuncts and writes a test for each, calling printCStm for
 * the statements held in let expressions. The writer has no state of its own: both paths work on
 * the caller's context, where they add local names and clear cannotFail when they write something
 * that can fail.
 */
#include "backend/c/c_stm_text.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "backend/c/c_names.h"
#include "base/internal_failure.h"
#include "compile/convert/seq_walk.h"
#include "compile/instantiate/substitution.h"

namespace velc {

namespace {

// Operator codes. The unary ones are compared with the low four bits of a code only, since the
// bits above may carry a number: code 57 is 3*16+9, so it is an assertion (57 & 15 is 9) and 57 >>
// 4 gives the 3 printed in VLM_ASSERT(3). kAnd is compared with the whole code of a Binary.
constexpr std::int32_t kNot = 2, kDequeue = 6, kAssert = 9, kAnd = 12;

// The largest value of the C integer type that holds lo..hi.
std::int32_t representationMax(std::int32_t lo, std::int32_t hi) {
  NormTypeRef t = intervalRepresentation(lo, hi);
  if (t->is<norm::Char>()) return std::numeric_limits<signed char>::max();
  if (t->is<norm::Short>()) return std::numeric_limits<short>::max();
  return std::numeric_limits<std::int32_t>::max();
}

class StmWriter {
 public:
  explicit StmWriter(CExpContext& ctx) : c_(ctx) {}

  void stm(int ind, const NormStm& s) {
    anySeqLeaf(&s, [this, ind](NormStmRef leaf) {
      one(ind, *leaf);
      return false;
    });
  }

 private:
  TextOut& os() { return *c_.out; }
  TextOut& line(int ind) {
    if (ind >= 0) (os() << '\n').blanks(static_cast<std::size_t>(ind));
    return os();
  }
  // From the -1000 of statement expressions, each nesting adds 2, so the value stays negative, and
  // the text on one line, through 499 levels.
  static int deeper(int ind) { return ind + 2; }

  void one(int ind, const NormStm& s) {
    if (const auto* n = s.as<norm::MatchError>()) {
      line(ind) << "MATCHERROR(" << n->n << ");";
      c_.cannotFail = false;
    } else if (const auto* n = s.as<norm::Return>()) {
      line(ind) << "return ";
      // The returned expression is written with an empty prefix, and the old one is put back for
      // what follows. The clear() is needed because a moved-from string has no specified content.
      std::string saved = std::move(c_.statePrefix);
      c_.statePrefix.clear();
      print_Exp(c_, *n->value);
      c_.statePrefix = std::move(saved);
      os() << ';';
    } else if (const auto* n = s.as<norm::Block>()) {
      line(ind) << '{';
      for (const norm::Local& local : n->locals) {
        // Registered before the body is written, so that the expressions in the body already find
        // the name among the locals.
        c_.localNames.insert(local.name);
        if (local.type == nullptr) reportUnexpectedFailure("print_Type", c_.phase);
        print_Type(cName(local.name), *local.type, c_.typeContext());
        os() << "; ";
      }
      stm(ind, *n->body);
      line(ind) << '}';
    } else if (const auto* n = s.as<norm::If>()) {
      ifStm(ind, *n);
    } else if (const auto* n = s.as<norm::While>()) {
      line(ind) << "while (";
      print_Exp(c_, *n->condition);
      os() << ") {";
      stm(deeper(ind), *n->body);
      line(ind) << '}';
    } else if (const auto* n = s.as<norm::Foreach>()) {
      foreach(ind, *n);
    } else if (const auto* n = s.as<norm::Assign>()) {
      // The order of these tests matters: a self-assignment is dropped first, then a literal that
      // reads its own target is diverted to a temporary, and only what remains may be written
      // straight to the target.
      if (sameNormExp(*n->target, *n->value)) return;
      if (readsItsTarget(*n)) {
        assignThroughTemporary(ind, *n);
        return;
      }
      if (isPlainValue(*n->value)) {
        // assign's last case, without the target's text made apart.
        line(ind);
        print_Exp(c_, *n->target);
        os() << '=';
        print_Exp(c_, *n->value);
        os() << "; ";
        return;
      }
      assign(ind, expText(c_, *n->target), *n->value);
    }
    // Null, waits, tags, communications, guards, "to" and selects write nothing.
  }

  // An empty then part with a real else part becomes one negated if. When both parts are Null, the
  // if is still written with an empty body, so its condition is still evaluated.
  void ifStm(int ind, const norm::If& n) {
    bool noThen = n.thenPart->is<norm::Null>();
    bool noElse = n.elsePart->is<norm::Null>();
    if (noThen && !noElse) {
      line(ind) << "if (!(";
      print_Exp(c_, *n.condition);
      os() << ")) {";
      stm(deeper(ind), *n.elsePart);
      line(ind) << '}';
      return;
    }
    line(ind) << "if (";
    print_Exp(c_, *n.condition);
    os() << ") {";
    stm(deeper(ind), *n.thenPart);
    if (!noElse) {
      line(ind) << "} else {";
      stm(deeper(ind), *n.elsePart);
    }
    line(ind) << '}';
  }

  // Works only on a Var whose type is an Interval, because the bounds come from that type; for
  // another variable nothing is written.
  void foreach(int ind, const norm::Foreach& n) {
    const auto* v = n.variable->as<norm::Var>();
    const auto* range = v != nullptr && v->type != nullptr ? v->type->as<norm::Interval>() : nullptr;
    if (range == nullptr) return;
    std::string x = expText(c_, *n.variable);
    // For 0..127 held in a signed char, x<=127 would hold for each value of x, so the test moves
    // behind the body: the loop breaks at x==127 and x keeps 127 without a correction. That form
    // runs the body at least once, which is why an empty range (lo > hi) must take the plain form
    // below.
    if (range->lo <= range->hi && range->hi == representationMax(range->lo, range->hi)) {
      // x++ past the largest value of its type would never end the loop.
      line(ind) << "for (" << x << '=' << range->lo << ";;" << x << "++) {";
      stm(deeper(ind), *n.body);
      line(deeper(ind)) << "if (" << x << "==" << range->hi << ") break;";
      line(ind) << '}';
      return;
    }
    // For 0..3 the loop leaves x at 4 and the x-- written after it brings x back to 3. For an
    // empty range such as 5..4 the body is skipped and x ends at 4.
    line(ind) << "for (" << x << '=' << range->lo << ';' << x << "<=" << range->hi << ';' << x << "++) {";
    stm(deeper(ind), *n.body);
    line(ind) << '}';
    // The variable ends holding the last value of the loop, whatever its
    // storage: a temporary may be read after the loop too.
    line(ind) << x << "--;";
  }

  NormTypeRef structure(NormTypeRef t) const { return resolveStructure(c_.structs, t); }

  // A structured literal is written component by component; when it reads
  // the variable it is assigned to, later components would read what the
  // earlier ones already overwrote.
  static bool isComponentWise(const NormExp& v) {
    return v.is<norm::ArrayLit>() || v.is<norm::RecordLit>() || v.is<norm::QueueLit>() || v.is<norm::Construct>();
  }
  // Follows fields and indexes down to the variable that holds the storage: the path a.b[i].c
  // gives a. The index expressions are not looked at. Null when the path starts from something
  // other than a variable.
  static const norm::Var* rootVariable(const NormExp* e) {
    for (;;) {
      if (const auto* v = e->as<norm::Var>()) return v;
      if (const auto* f = e->as<norm::Field>()) e = f->record;
      else if (const auto* x = e->as<norm::Index>()) e = x->array;
      else return nullptr;
    }
  }
  // Example: with r holding x=1, y=2, assigning the record {x: r.y, y: r.x} by components would
  // set r.x to 2 and then r.y to the new r.x, giving 2, 2 instead of 2, 1. The test goes by the
  // root variable's name, so a read of another component of the same variable also counts.
  bool readsItsTarget(const norm::Assign& n) const {
    if (!isComponentWise(*n.value)) return false;
    const norm::Var* root = rootVariable(n.target);
    return root != nullptr && expMentions(*n.value, ReadsNames{{root->name}});
  }
  // The literal is built in a temporary of its type, then copied whole.
  void assignThroughTemporary(int ind, const norm::Assign& n) {
    NormTypeRef t = carriedType(*n.target);
    if (t == nullptr) t = valueType(*n.value);
    if (t == nullptr) reportUnexpectedFailure("emit c", c_.phase);
    // The braces give vlm_0 a scope of its own, so several such assignments can follow each other
    // in one function.
    line(ind) << "{ ";
    if (t->is<norm::Named>() || c_.structs == nullptr) {
      print_Type("vlm_0", *t, c_.typeContext());
    } else {
      // A structure written out in full would declare a new type.
      std::optional<std::string> name = structNameOf(*c_.structs, *t);
      if (!name) reportUnexpectedFailure("emit c", c_.phase);
      print_Type("vlm_0", NormType{norm::Named{*name}}, c_.typeContext());
    }
    os() << "; ";
    assign(deeper(ind), "vlm_0", *n.value);
    line(deeper(ind)) << expText(c_, *n.target) << "=vlm_0; }";
  }

  // A value that assign writes as one C assignment whatever its type.
  static bool isPlainValue(const NormExp& v) {
    // Must stay in step with the cases of assign: a kind that assign splits or writes as a macro
    // has to answer false here, or it would be printed as an ordinary expression.
    if (const auto* u = v.as<norm::Unary>()) return (u->code & 15) != kDequeue;
    return !(v.is<norm::Construct>() || v.is<norm::UnionConst>() || v.is<norm::LetExp>() || v.is<norm::QueueLit>() ||
             v.is<norm::ArrayLit>() || v.is<norm::RecordLit>() || v.is<norm::QueueBinary>());
  }

  // One assignment to the C path `target`; structured values become one
  // assignment per component.
  void assign(int ind, const std::string& target, const NormExp& value) {
    if (const auto* k = value.as<norm::Construct>()) {
      if (NormTypeRef t = structure(k->type); t != nullptr && t->is<norm::Union>()) {
        // The constructor must belong to the resolved union; otherwise the member name after
        // ".arg." would not exist in the C type.
        bool known = false;
        for (const norm::Constructor& con : t->as<norm::Union>()->constructors) known = known || con.name == k->constructor;
        if (!known) reportUnexpectedFailure("emit c", c_.phase);
        line(ind) << target << ".con = " << c_.constant(k->type, k->constructor) << "; ";
        // The argument goes through assign again with a longer path, so a structured argument is
        // split in its turn.
        assign(ind, target + ".arg." + cName(k->constructor), *k->argument);
        return;
      }
    } else if (const auto* k = value.as<norm::UnionConst>()) {
      // Only the tag is assigned; no text is written for the arg member.
      line(ind) << target << ".con = " << c_.constant(k->type, k->name) << ';';
      return;
    } else if (const auto* let = value.as<norm::LetExp>()) {
      // The statement comes first because the result may use what it computes. The result then
      // returns to assign, so a structured result is still written by components.
      stm(ind, *let->statement);
      assign(ind, target, *let->result);
      return;
    } else if (const auto* q = value.as<norm::QueueLit>()) {
      if (NormTypeRef t = structure(q->type); t != nullptr && t->is<norm::Queue>()) {
        // The literal {7, 9} gives len=2, then at[0]=7 and at[1]=9. Slots from len up to the
        // capacity are not written.
        line(ind) << target << ".len=" << q->elements.size() << "; ";
        elements(ind, target, q->elements);
        return;
      }
    } else if (const auto* a = value.as<norm::ArrayLit>()) {
      if (NormTypeRef t = structure(a->type); t != nullptr && t->is<norm::Array>()) {
        elements(ind, target, a->elements);
        return;
      }
    } else if (const auto* r = value.as<norm::RecordLit>()) {
      if (NormTypeRef t = structure(r->type); t != nullptr && t->is<norm::Record>()) {
        for (const norm::FieldValue& f : r->fields) assign(ind, target + '.' + cName(f.name), *f.value);
        return;
      }
    } else if (const auto* u = value.as<norm::Unary>(); u != nullptr && (u->code & 15) == kDequeue) {
      if (NormTypeRef t = structure(u->type); t != nullptr && t->is<norm::Queue>()) {
        line(ind) << "DEQUEUE(" << target << ',';
        print_Exp(c_, *u->operand);
        os() << "); ";
        c_.cannotFail = false;
        return;
      }
    } else if (const auto* b = value.as<norm::QueueBinary>()) {
      NormTypeRef t = structure(b->type);
      if (const auto* q = t != nullptr ? t->as<norm::Queue>() : nullptr) {
        // The queue's capacity is the macro's last argument, taken from the resolved type and not
        // from the operands.
        line(ind) << (b->code == 0 ? "APPEND(" : "ENQUEUE(") << target << ',';
        print_Exp(c_, *b->first);
        os() << ',';
        print_Exp(c_, *b->second);
        os() << ',' << q->capacity << "); ";
        c_.cannotFail = false;
        return;
      }
    }
    // Also reached by a constructor, literal or queue operation whose type does not resolve to the
    // matching structure: its branch above falls through without returning, and the value is
    // written as one expression.
    line(ind) << target << '=';
    print_Exp(c_, value);
    os() << "; ";
  }

  // Nested literals extend the path at each level: [[1,2],[3,4]] ends in at[0].at[0]=1 up to
  // at[1].at[1]=4.
  void elements(int ind, const std::string& target, const NormExpList& xs) {
    for (std::size_t i = 0; i < xs.size(); ++i) assign(ind, target + ".at[" + std::to_string(i) + ']', *xs[i]);
  }

  CExpContext& c_;
};

}  // namespace

void printCStm(CExpContext& ctx, int indentation, const NormStm& s) { StmWriter(ctx).stm(indentation, s); }

void printGuards(CExpContext& ctx, const NormExp& guard) {
  // An explicit stack replaces recursion, so a long chain of conjunctions does not deepen the call
  // stack.
  std::vector<const NormExp*> pending{&guard};
  while (!pending.empty()) {
    const NormExp& e = *pending.back();
    pending.pop_back();
    if (const auto* let = e.as<norm::LetExp>()) {
      printCStm(ctx, 2, *let->statement);
      pending.push_back(let->result);
      continue;
    }
    if (const auto* b = e.as<norm::Binary>(); b != nullptr && b->code == kAnd) {
      // The right side is pushed first so that the left one is popped first. The tests then come
      // out in source order, and a false left conjunct returns before the right one is evaluated.
      pending.push_back(b->right);
      pending.push_back(b->left);
      continue;
    }
    TextOut& os = *ctx.out;
    if (const auto* u = e.as<norm::Unary>(); u != nullptr && (u->code & 15) == kNot) {
      if (const auto* inner = u->operand->as<norm::Unary>(); inner != nullptr && (inner->code & 15) == kNot) {
        // The operand goes back on the stack instead of being printed, so a conjunction under two
        // negations is still split into separate tests.
        pending.push_back(inner->operand);
        continue;
      }
      os << "\n  if (";
      print_Exp(ctx, *u->operand);
      os << ") return 0;";
      continue;
    }
    if (const auto* u = e.as<norm::Unary>(); u != nullptr && (u->code & 15) == kAssert) {
      os << "\n  if (!(";
      print_Exp(ctx, *u->operand);
      os << ")) VLM_ASSERT(" << (u->code >> 4) << ");";
      ctx.cannotFail = false;
      continue;
    }
    os << "\n  if (!(";
    print_Exp(ctx, e);
    os << ")) return 0;";
  }
}

}  // namespace velc
