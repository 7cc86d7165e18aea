/*
 * Converts types and expressions to normalised nodes, and supplies default values and time bounds.
 * convExp picks an overload by the kind of expression; the overloads convert their operands
 * recursively and take types from the slots in the syntax tree through convType. convType
 * remembers its results in cx.types under the address of the syntax node, so that tree has to live
 * as long as the context is used. Constants are replaced by the values found in cx.constants,
 * which must be filled beforehand.
 */
#include "compile/convert/conv_exp.h"

#include <string>

#include "base/internal_failure.h"
#include "check/type_relations.h"

namespace velc {

namespace {

// For sizes and interval bounds, which must be present and readable as literals by this stage; a
// null or other expression is an internal failure.
std::int32_t literalOrFail(const Exp* e, ConversionContext& cx) {
  auto v = e ? literalValue(e) : std::nullopt;
  if (!v) reportUnexpectedFailure("unexpected type", cx.phase);
  return *v;
}

NormTypeRef convTypeNode(const TypeExp* t, ConversionContext& cx) {
  if (t->is<IntTy>()) return normInt();
  if (t->is<NatTy>()) return normNat();
  if (t->is<BoolTy>()) return normBool();
  if (t->is<AnyTy>()) return normUndetermined();
  if (const auto* q = t->as<QueueTy>())
    return cx.type(norm::Queue{literalOrFail(q->size, cx), convType(q->element, cx)});
  if (const auto* a = t->as<ArrayTy>())
    return cx.type(norm::Array{literalOrFail(a->size, cx), convType(a->element, cx)});
  if (const auto* i = t->as<IntervalTy>())
    return cx.type(norm::Interval{literalOrFail(i->low, cx), literalOrFail(i->high, cx)});
  if (const auto* r = t->as<RecordTy>()) {
    // Groups are flattened in order: one group with x and y followed by one with b gives the three
    // fields x, y, b.
    norm::Record rec;
    for (const NameGroup& g : r->fields) {
      NormTypeRef ft = convType(g.type, cx);
      for (const std::string& n : g.names) rec.fields.push_back(StructEntry{n, ft});
    }
    return cx.type(std::move(rec));
  }
  if (const auto* u = t->as<UnionTy>()) {
    // A union in which no constructor takes an argument becomes an Enum; a single argument
    // anywhere makes the whole type a Union. So A | B is an Enum of two constants, while giving B
    // an argument yields a Union in which A has a null one. Constructor identifiers are converted
    // according to this choice.
    bool anyArgument = false;
    for (const NameGroup& g : u->constructors) anyArgument |= !isAbsentArgument(g.type);
    if (!anyArgument) {
      norm::Enum en;
      for (const NameGroup& g : u->constructors)
        for (const std::string& n : g.names) en.constants.push_back(n);
      return cx.type(std::move(en));
    }
    norm::Union un;
    for (const NameGroup& g : u->constructors) {
      NormTypeRef arg = isAbsentArgument(g.type) ? nullptr : convType(g.type, cx);
      for (const std::string& n : g.names) un.constructors.push_back(norm::Constructor{n, arg});
    }
    return cx.type(std::move(un));
  }
  // The name is kept and not expanded. Code that needs the structure, such as field access,
  // indexing and defaultValue, must be given the resolved type.
  if (const auto* n = t->as<NamedTy>()) return cx.type(norm::Named{n->name});
  reportUnexpectedFailure("unexpected type", cx.phase);
}

// The node overloads form the visitor for std::visit, so a new kind of expression without a
// matching overload fails to compile.
class ExpConverter {
 public:
  explicit ExpConverter(ConversionContext& cx) : cx_(cx) {}

  NormExpRef conv(const Exp* e) {
    while (const auto* p = e->as<ParenExp>()) e = p->inner;
    return std::visit([&](const auto& n) { return node(n); }, e->node);
  }

 private:
  NormTypeRef slotType(const TypeSlot& s) { return convType(s.type, cx_); }

  NormExpList convAll(const ExpList& es) {
    NormExpList out;
    out.reserve(es.size());
    for (const Exp* e : es) out.push_back(conv(e));
    return out;
  }

  NormTypeList convTypes(const std::vector<const TypeExp*>& ts) {
    NormTypeList out;
    out.reserve(ts.size());
    for (const TypeExp* t : ts) out.push_back(convType(t, cx_));
    return out;
  }

  NormExpRef node(const AnyExp&) { return plainWildcard(); }
  NormExpRef node(const BoolExp& b) { return b.value ? normTrue() : normFalse(); }
  NormExpRef node(const IntExp& i) { return cx_.exp(norm::IntConst{i.value, slotType(i.type)}); }

  NormExpRef node(const IdentExp& id) {
    const IdentKind& k = id.info.kind;
    if (std::holds_alternative<VarIdent>(k))
      return cx_.exp(norm::Var{id.name, convType(id.info.type, cx_)});
    if (std::holds_alternative<ConstIdent>(k)) {
      // The use is replaced by the constant's converted value, and all uses share that one node. A
      // missing entry means that the constant has not been converted yet.
      auto it = cx_.constants.find(id.name);
      if (it == cx_.constants.end()) reportUnexpectedFailure("toTTS", cx_.phase);
      return it->second;
    }
    if (std::holds_alternative<ConstrIdent>(k)) {
      NormTypeRef t = convType(id.info.type, cx_);
      // The same syntax gives two kinds of node, depending on whether convType made the type an
      // Enum or a Union.
      if (t->is<norm::Enum>()) return cx_.exp(norm::EnumConst{id.name, t});
      return cx_.exp(norm::UnionConst{id.name, t});
    }
    if (std::holds_alternative<UnresolvedIdent>(k))
      reportUnexpectedFailure("unexpected open ident", cx_.phase);
    reportUnexpectedFailure("unexpected exp", cx_.phase);
  }

  NormExpRef node(const ConstrExp& c) {
    NormTypeRef t = slotType(c.type);
    return cx_.exp(norm::Construct{c.constructor, conv(c.arg), t});
  }

  NormExpRef node(const CallExp& c) {
    // The callee must be an identifier as it stands, since parentheses are not stripped here. Its
    // kind then selects a constructor application, a function call or an external call.
    const auto* callee = c.callee ? c.callee->as<IdentExp>() : nullptr;
    if (!callee) reportUnexpectedFailure("unexpected exp", cx_.phase);
    const IdentKind& k = callee->info.kind;
    if (std::holds_alternative<ConstrIdent>(k)) {
      // A constructor takes exactly one argument and gives the same Construct node as a ConstrExp.
      if (c.args.size() != 1) reportUnexpectedFailure("unexpected exp", cx_.phase);
      NormTypeRef t = convType(callee->info.type, cx_);
      return cx_.exp(norm::Construct{callee->name, conv(c.args[0]), t});
    }
    if (std::holds_alternative<FunctionIdent>(k)) {
      NormTypeRef result = convType(callee->info.type, cx_);
      NormTypeList types = convTypes(c.paramTypes);
      return cx_.exp(norm::Call{callee->name, convAll(c.args), std::move(types), result});
    }
    if (const auto* ext = std::get_if<ExternIdent>(&k)) {
      NormTypeRef result = convType(callee->info.type, cx_);
      NormTypeList types = convTypes(c.paramTypes);
      // The call is made under the external name, not the identifier written in the source;
      // externalName must be set.
      return cx_.exp(norm::ExternCall{*ext->externalName, convAll(c.args), std::move(types), result});
    }
    reportUnexpectedFailure("unexpected exp", cx_.phase);
  }

  NormExpRef node(const FieldExp& f) {
    // The slot holds the type of the record, not of the field. The field's type is looked up in
    // it, and an unknown field is an internal failure.
    NormTypeRef rt = slotType(f.type);
    const auto* rec = rt->as<norm::Record>();
    NormTypeRef ft = rec ? fieldTypeOf(*rec, f.field) : nullptr;
    if (!ft) reportUnexpectedFailure("unexpected exp", cx_.phase);
    return cx_.exp(norm::Field{conv(f.record), f.field, ft});
  }

  NormExpRef node(const IndexExp& x) {
    // Here too the slot holds the type of the operand, the array; the result takes its element
    // type.
    NormTypeRef at = slotType(x.type);
    const auto* arr = at->as<norm::Array>();
    if (!arr) reportUnexpectedFailure("unexpected exp", cx_.phase);
    NormExpRef array = conv(x.array);
    return cx_.exp(norm::Index{array, conv(x.index), arr->element});
  }

  NormExpRef node(const RefExp& r) { return cx_.exp(norm::Ref{r.name, slotType(r.type)}); }

  NormExpRef node(const ArrayExp& a) {
    NormTypeRef t = slotType(a.type);
    return cx_.exp(norm::ArrayLit{convAll(a.elements), t});
  }

  NormExpRef node(const QueueExp& q) {
    NormTypeRef t = slotType(q.type);
    return cx_.exp(norm::QueueLit{convAll(q.elements), t});
  }

  NormExpRef node(const RecordExp& r) {
    NormTypeRef t = slotType(r.type);
    std::vector<norm::FieldValue> fields;
    fields.reserve(r.fields.size());
    for (const FieldValue& f : r.fields) fields.push_back(norm::FieldValue{f.name, conv(f.value)});
    return cx_.exp(norm::RecordLit{std::move(fields), t});
  }

  NormExpRef node(const UnopExp& u) {
    NormTypeRef t = slotType(u.type);
    std::int32_t word = static_cast<std::int32_t>(u.op.code);
    if (u.op.code == UnopCode::Assert) word += 16 * u.op.line;
    return cx_.exp(norm::Unary{word, t, conv(u.operand)});
  }

  NormExpRef node(const QueueBinopExp& b) {
    NormTypeRef t = slotType(b.type);
    NormExpRef first = conv(b.first);
    return cx_.exp(norm::QueueBinary{static_cast<std::int32_t>(b.op), t, first, conv(b.second)});
  }

  NormExpRef node(const BinopExp& b) {
    NormTypeRef t = slotType(b.type);
    NormExpRef left = conv(b.left);
    return cx_.exp(norm::Binary{static_cast<std::int32_t>(b.op), t, left, conv(b.right)});
  }

  NormExpRef node(const CondExp& c) {
    NormExpRef cond = conv(c.cond);
    NormExpRef t = conv(c.ifTrue);
    return cx_.exp(norm::Cond{cond, t, conv(c.ifFalse)});
  }

  // Never reached through conv, which strips the parentheses first, but std::visit needs an
  // overload for each alternative.
  NormExpRef node(const ParenExp& p) { return conv(p.inner); }

  ConversionContext& cx_;
};

}  // namespace

NormTypeRef convType(const TypeExp* type, ConversionContext& cx) {
  if (!type) reportUnexpectedFailure("unexpected type", cx.phase);
  // The lookup goes by address, not by structure: one syntax node always gives the same result,
  // while two equal types written in two places are converted separately.
  auto it = cx.types.find(type);
  if (it != cx.types.end()) return it->second;
  NormTypeRef t = convTypeNode(type, cx);
  cx.types.emplace(type, t);
  return t;
}

NormExpRef convExp(const Exp* exp, ConversionContext& cx) {
  if (!exp) reportUnexpectedFailure("unexpected exp", cx.phase);
  return ExpConverter(cx).conv(exp);
}

// Returns null for an unknown field and leaves it to the caller to report that.
NormTypeRef fieldTypeOf(const norm::Record& record, const std::string& field) {
  for (const StructEntry& f : record.fields)
    if (f.name == field) return f.type;
  return nullptr;
}

// Recurses through the structure of the type, so it needs one that is fully resolved; a Named or
// undetermined type falls through to the failure at the end.
NormExpRef defaultValue(NormTypeRef type, ConversionContext& cx) {
  if (type->is<norm::Int>() || type->is<norm::Nat>()) return cx.exp(norm::IntConst{0, type});
  if (type->is<norm::Bool>()) return normFalse();
  // The lower bound is used because 0 may lie outside the range: an interval from 3 to 7 starts at
  // 3.
  if (const auto* i = type->as<norm::Interval>()) return cx.exp(norm::IntConst{i->lo, type});
  if (type->is<norm::Queue>()) return cx.exp(norm::QueueLit{{}, type});
  if (const auto* a = type->as<norm::Array>()) {
    // The element's default is built once and the array refers to it in each position, so a length
    // of 4 gives four references to one node.
    NormExpRef element = defaultValue(a->element, cx);
    return cx.exp(norm::ArrayLit{NormExpList(static_cast<std::size_t>(a->length), element), type});
  }
  if (const auto* r = type->as<norm::Record>()) {
    std::vector<norm::FieldValue> fields;
    fields.reserve(r->fields.size());
    for (const StructEntry& f : r->fields)
      fields.push_back(norm::FieldValue{f.name, defaultValue(f.type, cx)});
    return cx.exp(norm::RecordLit{std::move(fields), type});
  }
  if (const auto* e = type->as<norm::Enum>()) {
    if (e->constants.empty()) reportUnexpectedFailure("defaultValue", cx.phase);
    return cx.exp(norm::EnumConst{e->constants.front(), type});
  }
  if (const auto* u = type->as<norm::Union>()) {
    if (u->constructors.empty()) reportUnexpectedFailure("defaultValue", cx.phase);
    // The first constructor is chosen, and its argument, if it has one, gets a default in turn: a
    // first constructor over nat gives that constructor applied to 0.
    const norm::Constructor& c = u->constructors.front();
    if (!c.argument) return cx.exp(norm::UnionConst{c.name, type});
    return cx.exp(norm::Construct{c.name, defaultValue(c.argument, cx), type});
  }
  reportUnexpectedFailure("defaultValue", cx.phase);
}

// The bound comes back unchanged; the call matters for its effect on cx.digits, which is told the
// value of a closed or open bound. Any other kind of bound leaves the digits alone.
TimeBound convTimeBound(const TimeBound& bound, ConversionContext& cx) {
  if (const auto* c = std::get_if<Closed>(&bound.node)) cx.digits->raise(c->value);
  if (const auto* o = std::get_if<Open>(&bound.node)) cx.digits->raise(o->value);
  return bound;
}

TimeInterval convTimeInterval(const TimeInterval& interval, ConversionContext& cx) {
  TimeBound left = convTimeBound(interval.left, cx);
  return TimeInterval{left, convTimeBound(interval.right, cx)};
}

}  // namespace velc
