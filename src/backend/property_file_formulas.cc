/*
 * Prints a translated formula as checker text by walking its tree once and streaming each piece as
 * it is reached. Control goes down three levels: property handles temporal operators and patterns,
 * formula and atom handle the observables inside them, and exp handles the value expressions
 * inside those. Parentheses are written around connectives whether needed or not, so the printer
 * compares no operator priorities. A node with no counterpart in the target text stops the run
 * through fail, which can happen after part of the formula has gone to the stream.
 */
#include "backend/property_file_formulas.h"

#include <cstdint>
#include <string>
#include <type_traits>

#include "base/internal_failure.h"
#include "compile/properties/property_translation_predicates.h"

namespace velc {

namespace {

constexpr std::string_view kFailure = "emit tl formulas";

// The prelude's operator for each pattern.
constexpr std::string_view operatorName(const norm::PrecedesAfterUntil&) { return "precedesUntil"; }
constexpr std::string_view operatorName(const norm::PrecedesBetween&) { return "precedesBetween"; }
constexpr std::string_view operatorName(const norm::PrecedesAfter&) { return "precedesAfter"; }
constexpr std::string_view operatorName(const norm::PrecedesBefore&) { return "precedesBefore"; }
constexpr std::string_view operatorName(const norm::PrecedesGlobal&) { return "precedes"; }
constexpr std::string_view operatorName(const norm::AlwaysAfterUntil&) { return "alwaysUntil"; }
constexpr std::string_view operatorName(const norm::AlwaysBetween&) { return "alwaysBetween"; }
constexpr std::string_view operatorName(const norm::AlwaysBefore&) { return "alwaysBefore"; }
constexpr std::string_view operatorName(const norm::AlwaysAfter&) { return "alwaysAfter"; }
constexpr std::string_view operatorName(const norm::AlwaysGlobal&) { return "always"; }
constexpr std::string_view operatorName(const norm::LeadstoAfterUntil&) { return "leadstoUntil"; }
constexpr std::string_view operatorName(const norm::LeadstoBetween&) { return "leadstoBetween"; }
constexpr std::string_view operatorName(const norm::LeadstoAfter&) { return "leadstoAfter"; }
constexpr std::string_view operatorName(const norm::LeadstoBefore&) { return "leadstoBefore"; }
constexpr std::string_view operatorName(const norm::LeadstoGlobal&) { return "leadsto"; }
constexpr std::string_view operatorName(const norm::AbsentAfterUntil&) { return "absentUntil"; }
constexpr std::string_view operatorName(const norm::AbsentBetween&) { return "absentBetween"; }
constexpr std::string_view operatorName(const norm::AbsentBefore&) { return "absentBefore"; }
constexpr std::string_view operatorName(const norm::AbsentAfter&) { return "absentAfter"; }
constexpr std::string_view operatorName(const norm::AbsentGlobal&) { return "absent"; }
constexpr std::string_view operatorName(const norm::PresentAfterUntil&) { return "presentUntil"; }
constexpr std::string_view operatorName(const norm::PresentBetween&) { return "presentBetween"; }
constexpr std::string_view operatorName(const norm::PresentBefore&) { return "presentBefore"; }
constexpr std::string_view operatorName(const norm::PresentAfter&) { return "presentAfter"; }
constexpr std::string_view operatorName(const norm::PresentGlobal&) { return "present"; }
constexpr std::string_view operatorName(const norm::Live&) { return "live"; }
constexpr std::string_view operatorName(const norm::Mortal&) { return "mortal"; }
constexpr std::string_view operatorName(const norm::InfinitelyOften&) { return "infinitelyOften"; }

// True for the pattern types that have an operatorName overload. The overloads must stay above
// this concept: lookup for types of the norm namespace would not find ones declared here later.
template <class T>
concept NamedPattern = requires(const T& t) { operatorName(t); };

// Folds nested signs into one number: a minus on a minus on 5 gives 5. The operand chain must end
// in an IntConst with nothing but Unary nodes on the way, else std::get throws; callers reach it
// with an IntConst or after isSignedConstant.
std::int64_t signedConstant(const NormExp& e) {
  if (const auto* c = e.as<norm::IntConst>()) return c->value;
  const auto& u = std::get<norm::Unary>(e.node);
  const std::int64_t v = signedConstant(*u.operand);
  return (u.code & 0xF) == 0 ? -v : v;
}

// Holds only references to the stream and the phase, so it must not outlive either; the print
// functions below create one for each call.
class TlWriter {
 public:
  TlWriter(std::ostream& out, const PhaseContext& phase) : os_(out), phase_(phase) {}

  void property(const NormProperty& p) {
    std::visit([&](const auto& n) { node(n); }, p.node);
  }

  // A chain of connectives nested to the right (the disjunctions of
  // events and tags can be long) is written in a loop.
  void formula(const NormObservable& o) {
    // Counts the parentheses still to be closed. For a \/ (b \/ c) the loop writes "(a \/ ", then
    // "(b \/ ", then the atom c, and the two open ones are closed together: "(a \/ (b \/ c))".
    std::size_t open = 0;
    for (const NormObservable* at = &o;;) {
      const char* op = nullptr;
      const NormObservable* left = nullptr;
      const NormObservable* right = nullptr;
      if (const auto* n = at->as<norm::ObsImplies>()) op = " => ", left = n->left, right = n->right;
      if (const auto* n = at->as<norm::ObsOr>()) op = " \\/ ", left = n->left, right = n->right;
      if (const auto* n = at->as<norm::ObsAnd>()) op = " /\\ ", left = n->left, right = n->right;
      if (op == nullptr) {
        atom(*at);
        break;
      }
      os_ << '(';
      // Only the left side recurses, so a chain nested to the left still uses call stack in step
      // with its length.
      formula(*left);
      os_ << op;
      at = right;
      ++open;
    }
    os_ << std::string(open, ')');
  }

  void exp(const NormExp& e) {
    if (e.is<norm::True>()) {
      os_ << '1';
    } else if (e.is<norm::False>()) {
      os_ << '0';
    } else if (const auto* v = e.as<norm::Var>()) {
      os_ << v->name;
    } else if (e.is<norm::IntConst>()) {
      constant(e);
    } else if (const auto* u = e.as<norm::Unary>()) {
      unary(e, *u);
    } else if (const auto* b = e.as<norm::Binary>()) {
      binary(*b);
    } else {
      fail();
    }
  }

 private:
  [[noreturn]] void fail() const { reportUnexpectedFailure(kFailure, phase_); }

  void atom(const NormObservable& o) {
    if (const auto* n = o.as<norm::ObsNot>()) {
      os_ << "(- ";
      formula(*n->operand);
      os_ << ')';
    } else if (const auto* v = o.as<norm::ObsValue>()) {
      exp(*v->condition);
    } else if (const auto* s = o.as<norm::ObsState>()) {
      os_ << s->state;
    } else if (const auto* t = o.as<norm::ObsTag>()) {
      os_ << t->tag;
    } else if (const auto* e = o.as<norm::ObsEvent>()) {
      os_ << e->port;
    } else {
      fail();  // enter and leave are translated away
    }
  }

  // A negative number is written with a leading tilde and its magnitude, so -3 becomes "~3"; the
  // sign "-" serves as negation in this text.
  void constant(const NormExp& e) {
    const std::int64_t v = signedConstant(e);
    if (v < 0)
      os_ << '~' << -v;
    else
      os_ << v;
  }

  // The low four bits of the code choose the operator and the others are ignored: 0 is minus, 1
  // leaves no trace in the text, 2 is logical negation.
  void unary(const NormExp& e, const norm::Unary& u) {
    switch (u.code & 0xF) {
      case 0:
        // Minus is accepted on constants only, where it becomes part of the number. This test also
        // protects signedConstant from a node it cannot unpack.
        if (!isSignedConstant(e)) fail();
        constant(e);
        return;
      case 1:
        exp(*u.operand);
        return;
      case 2:
        os_ << "(- ";
        exp(*u.operand);
        os_ << ')';
        return;
      default:
        fail();
    }
  }

  // The whole code is compared here, without the mask used for unary operators. Codes outside the
  // table, such as 2 and 3, stop the run before any text of this node is written.
  void binary(const norm::Binary& b) {
    const char* op = nullptr;
    switch (b.code) {
      case 1: op = " * "; break;
      case 4: op = " + "; break;
      case 5: op = " = "; break;  // written negated
      case 6: op = " = "; break;
      case 7: op = " ge "; break;
      case 8: op = " gt "; break;
      case 9: op = " lt "; break;
      case 10: op = " le "; break;
      case 11: op = " \\/ "; break;
      case 12: op = " /\\ "; break;
      default: fail();
    }
    // Code 5 has no operator of its own: x and 3 under it give "- (x = 3)", where code 6 gives "(x
    // = 3)".
    os_ << (b.code == 5 ? "- (" : "(");
    exp(*b.left);
    os_ << op;
    exp(*b.right);
    os_ << ')';
  }

  // The operand gets parentheses even when it is a single name, so globally over not p, with p a
  // reference, gives "[] (- (p))".
  void prefixed(const char* op, NormPropRef p) {
    os_ << op << '(';
    property(*p);
    os_ << ')';
  }
  // The outer pair keeps the result a single operand wherever it is placed: (a U b) => c gives
  // "((a U b) => c)" for references a, b, c.
  void infix(NormPropRef left, const char* op, NormPropRef right) {
    os_ << '(';
    property(*left);
    os_ << op;
    property(*right);
    os_ << ')';
  }

  void node(const norm::Deadlockfree&) { os_ << "deadlockFree"; }
  void node(const norm::PropRef& p) { os_ << p.name; }
  // An atomic observable is wrapped too, unlike in the pattern operators below, where it stands
  // bare as an argument.
  void node(const norm::PropAtom& p) {
    os_ << '(';
    formula(*p.observable);
    os_ << ')';
  }
  void node(const norm::PropRelease& p) { infix(p.left, " V ", p.right); }
  void node(const norm::PropUntil& p) { infix(p.left, " U ", p.right); }
  void node(const norm::PropNext& p) { prefixed("() ", p.operand); }
  void node(const norm::PropEventually& p) { prefixed("<> ", p.operand); }
  void node(const norm::PropGlobally& p) { prefixed("[] ", p.operand); }
  void node(const norm::PropNot& p) { prefixed("- ", p.operand); }
  void node(const norm::PropImplies& p) { infix(p.left, " => ", p.right); }
  // A disjunction whose left side is negated is written as the equivalent implication: - a \/ b
  // becomes "(a => b)". Only the left side is looked at, so a \/ - b stays a disjunction.
  void node(const norm::PropOr& p) {
    if (const auto* n = p.left->as<norm::PropNot>())
      infix(n->operand, " => ", p.right);
    else
      infix(p.left, " \\/ ", p.right);
  }
  void node(const norm::PropAnd& p) { infix(p.left, " /\\ ", p.right); }

  // The operator, then the observables in field order; time bounds are
  // not written (the translation let none through).
  template <NamedPattern T>
  void node(const T& n) {
    // Arguments are separated by spaces, and a connective brings its own parentheses, which keep
    // it one argument: a leadsto pattern with p as a => b and q as c gives "leadsto (a => b) c".
    os_ << operatorName(n) << ' ';
    formula(*n.p);
    if constexpr (requires { n.q; }) observable(n.q);
    if constexpr (requires { n.r; }) observable(n.r);
    if constexpr (requires { n.s; }) observable(n.s);
  }
  void observable(NormObsRef o) {
    os_ << ' ';
    formula(*o);
  }

  // The "lasting" patterns have no operator: only observers check them.
  void node(const norm::AlwaysLasting&) { fail(); }
  // These overloads are needed because std::visit must compile for each kind of node, and the
  // template above does not accept types without an operatorName.
  void node(const norm::AbsentLasting&) { fail(); }
  void node(const norm::PresentLasting&) { fail(); }

  std::ostream& os_;
  const PhaseContext& phase_;
};

}  // namespace

void printTlProperty(const NormProperty& property, std::ostream& out, const PhaseContext& phase) {
  TlWriter(out, phase).property(property);
}

// The observable is printed as formula leaves it, so a lone atom has no parentheses here, while
// the same atom printed as a property does.
void printTlFormula(const NormObservable& observable, std::ostream& out, const PhaseContext& phase) {
  TlWriter(out, phase).formula(observable);
}

// Takes a bare value expression, for example x >= 2, which comes out as "(x ge 2)"; boolean
// constants become 1 and 0.
void printTlAtom(const NormExp& expression, std::ostream& out, const PhaseContext& phase) {
  TlWriter(out, phase).exp(expression);
}

}  // namespace velc
