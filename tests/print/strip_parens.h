/*
 * Walks declarations and edits their expressions and formulas through four work lists, one for
 * each kind of node. The decl overloads fill the lists from a declaration, then run takes nodes
 * off one by one, overwrites a parenthesis node with its content and pushes the node's children,
 * until all four lists are empty. Nodes are independent of each other, so the order in which they
 * are handled does not affect the result. Types are walked by direct recursion, since they matter
 * only for the expressions inside them.
 */
#pragma once
// Removes every parenthesis node of expressions and property formulas
// from a parsed declaration list in place, the way the checks drop them:
// what the source printer must then restore from the tree's grouping
// alone. Observables keep theirs, as the checks keep them.
#include <vector>

#include "syntax/tree/decl.h"
#include "syntax/tree/exp.h"
#include "syntax/tree/property.h"
#include "syntax/tree/stm.h"
#include "syntax/tree/transition.h"

namespace velc {

// Holds borrowed pointers into the tree, which has to stay alive during strip. The lists are empty
// again when strip returns, so one object can handle several declaration lists.
class ParenStripper {
 public:
  // The declarations themselves are only read. The edits go through the non-const node pointers
  // they hold, which is why a const list can still be changed underneath.
  void strip(const DeclList& decls) {
    for (const Decl* d : decls)
      std::visit([this](const auto& n) { decl(n); }, d->node);
    run();
  }

 private:
  // Uses heap lists instead of recursion, so a long ";" chain or a deep expression costs no stack.
  // All four lists are tested on each round because handling one kind can push another, as a
  // statement does with its expressions.
  void run() {
    while (!stms_.empty() || !exps_.empty() || !props_.empty() ||
           !probes_.empty()) {
      if (!stms_.empty()) {
        Stm* s = stms_.back();
        // Taken off before the visit, because the visit may push to the same vector and move its
        // storage.
        stms_.pop_back();
        std::visit([this](auto& n) { stm(n); }, s->node);
      } else if (!props_.empty()) {
        Property* p = props_.back();
        props_.pop_back();
        // A loop, since parentheses can be nested: ((q)) takes two rounds to become q.
        while (const auto* paren = std::get_if<ParenProperty>(&p->node)) {
          // Copied out first, because the assignment destroys the ParenProperty that paren points
          // to. Overwriting the node in place keeps the parent's pointer to it valid.
          auto inner = paren->inner->node;
          p->node = std::move(inner);
        }
        // Comes after the unwrapping, so the children pushed are those of the content.
        std::visit([this](auto& n) { prop(n); }, p->node);
      } else if (!probes_.empty()) {
        // No unwrapping here: a probe's own parentheses stay, but the nodes below it are still
        // visited.
        Probe* p = probes_.back();
        probes_.pop_back();
        std::visit([this](auto& n) { probe(n); }, p->node);
      } else {
        Exp* e = exps_.back();
        exps_.pop_back();
        // The same unwrapping as for properties; each round reads the node afresh after the
        // overwrite.
        while (const auto* paren = e->as<ParenExp>()) {
          auto inner = paren->inner->node;
          e->node = std::move(inner);
        }
        std::visit([this](auto& n) { exp(n); }, e->node);
      }
    }
  }

  // Null is dropped here and in the overloads below. Callers can pass optional parts unchecked,
  // and run can dereference whatever it pops.
  void push(Exp* e) {
    if (e) exps_.push_back(e);
  }
  void push(const ExpList& es) {
    for (Exp* e : es) push(e);
  }
  void push(Stm* s) {
    if (s) stms_.push_back(s);
  }
  void push(Property* p) {
    if (p) props_.push_back(p);
  }
  void push(Probe* p) {
    if (p) probes_.push_back(p);
  }
  // Expressions occur in types as queue sizes, array sizes and interval bounds. The other branches
  // only descend to component types, and a null type or a type of another kind ends the walk.
  void type(const TypeExp* t) {
    if (!t) return;
    if (const auto* q = t->as<QueueTy>()) {
      push(q->size);
      type(q->element);
    } else if (const auto* a = t->as<ArrayTy>()) {
      push(a->size);
      type(a->element);
    } else if (const auto* i = t->as<IntervalTy>()) {
      push(i->low);
      push(i->high);
    } else if (const auto* r = t->as<RecordTy>()) {
      for (const NameGroup& g : r->fields) type(g.type);
    } else if (const auto* u = t->as<UnionTy>()) {
      for (const NameGroup& g : u->constructors) type(g.type);
    }
  }
  void ports(const std::vector<PortDecl>& ps) {
    for (const PortDecl& p : ps)
      for (const TypeExp* t : p.channel.profile) type(t);
  }
  // Shared by processes, components and functions. A function passes empty port and parameter
  // lists and no init, and walks its own parameters itself because they have a different type.
  void header(const std::vector<PortDecl>& ps,
              const std::vector<ParamDecl>& params,
              const std::vector<VarDecl>& vars, PosStm* init) {
    ports(ps);
    for (const ParamDecl& p : params) type(p.type);
    for (const VarDecl& v : vars) {
      type(v.type);
      push(v.init);
    }
    if (init) push(init->stm);
  }
  // Keeps a list of its own for nested compositions. Instances contribute their value arguments;
  // whatever is not an instance is taken to be a ParComp, and std::get would throw for a third
  // kind.
  void composition(Composition* c) {
    std::vector<Composition*> todo{c};
    while (!todo.empty()) {
      Composition* cur = todo.back();
      todo.pop_back();
      if (!cur) continue;
      if (auto* i = std::get_if<InstanceComp>(&cur->node))
        push(i->valueArgs);
      else
        for (ParBranch& b : std::get<ParComp>(cur->node).branches)
          todo.push_back(b.composition);
    }
  }

  // The visit in strip needs an overload for each declaration kind, so a new kind does not compile
  // until it gets one. That is also why the empty ones for assertions and main lines exist.
  void decl(const TypeDecl& d) { type(d.type); }
  void decl(const ChannelDecl& d) {
    for (const TypeExp* t : d.profile) type(t);
  }
  void decl(const ConstDecl& d) {
    type(d.type);
    push(d.value);
  }
  void decl(const ExternDecl& d) {
    for (const TypeExp* t : d.paramTypes) type(t);
    type(d.resultType);
  }
  void decl(const FunctionDecl& d) {
    for (const FunParam& p : d.params) type(p.type);
    type(d.resultType);
    header({}, {}, d.vars, nullptr);
    push(d.body);
  }
  void decl(const ProcessDecl& d) {
    header(d.ports, d.params, d.vars, d.init);
    for (Transition* t : d.transitions) push(t->body);
  }
  void decl(const ComponentDecl& d) {
    header(d.ports, d.params, d.vars, d.init);
    for (const LocalPortDecl& l : d.localPorts) {
      // The temporary list holds a copy of the port, but its type pointers lead to the same nodes,
      // so the edits reach the tree.
      ports({l.port});
      push(l.observable);
    }
    composition(d.body);
  }
  void decl(const PropertyDecl& d) { push(d.formula); }
  void decl(const AssertDecl&) {}
  void decl(const MainDecl&) {}

  void stm(ReturnStm& s) { push(s.value); }
  void stm(OnStm& s) { push(s.condition); }
  void stm(ForeachStm& s) { push(s.body); }
  void stm(WhileStm& s) {
    push(s.condition);
    push(s.body);
  }
  void stm(CaseStm& s) {
    push(s.scrutinee);
    for (CaseEntry& e : s.branches) {
      push(e.branch.pattern);
      push(e.branch.statement);
    }
  }
  void stm(SendStm& s) { push(s.arguments); }
  void stm(ReceiveStm& s) {
    push(s.patterns);
    push(s.where);
  }
  void stm(AnyAssignStm& s) {
    push(s.targets);
    push(s.where);
  }
  void stm(AssignStm& s) {
    push(s.targets);
    push(s.values);
  }
  void stm(SeqStm& s) {
    push(s.first);
    push(s.second);
  }
  void stm(SelectStm& s) {
    for (auto& g : s.groups)
      for (SelectBranch& b : g) push(b.statement);
  }
  void stm(IfStm& s) {
    push(s.condition);
    push(s.thenPart.statement);
    for (ElsifBranch& e : s.elsifParts) {
      push(e.condition);
      push(e.statement);
    }
    if (s.elsePart) push(s.elsePart->stm);
  }
  // The overloads above are preferred for their own types, so this takes the remaining ones. A new
  // statement kind that holds expressions compiles without an overload, but its parentheses would
  // then stay.
  template <class T>
  void stm(T&) {}  // no expressions inside

  // Selects children at compile time by the member names a node type has; a type with none of them
  // is a leaf. Where members come in pairs only the first is tested, so a type with "array" must
  // also have "index". Renaming a member in the tree silently ends the walk at that point.
  template <class T>
  void exp(T& n) {
    if constexpr (requires { n.callee; }) {
      push(n.callee);
      push(n.args);
    }
    if constexpr (requires { n.record; }) push(n.record);
    if constexpr (requires { n.array; }) {
      push(n.array);
      push(n.index);
    }
    if constexpr (requires { n.arg; }) push(n.arg);
    if constexpr (requires { n.elements; }) push(n.elements);
    if constexpr (requires { n.fields; })
      for (FieldValue& f : n.fields) push(f.value);
    if constexpr (requires { n.operand; }) push(n.operand);
    if constexpr (requires { n.first; }) {
      push(n.first);
      push(n.second);
    }
    if constexpr (requires { n.left; }) {
      push(n.left);
      push(n.right);
    }
    if constexpr (requires { n.cond; }) {
      push(n.cond);
      push(n.ifTrue);
      push(n.ifFalse);
    }
  }

  // The tests are independent of each other, so a node gives up every listed member it has. The
  // overloads of push pick the list by pointer type, which takes a probe inside a formula to the
  // probe list.
  template <class T>
  void prop(T& n) {
    if constexpr (requires { n.left; }) {
      push(n.left);
      push(n.right);
    }
    if constexpr (requires { n.operand; }) push(n.operand);
    if constexpr (requires { n.inner; }) push(n.inner);
    if constexpr (requires { n.formula; }) push(n.formula);
    if constexpr (requires { n.probe; }) push(n.probe);
    if constexpr (requires { n.p; }) push(n.p);
    if constexpr (requires { n.q; }) push(n.q);
    if constexpr (requires { n.r; }) push(n.r);
    if constexpr (requires { n.s; }) push(n.s);
  }

  template <class T>
  void probe(T& n) {
    if constexpr (requires { n.left; }) {
      push(n.left);
      push(n.right);
    }
    if constexpr (requires { n.operand; }) push(n.operand);
    // Followed so that the walk gets past the parentheses that probes keep.
    if constexpr (requires { n.inner; }) push(n.inner);
    if constexpr (requires { n.target; }) push(n.target);
    if constexpr (requires { n.condition; }) push(n.condition);
  }

  // Nodes still to be handled, never null.
  std::vector<Exp*> exps_;
  std::vector<Stm*> stms_;
  std::vector<Property*> props_;
  std::vector<Probe*> probes_;
};

}  // namespace velc
