/*
 * Gives test fixtures a base with short builders, which place nodes in one arena, and text()
 * overloads, which run the printer into a string for comparison. Nodes live as long as the fixture
 * that inherits the arena. The text carries no types, since the printer runs at detail 0.
 */
#pragma once
// Hand-built normalised nodes for the tests of the passes after
// composition and of the C naming, and their "-G" text.
#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/arena.h"
#include "base/phase_context.h"
#include "compile/norm/norm_printer.h"

namespace velc {

struct LatePassNodes {
  // Declaration order matters: streams points to err and phase to streams, so each must exist
  // before the next.
  std::ostringstream err;
  StreamCells streams{&err, nullptr, nullptr};
  PhaseContext phase{&streams};
  Arena arena;

  template <class T>
  NormExpRef e(T node) { return arena.make<NormExp>(NormExp{std::move(node)}); }
  template <class T>
  NormStmRef s(T node) { return arena.make<NormStm>(NormStm{std::move(node)}); }
  template <class T>
  NormTypeRef t(T node) { return arena.make<NormType>(NormType{std::move(node)}); }

  NormTypeRef interval(std::int32_t lo, std::int32_t hi) { return t(norm::Interval{lo, hi}); }
  NormTypeRef record(std::vector<StructEntry> fields) { return t(norm::Record{std::move(fields)}); }
  NormTypeRef queue(std::int32_t n, NormTypeRef element) { return t(norm::Queue{n, element}); }

  NormExpRef var(const std::string& n, NormTypeRef type = normInt()) { return e(norm::Var{n, type}); }
  NormExpRef num(std::int32_t v, NormTypeRef type = normInt()) { return e(norm::IntConst{v, type}); }
  NormExpRef bin(std::int32_t code, NormExpRef l, NormExpRef r, NormTypeRef type = normInt()) {
    return e(norm::Binary{code, type, l, r});
  }
  NormExpRef plus(NormExpRef l, NormExpRef r) { return bin(4, l, r); }
  NormExpRef gt(NormExpRef l, NormExpRef r) { return bin(8, l, r); }
  // Every argument and the result are marked int, whatever the arguments really are; build
  // norm::Call directly where the types matter.
  NormExpRef call(const std::string& f, NormExpList args) {
    NormTypeList types(args.size(), normInt());
    return e(norm::Call{f, std::move(args), std::move(types), normInt()});
  }

  // The node stores the value before the target, the reverse of this helper's parameters.
  NormStmRef assign(NormExpRef target, NormExpRef value) { return s(norm::Assign{value, target}); }
  NormStmRef on(NormExpRef c) { return s(norm::On{c}); }
  NormStmRef to(const std::string& state) { return s(norm::To{{state}}); }
  NormStmRef seq(NormStmRef a, NormStmRef b) { return s(norm::Seq{a, b}); }
  // The list must not be empty, since back() and size() - 1 rely on a last member. Three members
  // a, b, c give seq(a, seq(b, c)): the loop starts from c and visits index 1, then 0.
  NormStmRef chain(const NormStmList& xs) {
    NormStmRef out = xs.back();
    for (std::size_t i = xs.size() - 1; i-- > 0;) out = seq(xs[i], out);
    return out;
  }

  NormPrintContext printer(std::ostream& o) { return NormPrintContext{&o, 0, 0, phase}; }
  std::string text(NormExpRef x) {
    std::ostringstream o;
    printNormExp(printer(o), *x);
    return o.str();
  }
  std::string text(NormTypeRef x) {
    std::ostringstream o;
    printNormType(printer(o), *x);
    return o.str();
  }
  // Inline, or at the given indentation.
  std::string text(NormStmRef x, int indentation = -1) {
    std::ostringstream o;
    print_Statement(printer(o), *x, indentation);
    return o.str();
  }
  std::string text(const NormDecl& d) {
    std::ostringstream o;
    printNormDecl(printer(o), d);
    return o.str();
  }
};

// The members of a right-nested chain, counted with a loop.
inline std::size_t chainLength(NormStmRef s) {
  std::size_t n = 1;
  // Only the second side is followed, so a left-nested seq(seq(a, b), c) counts as 2.
  while (const auto* q = s->as<norm::Seq>()) {
    ++n;
    s = q->second;
  }
  return n;
}

}  // namespace velc
