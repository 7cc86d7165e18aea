/*
 * Types a pattern by walking it recursively and returning the type found at each level, writing
 * types and identifier kinds into the tree on the way. Identifiers are resolved through the
 * environment, while a selection first types the array or record it selects from. An index is the
 * one part checked as an ordinary expression; the rest must be one of the accepted pattern forms.
 * Errors go through reportError, which does not return, so a path that reports needs no result
 * afterwards.
 */
#include "check/check_pattern.h"

#include <algorithm>

#include "check/type_relations.h"

namespace velc {

namespace {

bool hasRight(const std::vector<ParamAttr>& rights, ParamAttr r) {
  return std::find(rights.begin(), rights.end(), r) != rights.end();
}

const TypeExp* fieldType(const RecordTy& r, const std::string& field, CheckState& state) {
  const FieldEntry* f = state.findField(r, field);
  return f ? f->item->type : nullptr;
}

class PatternChecker {
 public:
  PatternChecker(ExpContext& cx, Location loc, PatternUse use)
      : cx_(cx), loc_(loc), use_(use) {}

  const TypeExp* check(Exp* p) {
    while (auto* paren = p->as<ParenExp>()) p = paren->inner;
    if (p->is<AnyExp>()) return anyTy();
    if (p->is<BoolExp>()) return boolTy();
    if (auto* i = p->as<IntExp>()) {
      i->type.type = intTy();
      return intTy();
    }
    if (auto* id = p->as<IdentExp>()) return ident(*id);
    if (auto* c = p->as<ConstrExp>()) return construction(*c);
    if (auto* x = p->as<IndexExp>()) return index(*x);
    if (auto* f = p->as<FieldExp>()) return field(*f);
    reportError(cx_.state, err::illFormedPattern(), unexpectedCaseText("checkPattern"), loc_);
  }

 private:
  const TypeExp* ident(IdentExp& id) {
    const Binding& b = lookupVar("pattern", id.name, cx_, loc_);
    if (const auto* v = std::get_if<VarBinding>(&b)) {
      id.info.assign(v->type, VarIdent{});
      if (v->sharing) {
        // Both uses raise the flag, so a shared variable that is only assigned counts as read too;
        // a nonzero switch suppresses this.
        if (cx_.state.sharedReadSwitch == 0) cx_.state.sharedReadFlag = 1;
        if (use_ == PatternUse::Written) checkSharedWrite(*v, id.name, cx_, loc_, "pattern");
      }
      return v->type;
    }
    if (const auto* c = std::get_if<ConstBinding>(&b)) {
      id.info.assign(c->type, ConstIdent{});
      return c->type;
    }
    if (const auto* k = std::get_if<ConstructorBinding>(&b)) {
      // A constructor declared with an argument cannot stand alone as a pattern.
      if (k->argument) fail(err::notNullaryConstructor(id.name));
      id.info.assign(k->unionType, ConstrIdent{});
      return k->unionType;
    }
    reportError(cx_.state, err::illFormedPatternCall(), "", loc_);
  }

  const TypeExp* construction(ConstrExp& c) {
    const Binding& b = lookupVar("pattern", c.constructor, cx_, loc_);
    if (const auto* k = std::get_if<ConstructorBinding>(&b)) {
      if (!k->argument) fail(err::notUnaryConstructor(c.constructor));
      const TypeExp* a = check(c.arg);
      // The pattern receives the argument: its type is what is expected.
      if (!compatibleType(a, k->argument))
        reportError(cx_.state, err::illTyped(c.arg, a, k->argument), "expression", loc_);
      c.type.type = k->unionType;
      return k->unionType;
    }
    // A variable or constant exists but cannot be applied; any binding kind left after this test
    // is reported as unbound.
    if (std::holds_alternative<VarBinding>(b) || std::holds_alternative<ConstBinding>(b))
      fail(err::notUnionConstructor(c.constructor));
    fail(err::unbound("variable", c.constructor));
  }

  const TypeExp* index(IndexExp& x) {
    const TypeExp* at = check(x.array);
    const auto* a = at->as<ArrayTy>();
    // The bound check below needs a known size, so an array whose size is not a literal is refused
    // just like a non-array.
    auto n = a ? literalValue(a->size) : std::nullopt;
    if (!n) fail(err::illTyped(x.array, at, anyArrayTy()));
    // The index is typed against the interval of valid positions: an array of size 4 expects 0..3.
    checkExp(x.index, cx_, loc_, makeLiteralInterval(cx_.arena(), 0, *n - 1));
    // The slot keeps the type of the whole array, while the caller gets the element type; field()
    // does the same with the record.
    x.type.type = at;
    return a->element;
  }

  const TypeExp* field(FieldExp& f) {
    const TypeExp* rt = check(f.record);
    const auto* r = rt->as<RecordTy>();
    if (!r) fail(err::illTyped(f.record, rt, someRecordTy()));
    const TypeExp* t = fieldType(*r, f.field, cx_.state);
    if (!t) reportError(cx_.state, err::noSuchField(f.record, f.field), "assignement lhs", loc_);
    f.type.type = rt;
    return t;
  }

  [[noreturn]] void fail(const CheckError& e) { reportError(cx_.state, e, "pattern", loc_); }

  ExpContext& cx_;
  Location loc_;
  PatternUse use_;
};

}  // namespace

const char* initContext(InitMode mode) {
  return mode == InitMode::ComponentInit ? "component init statement" : "process init statement";
}

void checkSharedWrite(const VarBinding& var, const std::string& name, ExpContext& cx,
                      Location loc, const char* context) {
  switch (cx.state.initMode) {
    case InitMode::Normal:
      // Dereferences var.sharing, so callers must first make sure the variable is shared, as
      // ident() does.
      if (!hasRight(*var.sharing, ParamAttr::Write))
        reportError(cx.state, err::sharedAccess("written", name), context, loc);
      return;
    case InitMode::ProcessInit:
      // No break is needed here: reportError leaves the function, so control cannot fall into the
      // component case.
      reportError(cx.state, err::sharedWrittenInInit(name), initContext(InitMode::ProcessInit),
                  loc);
    case InitMode::ComponentInit:
      // Attribute 0 is refused here; a shared variable with any other attribute may be written
      // without looking at its rights.
      if (var.attribute == 0)
        reportError(cx.state, err::sharedWrittenInInit(name),
                    initContext(InitMode::ComponentInit), loc);
      return;
    case InitMode::InstanceArg:
      return;
  }
}

const TypeExp* checkPattern(Exp* pattern, ExpContext& cx, Location location, PatternUse use) {
  return PatternChecker(cx, location, use).check(pattern);
}

}  // namespace velc
