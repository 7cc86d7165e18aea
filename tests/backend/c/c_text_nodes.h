/*
 * Extends the node builders of LatePassNodes with a ready printing context and with exp, stm and
 * guards, which print a tree into one shared buffer and return its text. The context holds
 * pointers to out and table of the same object, so it is usable only while that object stays in
 * place.
 */
#pragma once
// Hand-built nodes and a C text context for the tests of the C text of
// expressions, statements and transitions.
#include <sstream>
#include <string>
#include <vector>

#include "../../compile/late_pass_nodes.h"
#include "backend/c/c_exp_text.h"
#include "backend/c/c_stm_text.h"

namespace velc {

struct CTextNodes : LatePassNodes {
  StructTable table;
  TextOut out;
  CExpContext ctx;

  CTextNodes() {
    ctx.out = &out;
    ctx.phase = phase;
    ctx.structs = &table;
    ctx.statePrefix = "v->";
  }

  NormTypeRef named(NormTypeRef type) { return nameStructType(arena, table, type); }
  NormExpRef tru() { return normTrue(); }
  // The result type defaults to int, so a truth-valued operator has to pass normBool itself, as nt
  // does.
  NormExpRef un(std::int32_t code, NormExpRef operand, NormTypeRef type = normInt()) {
    return e(norm::Unary{code, type, operand});
  }
  NormExpRef nt(NormExpRef operand) { return un(2, operand, normBool()); }
  NormExpRef conj(NormExpRef a, NormExpRef b) { return bin(12, a, b, normBool()); }
  NormExpRef field(NormExpRef r, const std::string& f, NormTypeRef type = normInt()) {
    return e(norm::Field{r, f, type});
  }
  NormExpRef index(NormExpRef a, NormExpRef i, NormTypeRef type = normInt()) { return e(norm::Index{a, i, type}); }
  NormExpRef let(NormStmRef s, NormExpRef result) { return e(norm::LetExp{s, result}); }
  NormStmRef ifs(NormExpRef c, NormStmRef a, NormStmRef b = normNull()) { return s(norm::If{c, a, b}); }
  NormStmRef block(std::vector<norm::Local> locals, NormStmRef body) { return s(norm::Block{std::move(locals), body}); }

  // The text of e, with cannotFail set before and read after.
  std::string exp(NormExpRef x, bool* canFail = nullptr) {
    out.clear();
    // Without this reset, a failure noted by an earlier print would be reported for this one too.
    ctx.cannotFail = true;
    print_Exp(ctx, *x);
    if (canFail != nullptr) *canFail = !ctx.cannotFail;
    return out.str();
  }
  std::string stm(NormStmRef x, int indentation = 2, bool* canFail = nullptr) {
    // Only the text is emptied. Names that an earlier block put into ctx.localNames remain local
    // here.
    out.clear();
    ctx.cannotFail = true;
    printCStm(ctx, indentation, *x);
    if (canFail != nullptr) *canFail = !ctx.cannotFail;
    return out.str();
  }
  std::string guards(NormExpRef g) {
    // The cannotFail flag is left as it was, so after this call it says nothing about these guards
    // alone.
    out.clear();
    printGuards(ctx, *g);
    return out.str();
  }
};

}  // namespace velc
