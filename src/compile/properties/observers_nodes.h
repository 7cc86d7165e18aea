#pragma once
// The syntax-tree nodes of the observer declarations. They never pass
// through the checks, so each node is born with the annotations the checks
// would have written: identifiers are boolean variables, "not" and "&"
// arguments have the type bool, and every synchronisation refers to the
// channel of a port declared "sync". Nothing built here has a place in
// the source: every position is (-1, -1).
#include <initializer_list>
#include <string>
#include <vector>

#include "base/arena.h"
#include "syntax/tree/decl.h"
#include "syntax/tree/property.h"
#include "syntax/tree/stm.h"
#include "syntax/tree/transition.h"

namespace velc {

class ObserverNodes {
 public:
  explicit ObserverNodes(Arena& arena) : arena_(arena) {}

  static constexpr Location kNowhere{-1, -1};
  static Ident ident(std::string name) { return Ident{std::move(name), kNowhere}; }

  // Statements.
  Stm* sync(const std::string& port);
  Stm* waitExactly(double at);  // wait [at, at]
  Stm* waitBeyond(double d);    // wait ]d, ...[
  Stm* to(const std::string& state);
  Stm* assign(const std::string& flag, bool value);
  Stm* on(Exp* condition);
  // The statements joined by ";", nested to the right.
  Stm* seq(std::initializer_list<Stm*> statements);
  // One inner list per group; the groups are joined by "unless", the
  // alternatives of a group by "[]".
  Stm* select(std::initializer_list<std::initializer_list<Stm*>> groups);
  Transition* from(const std::string& state, Stm* body);

  // Expressions.
  Exp* flag(const std::string& name);     // a bool variable
  Exp* notFlag(const std::string& name);  // "not" over it
  Exp* ref(const std::string& name);      // "&" name of a bool variable

  // Declaration items.
  static PortDecl syncPorts(std::initializer_list<const char*> names);
  static std::vector<Ident> idents(std::initializer_list<const char*> names);
  static ParamDecl refParam(const std::string& name);  // &name : bool
  static VarDecl falseVar(const std::string& name);    // name : bool := false
  // A local port "sync" in [0, 0] with the probe as its "is" clause.
  static LocalPortDecl probePort(const std::string& name, Probe* probe);
  // A local port "sync" in [d, d] without probe.
  LocalPortDecl timerPort(const std::string& name, double d);
  // "par" with one branch per instance, no synchronisation sets.
  Composition* par(std::vector<Composition*> instances);
  Composition* instance(const std::string& process, std::initializer_list<const char*> ports,
                        std::initializer_list<const char*> refs = {});

  // Declarations.
  const Decl* process(const std::string& name, std::vector<PortDecl> ports,
                      std::vector<ParamDecl> params, std::vector<Ident> states,
                      std::vector<Transition*> transitions);
  const Decl* component(const std::string& name, std::vector<VarDecl> vars,
                        std::vector<LocalPortDecl> ports, std::vector<PriorityDecl> priorities,
                        Composition* body);
  const Decl* main(const std::string& component, const std::vector<std::string>& roots);
  const Decl* property(const std::string& name, Property* formula);

  // Properties and probes of the verdicts.
  Property* ltl(Property* formula);
  Property* globally(Property* operand);
  Property* eventually(Property* operand);
  Property* negation(Property* operand);
  Property* implies(Property* left, Property* right);
  Property* conjunction(Property* left, Property* right);
  Property* atom(Probe* probe);
  Property* reference(const std::string& name);
  // The state of instance 1 of the component, or a variable there.
  Probe* stateProbe(const std::string& component, const std::string& state);
  Probe* valueProbe(const std::string& component, const std::string& variable);
  // A port of the component itself.
  Probe* eventProbe(const std::string& component, const std::string& port);
  Probe* notProbe(Probe* operand);
  Probe* orProbe(Probe* left, Probe* right);

 private:
  template <class T>
  Stm* stm(T node) {
    return arena_.make<Stm>(Stm{std::move(node)});
  }
  template <class T>
  Property* prop(T node) {
    return arena_.make<Property>(Property{std::move(node)});
  }
  template <class T>
  Probe* probe(T node) {
    return arena_.make<Probe>(Probe{std::move(node)});
  }
  template <class T>
  const Decl* decl(T node) {
    return arena_.make<Decl>(Decl{std::move(node)});
  }
  Stm* wait(TimeBound left, TimeBound right);

  Arena& arena_;
};

// The channel of every observer port: "sync", modes in and out.
const PortChannel* observerChannel();

}  // namespace velc
