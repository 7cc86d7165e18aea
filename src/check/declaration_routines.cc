/*
 * Turns written types, constants, ports, parameters and process headers into checked forms and
 * enters them in the scopes. checkType rebuilds a type with its names resolved and its bounds and
 * sizes reduced to literals through checkConstDecl; the code that later reads ranges and
 * capacities depends on those literals. Ports and variables go into the local scope, and
 * declareProcess then collects them from there, so they must be declared before it runs. Errors
 * leave by TypeAbandon, which declarePorts alone catches, to go on with the next name.
 */
#include "check/declaration_routines.h"

#include <set>
#include <string>

#include "base/internal_failure.h"
#include "check/const_eval.h"
#include "check/type_relations.h"

namespace velc {

namespace {

// Record fields and union constructors one name per item, in written order;
// the first repeated name is reported.
std::vector<NameGroup> splitGroups(const std::vector<NameGroup>& groups, const char* kind,
                                   ExpContext& cx, Location loc) {
  // The group "x, y : int" becomes two items, x : int and y : int. declareConstructors relies on
  // this form, as it reads just the first name of each item.
  std::vector<NameGroup> items;
  std::set<std::string, std::less<>> seen;
  for (const NameGroup& g : groups)
    for (const std::string& n : g.names) {
      if (!seen.insert(n).second)
        reportError(cx.state, err::declaredTwice(kind, n), "type declaration", loc);
      items.push_back(NameGroup{{n}, g.type});
    }
  return items;
}

const Binding* lookupLocalFirst(ExpContext& cx, const std::string& key) {
  if (cx.local)
    if (const Binding* b = lookupEnv(*cx.local, key)) return b;
  return lookupEnv(cx.global(), key);
}

const Ident& identOf(const ParamName& n) {
  if (const auto* v = std::get_if<ByValueName>(&n)) return v->ident;
  return std::get<ByRefName>(n).ident;
}

// checkType recurses once per nesting level of a written type, so everything
// that needs sizeable locals (messages, keys, constant evaluation) lives in
// these helpers, off the recursive path.

const TypeExp* resolveNamedType(const NamedTy& n, ExpContext& cx, Location loc) {
  const Binding* b = lookupLocalFirst(cx, envKey(ns::type, n.name));
  // Channels live under the same keys as types, so a name bound to a channel is found here but
  // still reported as an unbound type. The resolved node is shared by all uses of the name.
  if (const auto* t = b ? std::get_if<TypeBinding>(b) : nullptr) return t->type;
  reportError(cx.state, err::unbound("type identifier", n.name), "declaration", loc);
}

const TypeExp* checkIntervalType(const IntervalTy& i, ExpContext& cx, Location loc) {
  Exp* lo = checkConstDecl(i.low, intTy(), cx, loc);
  Exp* hi = checkConstDecl(i.high, intTy(), cx, loc);
  auto l = literalValue(lo);
  auto h = literalValue(hi);
  if (!l || !h) reportUnexpectedCase("checkType", cx.state.phase);
  // Equal bounds are allowed: 3..3 has one value, while 3..2 is reported as empty.
  if (*h < *l) reportError(cx.state, err::emptyIntervalType(), "interval type", loc);
  return makeIntervalTy(cx.arena(), lo, hi);
}

Exp* checkSize(Exp* size, ExpContext& cx, Location loc) {
  return checkConstDecl(size, natTy(), cx, loc);
}

void declareConstructors(const std::vector<NameGroup>& items, const TypeExp* checked,
                         ExpContext& cx, Env& ctorScope, Location loc) {
  for (const NameGroup& g : items) {
    const std::string& c = g.names.front();
    std::string key = envKey(ns::value, c);
    // Both scopes are searched because ctorScope may be a local one; when it is the global scope,
    // the first test already finds a clash. Constructors are entered one by one, so those before a
    // faulty one stay bound.
    if (lookupEnv(cx.global(), key))
      reportError(cx.state, err::hides("constructor", "constant or constructor", c),
                  "declaration", loc);
    if (lookupEnv(ctorScope, key))
      reportError(cx.state, err::hides("constructor", "local variable", c), "declaration", loc);
    insertEnv(ctorScope, std::move(key),
              ConstructorBinding{isAbsentArgument(g.type) ? nullptr : g.type, checked});
  }
}

const TypeExp* checkRecordType(const RecordTy& r, ExpContext& cx, Env& ctorScope, Location loc) {
  std::vector<NameGroup> items = splitGroups(r.fields, "field", cx, loc);
  // Repeated field names have been reported by now, before the type of any field is checked.
  for (NameGroup& g : items) g.type = checkType(g.type, cx, ctorScope, loc);
  return makeRecordTy(cx.arena(), std::move(items));
}

const TypeExp* checkUnionType(const UnionTy& u, ExpContext& cx, Env& ctorScope, Location loc) {
  std::vector<NameGroup> items = splitGroups(u.constructors, "union constructor", cx, loc);
  for (NameGroup& g : items)
    if (!isAbsentArgument(g.type)) g.type = checkType(g.type, cx, ctorScope, loc);
  // The union node has to exist before its constructors are declared, since each binding points to
  // it. The items are copied into it because the next call still reads them. Constructors of
  // unions nested in the arguments have been entered already.
  const TypeExp* checked = makeUnionTy(cx.arena(), items);
  declareConstructors(items, checked, cx, ctorScope, loc);
  return checked;
}

}  // namespace

// Gives a new node for each composite type and leaves the written one as it is. With n = 3, "array
// [n + 1] of bool" becomes an array of size 4. ctorScope is the scope that receives the
// constructors of any union met on the way, at whatever depth.
const TypeExp* checkType(const TypeExp* written, ExpContext& cx, Env& ctorScope,
                         Location loc) {
  if (const auto* n = written->as<NamedTy>()) return resolveNamedType(*n, cx, loc);
  if (const auto* i = written->as<IntervalTy>()) return checkIntervalType(*i, cx, loc);
  if (const auto* q = written->as<QueueTy>()) {
    // The size is checked in a statement of its own, so that its errors are reported before those
    // of the element type.
    Exp* size = checkSize(q->size, cx, loc);
    return makeQueueTy(cx.arena(), size, checkType(q->element, cx, ctorScope, loc));
  }
  if (const auto* a = written->as<ArrayTy>()) {
    Exp* size = checkSize(a->size, cx, loc);
    return makeArrayTy(cx.arena(), size, checkType(a->element, cx, ctorScope, loc));
  }
  if (const auto* r = written->as<RecordTy>()) return checkRecordType(*r, cx, ctorScope, loc);
  if (const auto* u = written->as<UnionTy>()) return checkUnionType(*u, cx, ctorScope, loc);
  return written;  // int, nat, bool and the checker's forms
}

Exp* checkConstDecl(Exp* value, const TypeExp* required, ExpContext& cx, Location loc) {
  // Typing must come before evaluation, because it fills the type slots that the evaluator reads.
  // An expression without compile-time value, such as one naming a variable, raises Undef and is
  // reported here; errors the evaluator has reported itself pass through as TypeAbandon.
  checkExp(value, cx, loc, required);
  try {
    return evalConstExp(value, cx.state, loc);
  } catch (const Undef&) {
    reportError(cx.state, err::illFormedConstant(), "constant declaration", loc);
  }
}

ChannelProfile resolveProfile(const ChannelProfile& profile, ExpContext& cx, Location loc) {
  // A single name may stand for a channel or for a type, and this is the only place where a
  // channel name is accepted. A channel declared with int and bool yields both types, a type name
  // yields a profile of one. In a longer profile each part has to be a type.
  if (profile.size() == 1)
    if (const auto* n = profile[0]->as<NamedTy>()) {
      const Binding* b = lookupLocalFirst(cx, envKey(ns::type, n->name));
      if (const auto* c = b ? std::get_if<ChannelBinding>(b) : nullptr) return c->profile;
      if (const auto* t = b ? std::get_if<TypeBinding>(b) : nullptr) return {t->type};
      reportError(cx.state, err::unbound("channel identifier", n->name), "declaration", loc);
    }
  ChannelProfile checked;
  checked.reserve(profile.size());
  for (const TypeExp* t : profile) checked.push_back(checkType(t, cx, cx.global(), loc));
  return checked;
}

PortDecl declarePorts(const PortDecl& item, ExpContext& cx, Location loc) {
  PortDecl checked{PortChannel{resolveProfile(item.channel.profile, cx, loc), item.channel.modes},
                   item.names};
  // All names of the item share one channel node in the arena, which outlives the local scope.
  const PortBinding binding{cx.state.arena->make<PortChannel>(PortChannel{checked.channel})};
  // One growth for the whole item, however many names it has.
  cx.local->reserve(cx.local->size() + item.names.size());
  for (const Ident& p : item.names) {
    // The abandon is caught for each name, so that after a repeated port the remaining ones are
    // still bound. Otherwise they would be missing when declareProcess looks them up.
    try {
      // A name already bound keeps its first binding.
      const bool fresh = cx.local->try_emplace(envKey(ns::port, p.name), binding).second;
      if (!fresh) reportError(cx.state, err::declaredTwice("port", p.name), "declaration", loc);
    } catch (const TypeAbandon&) {
    }
  }
  return checked;
}

void declareVars(const TypeExp* type, const ParamName& name, const std::vector<ParamAttr>& rights,
                 std::uint32_t attribute, ExpContext& cx, Location loc) {
  const std::string& n = identOf(name).name;
  const bool byRef = std::holds_alternative<ByRefName>(name);
  // Access attributes make sense only for a parameter passed by reference. Such a parameter
  // without attributes gets both read and write; for one passed by value, sharing stays empty,
  // which is how the binding tells the two apart.
  if (!byRef && !rights.empty())
    reportError(cx.state, err::attrNotByReference(n), "parameters list", loc);
  std::optional<std::vector<ParamAttr>> sharing;
  if (byRef)
    sharing = rights.empty() ? std::vector<ParamAttr>{ParamAttr::Read, ParamAttr::Write} : rights;
  // Keeps the greatest name in string order, where "b" comes after "a9". This happens before the
  // checks below, so a name they reject counts as well.
  if (cx.state.greatestVarName < n) cx.state.greatestVarName = n;
  std::string key = envKey(ns::value, n);
  // A variable may not hide a global value name, so lookups that try the local scope first cannot
  // pick a variable where a constant or constructor was meant.
  if (lookupEnv(cx.global(), key))
    reportError(cx.state, err::hides("variable", "constant or constructor", n),
                "variable declaration", loc);
  if (lookupEnv(*cx.local, key))
    reportError(cx.state, err::declaredTwice("variable", n), "parameters list", loc);
  insertEnv(*cx.local, std::move(key), VarBinding{attribute, std::move(sharing), type});
}

void declareProcess(const std::vector<PortDecl>& ports, const std::vector<ParamDecl>& params,
                    const Ident& name, ExpContext& cx, Location loc) {
  // The binding gets one entry per name, in written order, copied from the local scope. A port
  // name written twice contributes its first binding twice. The process name is entered last, so a
  // header with a missing port or parameter leaves no entry.
  ProcessBinding binding;
  for (const PortDecl& item : ports)
    for (const Ident& p : item.names) {
      const auto* b = lookupAs<PortBinding>(*cx.local, envKey(ns::port, p.name));
      if (!b) reportError(cx.state, err::unbound("port", p.name), "", loc);
      binding.ports.push_back(*b);
    }
  for (const ParamDecl& item : params)
    for (const ParamName& p : item.names) {
      const std::string& n = identOf(p).name;
      const auto* v = std::get_if<VarBinding>(&lookupVar("", n, cx, loc));
      if (!v) reportError(cx.state, err::unbound("variable", n), "", loc);
      binding.params.push_back(*v);
    }
  std::string key = envKey(ns::process, name.name);
  if (lookupEnv(cx.global(), key))
    reportError(cx.state, err::declaredTwice("process", name.name), "declaration", loc);
  insertEnv(cx.global(), std::move(key), std::move(binding));
}

// Decides from the structure alone whether a statement returns, without looking at the values of
// conditions. A sequence returns as soon as one of its parts does.
bool stmReturns(const Stm* s) {
  // Sequences nest to the right: walk them in a loop.
  while (const auto* seq = std::get_if<SeqStm>(&s->node)) {
    if (stmReturns(seq->first)) return true;
    s = seq->second;
  }
  if (std::holds_alternative<ReturnStm>(s->node)) return true;
  if (const auto* i = std::get_if<IfStm>(&s->node)) {
    // Without an else part the conditional can fall through. With one, each arm must return: "if a
    // then return 1 elsif b then x := 2 else return 3" does not count, because of the middle arm.
    if (!i->elsePart || !stmReturns(i->thenPart.statement) || !stmReturns(i->elsePart->stm))
      return false;
    for (const ElsifBranch& b : i->elsifParts)
      if (!stmReturns(b.statement)) return false;
    return true;
  }
  if (const auto* c = std::get_if<CaseStm>(&s->node)) {
    // Each branch must return; whether the patterns match every value is not asked here.
    for (const CaseEntry& b : c->branches)
      if (!stmReturns(b.branch.statement)) return false;
    return true;
  }
  if (const auto* w = std::get_if<WhileStm>(&s->node)) return stmReturns(w->body);
  if (const auto* f = std::get_if<ForeachStm>(&s->node)) return stmReturns(f->body);
  return false;  // assignments and null
}

}  // namespace velc
