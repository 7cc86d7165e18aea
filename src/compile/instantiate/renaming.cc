/*
 * Renames what belongs to an instance inside normalised expressions, statements and compositions.
 * A renaming maps old names to new ones, and a name it does not hold stays as it is. Two statement
 * walks use it: one maps variables, with states and bound ports on request, and the other maps
 * ports while substituting expressions. Both pass sequences to mapSeqTree, rewrite the leaves
 * themselves and come back to their own entry for compound statements. Unchanged nodes may be
 * handed back instead of copied, so a result can share nodes with its input, and the input's nodes
 * must outlive it.
 */
#include "compile/instantiate/renaming.h"

#include "base/internal_failure.h"
#include "compile/convert/flat_names.h"
#include "compile/convert/norm_alloc.h"
#include "compile/convert/seq_walk.h"
#include "compile/instantiate/exp_rebuild.h"
#include "compile/instantiate/substitution.h"

namespace velc {

// The pairs are taken in search order: for two pairs with the same old name the first one wins,
// since pushBack never overrides an earlier entry.
RenamingList::RenamingList(const std::vector<norm::RenamePair>& pairs) {
  for (const norm::RenamePair& p : pairs) pushBack(p.newName, p.oldName);
}

// The new pair hides older ones of the same old name. After pushFront("a", "x") and pushFront("b",
// "x"), find("x") gives "b", both by scan and by index.
void RenamingList::pushFront(std::string newName, std::string oldName) {
  // The index is updated before the push, because the push moves both strings away.
  // insert_or_assign lets the new pair win, as the backward scan of front_ does.
  if (!winners_.empty()) winners_.insert_or_assign(oldName, newName);
  front_.push_back(norm::RenamePair{std::move(newName), std::move(oldName)});
  indexIfLong();
}

// The new pair counts only if no pair has its old name yet, so try_emplace leaves an existing
// winner in place. As in pushFront, the index must be updated before the strings are moved.
void RenamingList::pushBack(std::string newName, std::string oldName) {
  if (!winners_.empty()) winners_.try_emplace(oldName, newName);
  back_.push_back(norm::RenamePair{std::move(newName), std::move(oldName)});
  indexIfLong();
}

// Both counts are additions to what the list already holds, not totals.
void RenamingList::reserve(std::size_t front, std::size_t back) {
  front_.reserve(front_.size() + front);
  back_.reserve(back_.size() + back);
}

// The index must go too: find trusts a non-empty winners_ alone and would still answer with the
// dropped pairs.
void RenamingList::clear() {
  front_.clear();
  back_.clear();
  winners_.clear();
}

// Builds the index once, when the two parts together reach kIndexedFrom pairs; from then on the
// pushes keep it current. Pairs go in by search order, newest front pair first and back pairs
// last, and try_emplace keeps the first of each old name, so the index answers just as the scan
// did.
void RenamingList::indexIfLong() {
  if (!winners_.empty() || front_.size() + back_.size() < kIndexedFrom) return;
  for (auto it = front_.rbegin(); it != front_.rend(); ++it) winners_.try_emplace(it->oldName, it->newName);
  for (const norm::RenamePair& p : back_) winners_.try_emplace(p.oldName, p.newName);
}

// The result points into the list's own storage, so a later push or clear may invalidate it. Null
// means the name is not renamed.
const std::string* RenamingList::find(std::string_view name) const {
  // A filled index holds every old name, so a miss here is final and needs no scan.
  if (!winners_.empty()) {
    auto it = winners_.find(name);
    return it == winners_.end() ? nullptr : &it->second;
  }
  for (auto it = front_.rbegin(); it != front_.rend(); ++it)
    if (it->oldName == name) return &it->newName;
  for (const norm::RenamePair& p : back_)
    if (p.oldName == name) return &p.newName;
  return nullptr;
}

// Gives the pairs in search order, hidden ones included. A list constructed from the result finds
// the same names.
std::vector<norm::RenamePair> RenamingList::pairs() const {
  std::vector<norm::RenamePair> out(front_.rbegin(), front_.rend());
  out.insert(out.end(), back_.begin(), back_.end());
  return out;
}

std::string lookupRenaming(const RenamingList& list, std::string_view name) {
  const std::string* found = list.find(name);
  return found ? *found : std::string(name);
}

namespace {

// The variable walk of aliasvExp and aliasvExpf: `rename` gives the new
// name. A variable whose name stays is handed back as it is.
template <class Rename>
class VariableRenamer {
 public:
  VariableRenamer(Rename rename, const char* letExpFailure, Arena& arena, const PhaseContext& phase,
                  RenamedLeaves* leaves = nullptr)
      : rename_(std::move(rename)), letExpFailure_(letExpFailure), arena_(arena), phase_(phase), leaves_(leaves) {}

  // LetExp has to be caught before rebuildParts, which would keep its statement unchanged and so
  // leave old names inside it.
  NormExpRef exp(NormExpRef e) {
    if (const auto* v = e->as<norm::Var>()) return variable<norm::Var>(e, v->name, v->type);
    if (const auto* r = e->as<norm::Ref>()) return variable<norm::Ref>(e, r->name, r->type);
    if (e->is<norm::LetExp>()) reportUnexpectedFailure(letExpFailure_, phase_);
    return rebuildParts(e, arena_, [this](NormExpRef x) { return exp(x); });
  }

 private:
  // Var and Ref share this code but are remembered apart through isRef, since a node of one kind
  // cannot stand for the other.
  template <class Node>
  NormExpRef variable(NormExpRef e, const std::string& name, NormTypeRef type) {
    constexpr bool isRef = std::is_same_v<Node, norm::Ref>;
    // A remembered node is returned without calling rename_, so all walks that share `leaves_`
    // must rename alike.
    if (leaves_)
      if (NormExpRef known = leaves_->findVariable(name, type, isRef)) return known;
    // `auto&&` fits both kinds of rename: it binds to the string a reference-returning one gives,
    // and keeps alive the temporary that aliasvExpf's returns by value.
    auto&& renamed = rename_(name);
    // Returning the same node lets rebuildParts see that nothing changed and keep the parents as
    // well. Such names are not remembered, as no node was made for them.
    if (renamed == name) return e;
    NormExpRef made = makeExp(arena_, Node{std::string(renamed), type});
    if (leaves_) leaves_->addVariable(name, type, isRef, made);
    return made;
  }

  Rename rename_;
  const char* letExpFailure_;
  Arena& arena_;
  const PhaseContext& phase_;
  RenamedLeaves* leaves_;
};

NormExpList mapList(const NormExpList& xs, auto&& f) {
  NormExpList out;
  out.reserve(xs.size());
  for (NormExpRef x : xs) out.push_back(f(x));
  return out;
}

// The statement walk shared by aliasStm, renameStm and renameBoundStm. With
// a binding, the renaming of the ports and of the by-reference parameters
// that renamePortsStm would do next is done in the same walk: a variable
// takes its alias, then the shared variable bound to that name.
class StmRenamer {
 public:
  // A null `statePrefix` leaves jumps alone, and a null `binding` leaves ports and shared
  // variables alone. exps_ keeps a pointer to this object, so a StmRenamer must not be copied or
  // moved.
  StmRenamer(const VariableAliases& aliases, const std::string* statePrefix, const InstanceBinding* binding,
             Arena& arena, const PhaseContext& phase, const FlatStates* states = nullptr,
             RenamedLeaves* leaves = nullptr)
      : aliases_(aliases),
        statePrefix_(statePrefix),
        binding_(binding),
        states_(states),
        arena_(arena),
        leaves_(leaves),
        exps_(Rename{this}, "LetExp in aliasvExp", arena, phase, leaves) {}

  NormStmRef stm(NormStmRef s) {
    return mapSeqTree(
        s, [this](NormStmRef leaf) { return one(leaf); },
        [this](const norm::Seq&, NormStmRef a, NormStmRef b) {
          // A Null part does nothing: the conversion leaves one around each
          // statement of an action, and every instance would copy them.
          if (a->is<norm::Null>()) return b;
          // With the test above, Seq(Null, Seq(Assign, Null)) shrinks to the renamed Assign alone.
          // If both parts are Null, the first test returns the second one, so there is still a
          // statement to return.
          if (b->is<norm::Null>()) return a;
          return makeStm(arena_, norm::Seq{a, b});
        });
  }

 private:
  struct Rename {
    const StmRenamer* self;
    const std::string& operator()(const std::string& n) const { return self->variable(n); }
  };

  // The binding is searched with the name after aliasing. If x has the alias I_vx, it is I_vx that
  // is looked up among the shared variables; a by-reference parameter has no alias and is looked
  // up under its own name. The reference returned belongs to one of the two renamings or to the
  // node.
  const std::string& variable(const std::string& n) const {
    const std::string* alias = aliases_.find(n);
    const std::string& renamed = alias ? *alias : n;
    if (binding_) {
      if (const std::string* shared = binding_->shared->find(renamed)) return *shared;
    }
    return renamed;
  }

  // Needs statePrefix_, which `one` checks before it calls jump.
  std::string state(const std::string& t) const {
    return states_ ? flatStateOf(*states_, *statePrefix_, t) : flatState(*statePrefix_, t);
  }

  const std::string& port(const std::string& p) const {
    const std::string* bound = binding_ ? binding_->ports->find(p) : nullptr;
    return bound ? *bound : p;
  }

  NormExpRef exp(NormExpRef e) { return exps_.exp(e); }

  // Jumps with equal target lists, in the same order, share one renamed node when `leaves_` is
  // given.
  NormStmRef jump(const std::vector<std::string>& declared) {
    if (leaves_)
      if (NormStmRef known = leaves_->findJump(declared)) return known;
    std::vector<std::string> targets;
    targets.reserve(declared.size());
    for (const std::string& t : declared) targets.push_back(state(t));
    NormStmRef made = makeStm(arena_, norm::To{std::move(targets)});
    if (leaves_) leaves_->addJump(declared, made);
    return made;
  }

  NormStmRef one(NormStmRef s) {
    if (const auto* n = s->as<norm::Return>()) return makeStm(arena_, norm::Return{exp(n->value)});
    if (const auto* n = s->as<norm::On>()) return makeStm(arena_, norm::On{exp(n->condition)});
    if (const auto* n = s->as<norm::Send>())
      return makeStm(arena_,
                     norm::Send{port(n->port), n->profile, mapList(n->values, [this](NormExpRef x) { return exp(x); })});
    if (const auto* n = s->as<norm::Receive>())
      return makeStm(arena_, norm::Receive{port(n->port), n->profile,
                                           mapList(n->targets, [this](NormExpRef x) { return exp(x); })});
    if (const auto* n = s->as<norm::Assign>()) {
      NormExpRef value = exp(n->value);
      return makeStm(arena_, norm::Assign{value, exp(n->target)});
    }
    // rebuildCompound gives null for a statement it does not handle, and the tests below then take
    // over. Nested statements go back through stm, so Null parts are dropped inside branches and
    // loop bodies too.
    if (NormStmRef r = rebuildCompound(
            s, [this](auto node) { return makeStm(arena_, std::move(node)); },
            [this](NormExpRef x) { return exp(x); }, [this](NormStmRef x) { return stm(x); }))
      return r;
    // Without a prefix a jump falls through to the end and keeps its node, which is how aliasStm
    // leaves states untouched.
    if (const auto* n = s->as<norm::To>(); n && statePrefix_) return jump(n->targets);
    if (const auto* n = s->as<norm::Sync>(); n && binding_) return makeStm(arena_, norm::Sync{port(n->port)});
    return s;
  }

  const VariableAliases& aliases_;
  const std::string* statePrefix_;
  const InstanceBinding* binding_;
  const FlatStates* states_;
  Arena& arena_;
  RenamedLeaves* leaves_;
  VariableRenamer<Rename> exps_;
};

class PortRenamer {
 public:
  PortRenamer(const RenamingList& ports, const SubstMode& mode, Arena& arena)
      : ports_(ports), mode_(mode), arena_(arena) {}

  NormStmRef stm(NormStmRef s) {
    return mapSeqTree(
        s, [this](NormStmRef leaf) { return one(leaf); },
        [this](NormStmRef node, const norm::Seq& q, NormStmRef a, NormStmRef b) {
          // Unlike StmRenamer, this walk keeps Null parts and reuses a Seq whose two parts came
          // back as the same nodes.
          return a == q.first && b == q.second ? node : makeStm(arena_, norm::Seq{a, b});
        });
  }

 private:
  NormExpRef exp(NormExpRef e) { return substExp(e, mode_, arena_); }
  NormExpList exps(const NormExpList& xs) {
    return mapList(xs, [this](NormExpRef x) { return exp(x); });
  }

  NormStmRef one(NormStmRef s) {
    // Statements with a port get a new node even if the port keeps its name, so the sequences
    // around them are rebuilt as well.
    if (const auto* n = s->as<norm::Send>())
      return makeStm(arena_, norm::Send{lookupRenaming(ports_, n->port), n->profile, exps(n->values)});
    if (const auto* n = s->as<norm::Receive>())
      return makeStm(arena_, norm::Receive{lookupRenaming(ports_, n->port), n->profile, exps(n->targets)});
    if (const auto* n = s->as<norm::Sync>()) return makeStm(arena_, norm::Sync{lookupRenaming(ports_, n->port)});
    // Statements without a port keep their node when their expressions do.
    if (const auto* n = s->as<norm::On>()) {
      NormExpRef condition = exp(n->condition);
      return condition == n->condition ? s : makeStm(arena_, norm::On{condition});
    }
    if (const auto* n = s->as<norm::Return>()) {
      NormExpRef value = exp(n->value);
      return value == n->value ? s : makeStm(arena_, norm::Return{value});
    }
    if (const auto* n = s->as<norm::Assign>()) {
      NormExpRef value = exp(n->value);
      NormExpRef target = exp(n->target);
      return value == n->value && target == n->target ? s : makeStm(arena_, norm::Assign{value, target});
    }
    if (NormStmRef r = rebuildCompound(
            s, [this](auto node) { return makeStm(arena_, std::move(node)); },
            [this](NormExpRef x) { return exp(x); }, [this](NormStmRef x) { return stm(x); }))
      return r;
    return s;
  }

  const RenamingList& ports_;
  const SubstMode& mode_;
  Arena& arena_;
};

// Length and order are kept, and two ports mapped to one name stay two entries.
std::vector<std::string> renamePorts(const std::vector<std::string>& names, const RenamingList& ports) {
  std::vector<std::string> out;
  out.reserve(names.size());
  for (const std::string& n : names) out.push_back(lookupRenaming(ports, n));
  return out;
}

}  // namespace

NormExpRef aliasvExp(NormExpRef e, const VariableAliases& aliases, Arena& arena, const PhaseContext& phase) {
  // The explicit return type matters: without it the lambda would return a copy of the string for
  // each variable.
  auto rename = [&aliases](const std::string& n) -> const std::string& {
    const std::string* found = aliases.find(n);
    return found ? *found : n;
  };
  return VariableRenamer<decltype(rename)>(rename, "LetExp in aliasvExp", arena, phase).exp(e);
}

NormExpRef aliasvExpf(NormExpRef e, std::string_view prefix, const LocalNames& locals, Arena& arena,
                      const PhaseContext& phase) {
  // No renaming list is read here: a name outside `locals` is flattened whether or not it was
  // declared.
  auto rename = [prefix, &locals](const std::string& n) {
    return locals.contains(n) ? n : flatVariable(prefix, n);
  };
  return VariableRenamer<decltype(rename)>(rename, "LetExp in aliasvExpf", arena, phase).exp(e);
}

NormStmRef aliasStm(NormStmRef s, const RenamingList& aliases, Arena& arena, const PhaseContext& phase) {
  return StmRenamer(aliases, nullptr, nullptr, arena, phase).stm(s);
}

NormStmRef renameStm(NormStmRef s, const RenamingList& aliases, std::string_view prefix, Arena& arena,
                     const PhaseContext& phase) {
  // StmRenamer keeps a pointer to a string, so the view is copied into one that lives through the
  // walk.
  const std::string statePrefix(prefix);
  return StmRenamer(aliases, &statePrefix, nullptr, arena, phase).stm(s);
}

// `declared` and `flat` run in parallel: entry i of one is the flat form of entry i of the other,
// so `flat` must be filled before the first call.
std::string flatStateOf(const FlatStates& states, std::string_view prefix, const std::string& state) {
  // A short list is searched rather than the name flattened again.
  if (states.declared->size() <= 16) {
    for (std::size_t i = 0; i < states.declared->size(); ++i)
      if ((*states.declared)[i] == state) return (*states.flat)[i];
  }
  // Reached for lists of 17 states or more, and for a state the short list does not hold.
  return flatState(prefix, state);
}

NormExpRef RenamedLeaves::findVariable(std::string_view name, NormTypeRef type, bool isRef) const {
  for (std::size_t i = 0; i < variableCount_; ++i) {
    const Variable& v = variables_[i];
    if (v.type == type && v.isRef == isRef && v.name == name) return v.renamed;
  }
  return nullptr;
}

void RenamedLeaves::addVariable(std::string_view name, NormTypeRef type, bool isRef, NormExpRef renamed) {
  // When the table is full the node is simply not remembered; later uses of that variable get
  // nodes of their own, with the same content.
  if (variableCount_ < kMaxVariables) variables_[variableCount_++] = Variable{name, type, isRef, renamed};
}

NormStmRef RenamedLeaves::findJump(const std::vector<std::string>& targets) const {
  for (std::size_t i = 0; i < jumpCount_; ++i)
    if (*jumps_[i].targets == targets) return jumps_[i].renamed;
  return nullptr;
}

// Only the address of the target list is kept, so the statement that owns it must outlive this
// table. findJump compares the contents, so an equal list in another transition matches too.
void RenamedLeaves::addJump(const std::vector<std::string>& targets, NormStmRef renamed) {
  if (jumpCount_ < kMaxJumps) jumps_[jumpCount_++] = Jump{&targets, renamed};
}

// `leaves` may be shared only between calls with the same aliases, prefix, states and binding, as
// remembered nodes are reused unchecked. An instance's transitions meet this; its init statement
// is renamed without a binding, perhaps into another arena, and passes none.
NormStmRef renameBoundStm(NormStmRef s, const VariableAliases& aliases, const std::string& prefix,
                          const FlatStates& states, const InstanceBinding* binding, Arena& arena,
                          const PhaseContext& phase, RenamedLeaves* leaves) {
  // An action that is a lone "to" gets a node of its own: later passes key
  // what they learn about an action by its node.
  if (s->is<norm::To>()) leaves = nullptr;
  return StmRenamer(aliases, &prefix, binding, arena, phase, &states, leaves).stm(s);
}

PriorityPair renamePriorityPair(const PriorityPair& pair, const RenamingList& ports) {
  return PriorityPair{renamePorts(pair.lower, ports), renamePorts(pair.higher, ports)};
}

// Makes new nodes all the way down, even where no name changes. Ports and variables have separate
// renamings, so a port and a variable of the same name do not affect each other.
NormCompRef renameComposition(NormCompRef c, const RenamingList& ports, const RenamingList& aliases,
                              Arena& arena, const PhaseContext& phase) {
  if (const auto* n = c->as<norm::Instantiation>()) {
    NormExpList values;
    values.reserve(n->valueArgs.size());
    for (NormExpRef v : n->valueArgs) values.push_back(aliasvExp(v, aliases, arena, phase));
    // The name of the instantiated declaration is kept, since it is not a member of the instance
    // being renamed.
    return makeComp(arena, norm::Instantiation{n->name, renamePorts(n->portArgs, ports), std::move(values)});
  }
  if (const auto* n = c->as<norm::Par>()) {
    norm::Par out;
    out.branches.reserve(n->branches.size());
    for (const norm::ParBranch& b : n->branches)
      out.branches.push_back(norm::ParBranch{renameComposition(b.composition, ports, aliases, arena, phase),
                                             renamePorts(b.syncPorts, ports)});
    return makeComp(arena, std::move(out));
  }
  if (const auto* n = c->as<norm::Renaming>()) {
    // Both sides of a pair are looked up once each, so a local port becomes flat whether it is the
    // new or the old name.
    std::vector<norm::RenamePair> pairs;
    pairs.reserve(n->pairs.size());
    for (const norm::RenamePair& p : n->pairs)
      pairs.push_back(norm::RenamePair{lookupRenaming(ports, p.newName), lookupRenaming(ports, p.oldName)});
    return makeComp(arena,
                    norm::Renaming{std::move(pairs), renameComposition(n->composition, ports, aliases, arena, phase)});
  }
  // Priority is the one kind left; std::get throws on any other, which instantiate turns into its
  // unexpected failure report.
  const auto& p = std::get<norm::Priority>(c->node);
  std::vector<PriorityPair> pairs;
  pairs.reserve(p.pairs.size());
  for (const PriorityPair& pair : p.pairs) pairs.push_back(renamePriorityPair(pair, ports));
  return makeComp(arena, norm::Priority{std::move(pairs), renameComposition(p.composition, ports, aliases, arena, phase)});
}

// Jumps keep their targets here, as this walk has no state renaming.
NormStmRef renamePortsStm(NormStmRef s, const RenamingList& ports, const SubstMode& mode, Arena& arena) {
  return PortRenamer(ports, mode, arena).stm(s);
}

}  // namespace velc
