/*
 * Checks probes and rewrites them from their parsed word forms into resolved nodes. A path is
 * first turned into the declaration it designates, by starting at a main component and following
 * instance numbers down the bodies; the target name or condition is then checked against that
 * declaration. Names and value scopes are cached per declaration in the CheckState, so later
 * probes on the same process or component reuse them. A failure leaves through reportError, and
 * checkObservable is the entry point that absorbs the resulting TypeAbandon.
 */
#include "check/check_probe.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/internal_failure.h"
#include "check/binary_chain.h"
#include "check/declaration_routines.h"
#include "check/exp_typing.h"

namespace velc {

namespace {

constexpr std::string_view kProbe = "probe";

[[noreturn]] void fail(CheckState& state, const CheckError& error, Location location) {
  reportError(state, error, kProbe, location);
}

Exp* withoutParens(Exp* e) {
  while (const auto* p = e->as<ParenExp>()) e = p->inner;
  return e;
}

// The declaration that a resolved probe's path designates.
const Decl* designated(const AccessPath& path, CheckState& state, Location location) {
  // The root is looked up before probeComponent tests it, so a name with no declaration is
  // reported first. The numbers are validated before probePath walks them.
  const Decl* root = probeRoot(path.root, state, location);
  std::vector<std::int32_t> numbers = probeComponent(path, state, location);
  return probePath(numbers, root, state, location);
}

const ProcessDecl& inProcess(const Decl* d, CheckState& state, Location location) {
  const auto* p = d->as<ProcessDecl>();
  if (!p) fail(state, err::probeOutsideProcess(), location);
  return *p;
}

// Many probes may name one process or component: its names are gathered
// once rather than searched for each probe.
ProbeTargets& targetsOf(const Decl* d, CheckState& state) {
  // The set is filled only when the entry is new. It holds states for a process and local ports
  // for a component, so callers must test the kind of declaration before trusting a match.
  auto [it, fresh] = state.probeTargets.try_emplace(d);
  if (fresh) {
    std::set<std::string, std::less<>>& names = it->second.names;
    if (const auto* p = d->as<ProcessDecl>()) {
      for (const Ident& s : p->states) names.insert(s.name);
    } else if (const auto* c = d->as<ComponentDecl>()) {
      for (const LocalPortDecl& item : c->localPorts)
        for (const Ident& n : item.port.names) names.insert(n.name);
    }
  }
  return it->second;
}

void checkStateTarget(const AccessPath& path, const std::string& name, CheckState& state,
                      Location location) {
  const Decl* d = designated(path, state, location);
  // Called for its failure alone: without it, a component's port name would pass as a state.
  inProcess(d, state, location);
  if (!targetsOf(d, state).names.contains(name)) fail(state, err::unknownStateTarget(), location);
}

// The condition is typed in a scope holding only the process's parameters
// and variables, declared as the process check declares them. The
// declarations look at the global table, so the scope is declared again
// once a binding other than a property has entered it.
void checkValueTarget(const AccessPath& path, Exp* condition, CheckState& state,
                      Location location) {
  const Decl* d = designated(path, state, location);
  const ProcessDecl& p = inProcess(d, state, location);
  ProbeTargets& targets = targetsOf(d, state);
  // Counts the global bindings that are not properties. With 40 bindings of which 3 are properties
  // this gives 37; one more property gives 41 - 4, still 37, and the cached scope is kept.
  const std::size_t globals = state.global.size() - state.propertyBindings;
  if (!targets.valueScope || targets.valueScopeGlobals != globals) {
    // Dropped before rebuilding, so that if a declaration below throws, no outdated scope remains
    // and the next probe starts afresh.
    targets.valueScope.reset();
    Env local;
    ExpContext declare{state, &local};
    for (const ParamDecl& item : p.params)
      for (const ParamName& n : item.names)
        declareVars(item.type, n, item.attrs, 0, declare, location);
    for (const VarDecl& item : p.vars)
      for (const Ident& n : item.names)
        declareVars(item.type, ByValueName{n}, {}, 1, declare, location);
    // Stored only once complete, together with the count it was built under.
    targets.valueScope = std::move(local);
    targets.valueScopeGlobals = globals;
  }
  ExpContext cx{state, &*targets.valueScope};
  checkExp(condition, cx, location, boolTy());
}

void checkEventTarget(const AccessPath& path, const std::string& port, CheckState& state,
                      Location location) {
  const Decl* d = designated(path, state, location);
  // Must precede the name lookup, since for a process the same set holds state names.
  if (!d->is<ComponentDecl>()) fail(state, err::eventProbeOutsideComponent(), location);
  if (!targetsOf(d, state).names.contains(port)) fail(state, err::unknownEventTarget(), location);
}

void checkTagTarget(const AccessPath& path, const std::string& tag, CheckState& state,
                    Location location) {
  const ProcessDecl& p = inProcess(designated(path, state, location), state, location);
  // Tags are found by the process's name, not through the cached targets; a process without a tag
  // scope gives the same error as an unknown tag.
  const TagScope* scope = state.latestTagScope(p.name.name);
  if (!scope || !scope->tags.contains(tag)) fail(state, err::unknownTag(tag), location);
}

class ProbeChecker {
 public:
  ProbeChecker(CheckState& state, Location location) : s_(state), at_(location) {}

  Probe* check(Probe* p) {
    // Overload resolution on the node's type picks the rule. The original pointer goes along so
    // that resolved probes can be returned as they are and connectives can be handled as whole
    // nodes.
    return std::visit([&](auto& node) { return checked(p, node); }, p->node);
  }

 private:
  template <class T>
  Probe* make(T node) {
    return s_.store->make(Probe{std::move(node)});
  }

  Probe* checked(Probe*, ParenProbe& n) { return make(ParenProbe{check(n.inner)}); }
  Probe* checked(Probe*, NotProbe& n) { return make(NotProbe{check(n.operand)}); }

  template <class T>
  static constexpr bool kBinary = std::is_same_v<T, ImpliesProbe> ||
                                   std::is_same_v<T, OrProbe> ||
                                   std::is_same_v<T, AndProbe>;

  // The operands of a binary connective; nulls for any other form.
  static std::pair<Probe*, Probe*> operands(Probe* f) {
    return std::visit(
        [](auto& n) -> std::pair<Probe*, Probe*> {
          if constexpr (kBinary<std::decay_t<decltype(n)>>) return {n.left, n.right};
          else return {nullptr, nullptr};
        },
        f->node);
  }

  Probe* rebuilt(Probe* f, Probe* left, Probe* right) {
    return std::visit(
        [&](auto& n) -> Probe* {
          using T = std::decay_t<decltype(n)>;
          // Makes a new node of the same connective around the checked operands. The other branch
          // exists because the visitor must accept every form of probe.
          if constexpr (kBinary<T>) return make(T{left, right});
          else return f;
        },
        f->node);
  }

  Probe* binaryChain(Probe* f) {
    // Hands over how to split a node, how to check an operand and how to rebuild the node, so the
    // three connectives share one routine.
    return checkBinaryChain(
        f, operands, [this](Probe* n) { return check(n); },
        [this](Probe* n, Probe* l, Probe* r) { return rebuilt(n, l, r); });
  }
  Probe* checked(Probe* p, ImpliesProbe&) { return binaryChain(p); }
  Probe* checked(Probe* p, OrProbe&) { return binaryChain(p); }
  Probe* checked(Probe* p, AndProbe&) { return binaryChain(p); }

  Probe* checked(Probe*, JuxtProbe& n) {
    // The operand is checked before the node is made, so a nested fault surfaces first.
    if (n.word == "enter") return make(EnterProbe{check(n.operand)});
    if (n.word == "leave") return make(LeaveProbe{check(n.operand)});
    fail(s_, err::illFormedProbe(n.word), at_);
  }

  Probe* checked(Probe*, ThatProbe& n) {
    // Parentheses are removed so that a parenthesised name still counts as an identifier below.
    Exp* target = withoutParens(n.target);
    // Handled first because a value target may be any boolean expression, whereas the other words
    // need a plain identifier.
    if (n.word == "value") {
      checkValueTarget(n.path, target, s_, at_);
      return make(ValueProbe{n.path, target});
    }
    const auto* id = target->as<IdentExp>();
    bool known = n.word == "tag" || n.word == "event" || n.word == "state";
    // An unknown word and a target that is not an identifier give the same error. Past this point
    // only tag, event and state remain, which is why the last case needs no test.
    if (!known || !id) fail(s_, err::illFormedProbe(n.word), at_);
    if (n.word == "tag") {
      checkTagTarget(n.path, id->name, s_, at_);
      return make(TagProbe{n.path, id->name});
    }
    if (n.word == "event") {
      checkEventTarget(n.path, id->name, s_, at_);
      return make(EventProbe{n.path, id->name});
    }
    checkStateTarget(n.path, id->name, s_, at_);
    return make(StateProbe{n.path, id->name});
  }

  // A resolved probe is checked again as if it had just been resolved.
  Probe* checked(Probe* p, StateProbe& n) {
    checkStateTarget(n.path, n.state, s_, at_);
    return p;
  }
  Probe* checked(Probe* p, ValueProbe& n) {
    checkValueTarget(n.path, n.condition, s_, at_);
    return p;
  }
  Probe* checked(Probe* p, EventProbe& n) {
    checkEventTarget(n.path, n.port, s_, at_);
    return p;
  }
  Probe* checked(Probe* p, TagProbe& n) {
    checkTagTarget(n.path, n.tag, s_, at_);
    return p;
  }

  // Only the checks make these, so they never come back here.
  Probe* checked(Probe*, EnterProbe&) { reportUnexpectedCase("checkProbe.check", s_.phase); }
  Probe* checked(Probe*, LeaveProbe&) { reportUnexpectedCase("checkProbe.check", s_.phase); }

  CheckState& s_;
  Location at_;
};

}  // namespace

Probe* checkProbe(Probe* probe, CheckState& state, Location location) {
  return ProbeChecker(state, location).check(probe);
}

Probe* checkObservable(Probe* probe, CheckState& state, Location location) {
  try {
    return checkProbe(probe, state, location);
  } catch (const TypeAbandon&) {
    // The caller gets its own probe back, unresolved, and can go on; exceptions other than
    // TypeAbandon pass through.
    return probe;
  }
}

const Decl* probeRoot(const std::string& name, CheckState& state, Location location) {
  // Also used for each instance met in probePath, so the result may be a process or a component.
  if (const Decl* d = state.latestProcess(name)) return d;
  fail(state, err::unknownProbeRoot(), location);
}

std::vector<std::int32_t> probeComponent(const AccessPath& path, CheckState& state,
                                         Location location) {
  if (!state.isMain(path.root)) fail(state, err::unknownProbeRoot(), location);
  const auto* root = lookupAs<ProcessBinding>(state.global, envKey(ns::process, path.root));
  if (!root) reportError(state, err::unbound("component", path.root), "composition", location);
  // A root with ports or parameters is refused, as the probe has nothing to supply for them.
  if (!root->ports.empty() || !root->params.empty())
    fail(state, err::probeRootNotClosed(), location);
  // Instance numbers start at 1, so a path such as 2, 0 is rejected before any walking.
  for (std::int32_t n : path.instances)
    if (n < 1) fail(state, err::illegalProbePath(), location);
  return path.instances;
}

const Decl* probePath(const std::vector<std::int32_t>& numbers, const Decl* decl,
                      CheckState& state, Location location) {
  std::size_t next = 0;
  for (;;) {
    // Stops at a declaration as soon as the numbers are used up. If main composes P and C in
    // parallel and C composes A and B, then 2 designates C and 2, 1 designates A; an empty path
    // designates the root.
    if (next == numbers.size()) return decl;
    const auto* component = decl->as<ComponentDecl>();
    if (!component) fail(state, err::noSubcomponent(), location);
    // Walk down the body: a parallel composition takes one number, an
    // instance none.
    const Composition* c = component->body;
    for (;;) {
      if (const auto* inst = c->as<InstanceComp>()) {
        // Replaces the current declaration by the instance's own and returns to the outer loop,
        // which decides whether numbers remain.
        decl = probeRoot(inst->name.name, state, location);
        break;
      }
      const ParComp& par = *c->as<ParComp>();
      // Running out here means the path ends at a nested parallel composition, which has no
      // declaration to return.
      if (next == numbers.size()) fail(state, err::noSubcomponent(), location);
      auto n = static_cast<std::size_t>(numbers[next++]);
      // A negative number becomes a huge unsigned value in the cast and fails the upper test; zero
      // fails the lower one, which also protects n - 1 below.
      if (n < 1 || n > par.branches.size()) fail(state, err::noSubcomponent(), location);
      c = par.branches[n - 1].composition;
    }
  }
}

}  // namespace velc
