/*
 * Builds normalised types, expressions and statements in one arena and prints them back to
 * strings, so that a test can state its input and expected output briefly. The builders hand out
 * references into that arena, so a node must not be used after its fixture is gone. Printing goes
 * through the same phase context, whose streams are the fixture's own string buffers.
 */
#pragma once
// Small builders of normalised nodes for the tests of the rewriting
// phases, and the "-G" text of a node for comparisons.
#include <sstream>
#include <string>
#include <vector>

#include "base/arena.h"
#include "base/phase_context.h"
#include "compile/convert/norm_alloc.h"
#include "compile/norm/norm_printer.h"

namespace velc {

struct NormNodes {
  std::ostringstream err;
  std::ostringstream out;
  // Holds the addresses of err and out, and phase holds that of streams, so a fixture has to stay
  // where it was constructed.
  StreamCells streams{&err, &out};
  PhaseContext phase{&streams};
  Arena arena;

  NormTypeRef interval(std::int32_t lo, std::int32_t hi) { return makeType(arena, norm::Interval{lo, hi}); }
  NormTypeRef queue(std::int32_t capacity, NormTypeRef element) {
    return makeType(arena, norm::Queue{capacity, element});
  }

  NormExpRef num(std::int32_t v, NormTypeRef t = normInt()) { return makeExp(arena, norm::IntConst{v, t}); }
  NormExpRef var(const std::string& n, NormTypeRef t = normInt()) { return makeExp(arena, norm::Var{n, t}); }
  NormExpRef ref(const std::string& n, NormTypeRef t = normInt()) { return makeExp(arena, norm::Ref{n, t}); }
  NormExpRef bin(std::int32_t code, NormExpRef l, NormExpRef r, NormTypeRef t = normInt()) {
    return makeExp(arena, norm::Binary{code, t, l, r});
  }
  NormExpRef un(std::int32_t code, NormExpRef e, NormTypeRef t = normInt()) {
    return makeExp(arena, norm::Unary{code, t, e});
  }
  NormExpRef call(const std::string& f, NormExpList args) {
    // Arguments and result are all typed int; a call with other types has to be built by hand.
    NormTypeList types(args.size(), normInt());
    return makeExp(arena, norm::Call{f, std::move(args), std::move(types), normInt()});
  }
  NormExpRef qlit(NormExpList elements, NormTypeRef t) { return makeExp(arena, norm::QueueLit{std::move(elements), t}); }

  NormStmRef assign(NormExpRef target, NormExpRef value) { return makeStm(arena, norm::Assign{value, target}); }
  NormStmRef on(NormExpRef c) { return makeStm(arena, norm::On{c}); }
  NormStmRef to(std::vector<std::string> targets) { return makeStm(arena, norm::To{std::move(targets)}); }
  NormStmRef sync(const std::string& p) { return makeStm(arena, norm::Sync{p}); }
  NormStmRef seq(NormStmRef a, NormStmRef b) { return makeStm(arena, norm::Seq{a, b}); }
  NormStmRef ifs(NormExpRef c, NormStmRef a, NormStmRef b = normNull()) {
    return makeStm(arena, norm::If{c, a, b});
  }
  // The right-nested sequence of the statements.
  NormStmRef seqList(const NormStmList& xs) {
    if (xs.empty()) return normNull();
    // Starts from the last statement and wraps backwards: a, b, c gives seq(a, seq(b, c)). A
    // single statement comes back as it is, with no Seq around it.
    NormStmRef s = xs.back();
    for (std::size_t i = xs.size() - 1; i-- > 0;) s = seq(xs[i], s);
    return s;
  }

  // The context keeps the address of o, so the stream must outlive it.
  NormPrintContext printer(std::ostream& o, std::int32_t detail = 0) { return NormPrintContext{&o, detail, 0, phase}; }
  std::string text(NormExpRef e) {
    std::ostringstream o;
    printNormExp(printer(o), *e);
    return o.str();
  }
  std::string text(NormStmRef s) {
    std::ostringstream o;
    print_Statement(printer(o), *s, -1);
    return o.str();
  }
  std::string text(NormCompRef c) {
    std::ostringstream o;
    printNormComposition(printer(o), *c, 0);
    return o.str();
  }
  std::string text(const NormDecl& d) {
    std::ostringstream o;
    printNormDecl(printer(o), d);
    return o.str();
  }
};

}  // namespace velc
