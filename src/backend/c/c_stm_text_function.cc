/*
 * Writes the C function of one Velmor function: signature, locals, body and, if needed, the error
 * exit. The body is written by printCStm, which reports through ctx.cannotFail whether it can
 * fail; only then does the error label follow.
 */
#include "backend/c/c_stm_text_function.h"

#include <string>
#include <utility>

#include "backend/c/c_stm_text.h"
#include "base/internal_failure.h"

namespace velc {

namespace {

// The declaration of a C identifier as it stands.
void declareC(CExpContext& ctx, std::string_view identifier, NormTypeRef type) {
  if (type == nullptr) reportUnexpectedFailure("print_Type", ctx.phase);
  print_Type(identifier, *type, ctx.typeContext());
}

// The declaration of a Velmor name.
void declare(CExpContext& ctx, const std::string& name, NormTypeRef type) { declareC(ctx, cName(name), type); }

}  // namespace

void printErrorExit(CExpContext& ctx, NormTypeRef result) {
  TextOut& os = *ctx.out;
  NormTypeRef s = resolveStructure(ctx.structs, result);
  // A named structure needs a compound literal such as (struct T){0}, since C cannot return a
  // plain 0 for it; enums and scalars can.
  if (result != nullptr && result->is<norm::Named>() && s != nullptr && !s->is<norm::Enum>()) {
    os << "\n   error: return (";
    declareC(ctx, "", result);
    os << "){0};";
    return;
  }
  os << "\n   error: return 0;";
}

void printVelmorFunction(CExpContext& ctx, const norm::FunctionDef& f) {
  TextOut& os = *ctx.out;
  os << "\n\n/* Velmor function " << f.name << " */\n";
  declareC(ctx, "vlm_" + f.name, f.result);
  os << " (";
  bool first = true;
  for (const FunParamEntry& p : f.params) {
    if (!first) os << ", ";
    first = false;
    declare(ctx, p.name, p.type);
  }
  os << ") {";
  if (!f.locals.empty()) {
    os << "\n    ";
    for (const VarEntry& local : f.locals) {
      declare(ctx, local.name, local.type);
      os << "; ";
    }
  }
  std::string saved = std::exchange(ctx.statePrefix, std::string());
  // Must be set before the body is written: the statement writer only clears this flag, so a value
  // left by an earlier function would otherwise decide the error exit here.
  ctx.cannotFail = true;
  if (f.body != nullptr) printCStm(ctx, 4, *f.body);
  ctx.statePrefix = std::move(saved);
  if (!ctx.cannotFail) {
    ctx.failingFunctions.insert(f.name);
    printErrorExit(ctx, f.result);
  }
  os << "\n}";
}

}  // namespace velc
