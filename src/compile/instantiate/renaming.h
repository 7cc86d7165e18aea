#pragma once
// Renaming of normalised expressions, statements and compositions.
//
// A renaming maps old names to new ones: instance members to their flat
// names, formal ports to actual ports, by-reference parameters to the
// shared variables passed for them. The walkers rebuild every node on
// their way (nodes never change in place) and change only the names they
// are about; constructors, fields and functions keep their names.
//
// Entry points (new nodes go to the arena; an impossible node writes
// "unexpected failure (...)" and stops the run through the phase context):
//   lookupRenaming(list, name)            the new name of `name`, or name itself
//   aliasvExp(e, aliases)                 variables (Var, Ref) renamed; a LetExp is refused
//   aliasvExpf(e, prefix, locals)         variables outside `locals` become prefix "_v" x
//   aliasStm(s, aliases)                  aliasvExp on every expression of s
//   renameStm(s, aliases, prefix)         aliasStm, and "to" targets become prefix "_s" s
//   renameBoundStm(s, aliases, prefix, states, binding)
//                                         renameStm followed, when a binding is
//                                         given, by renamePortsStm with its ports
//                                         and shared variables, in one walk
//   renameComposition(c, ports, aliases)  instance ports, synchronisation lists and
//                                         priority pairs through `ports`, value
//                                         arguments through `aliases`
//   renamePortsStm(s, ports, mode)        ports of Send/Receive/Sync through `ports`,
//                                         expressions through substExp(mode)
// substExp and substStm, which the SubstMode below drives, are in
// compile/instantiate/substitution.h.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "base/arena.h"
#include "base/phase_context.h"
#include "compile/norm/norm_composition.h"
#include "compile/norm/norm_exp.h"
#include "compile/norm/norm_stm.h"

namespace velc {

// Where the walkers find the new name of a variable: nullptr when it
// keeps its name.
class VariableAliases {
 public:
  virtual const std::string* find(std::string_view name) const = 0;

 protected:
  ~VariableAliases() = default;
};

// A list of (new name, old name) pairs read from its head: the first pair
// whose old name matches wins, so a pair put in front overrides the pairs
// behind it. A short list is searched in place; a long one through a hash
// map of the winning pairs.
class RenamingList final : public VariableAliases {
 public:
  RenamingList() = default;
  // The pairs head first.
  explicit RenamingList(const std::vector<norm::RenamePair>& pairs);

  // Puts a pair at the head: it overrides every pair for the same old name.
  void pushFront(std::string newName, std::string oldName);
  // Puts a pair at the tail: it counts only for an old name no pair holds yet.
  void pushBack(std::string newName, std::string oldName);
  // Room for `front` more pairs at the head and `back` more at the tail.
  void reserve(std::size_t front, std::size_t back);
  // Drops every pair, keeping the room they took.
  void clear();

  // The new name of the first pair whose old name is `name`; nullptr when
  // no pair mentions it.
  const std::string* find(std::string_view name) const override;
  bool empty() const { return front_.empty() && back_.empty(); }
  // Every pair, head first (overridden pairs included).
  std::vector<norm::RenamePair> pairs() const;

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  // The length from which lookups go through the hash map.
  static constexpr std::size_t kIndexedFrom = 9;
  void indexIfLong();

  std::vector<norm::RenamePair> front_;  // pushed at the head, oldest first
  std::vector<norm::RenamePair> back_;   // pushed at the tail, oldest first
  std::unordered_map<std::string, std::string, Hash, std::equal_to<>> winners_;  // once the list is long
};

// The new name of the first pair whose old name equals `name`, else `name`.
std::string lookupRenaming(const RenamingList& list, std::string_view name);

// The two modes of the expression substitution: rename the names of Var
// and Ref through a renaming, or replace every node structurally equal to
// `from` by `to`.
struct RenameNames {
  const RenamingList* pairs = nullptr;
};
struct ReplaceExp {
  NormExpRef from = nullptr;
  NormExpRef to = nullptr;
};
using SubstMode = std::variant<RenameNames, ReplaceExp>;

// The names kept by aliasvExpf: pattern variables and other locals of an
// observable.
using LocalNames = std::unordered_set<std::string>;

NormExpRef aliasvExp(NormExpRef e, const VariableAliases& aliases, Arena& arena,
                     const PhaseContext& phase);
NormExpRef aliasvExpf(NormExpRef e, std::string_view prefix, const LocalNames& locals,
                      Arena& arena, const PhaseContext& phase);

NormStmRef aliasStm(NormStmRef s, const RenamingList& aliases, Arena& arena,
                    const PhaseContext& phase);
NormStmRef renameStm(NormStmRef s, const RenamingList& aliases, std::string_view prefix,
                     Arena& arena, const PhaseContext& phase);

// What the unfolding binds in an instance: its formal ports to actual ports,
// its by-reference parameters to shared variables.
struct InstanceBinding {
  const RenamingList* ports = nullptr;
  const RenamingList* shared = nullptr;
};
// The flat names of an instance's states, made once: flat[i] is prefix
// "_s" declared[i].
struct FlatStates {
  const std::vector<std::string>* declared = nullptr;
  const std::vector<std::string>* flat = nullptr;
};
// flatState(prefix, state), found in `states` when it is one of them.
std::string flatStateOf(const FlatStates& states, std::string_view prefix, const std::string& state);

// The renamed leaves of one instance's actions, kept from one action to the
// next: a variable, or a "to", renamed once is one node wherever it appears
// (nodes never change in place, so they can be shared). Every action renamed
// with it must go to the same arena, under the same renaming; the names it
// keeps are views of the declaration's, which must outlive it.
class RenamedLeaves {
 public:
  NormExpRef findVariable(std::string_view name, NormTypeRef type, bool isRef) const;
  void addVariable(std::string_view name, NormTypeRef type, bool isRef, NormExpRef renamed);
  NormStmRef findJump(const std::vector<std::string>& targets) const;
  void addJump(const std::vector<std::string>& targets, NormStmRef renamed);

 private:
  struct Variable {
    std::string_view name;
    NormTypeRef type;
    bool isRef;
    NormExpRef renamed;
  };
  struct Jump {
    const std::vector<std::string>* targets;
    NormStmRef renamed;
  };
  // Past these counts a lookup would cost more than the node it saves;
  // bounded, the lists live in the object and every instance saves their
  // allocations.
  static constexpr std::size_t kMaxVariables = 32;
  static constexpr std::size_t kMaxJumps = 16;
  std::array<Variable, kMaxVariables> variables_;
  std::array<Jump, kMaxJumps> jumps_;
  std::size_t variableCount_ = 0;
  std::size_t jumpCount_ = 0;
};

// `leaves`, when given, shares renamed leaves across the calls for one
// instance's actions.
NormStmRef renameBoundStm(NormStmRef s, const VariableAliases& aliases, const std::string& prefix,
                          const FlatStates& states, const InstanceBinding* binding, Arena& arena,
                          const PhaseContext& phase, RenamedLeaves* leaves = nullptr);

NormCompRef renameComposition(NormCompRef c, const RenamingList& ports,
                              const RenamingList& aliases, Arena& arena,
                              const PhaseContext& phase);
// A priority pair with both sides renamed through the port renaming.
PriorityPair renamePriorityPair(const PriorityPair& pair, const RenamingList& ports);

NormStmRef renamePortsStm(NormStmRef s, const RenamingList& ports, const SubstMode& mode,
                          Arena& arena);

}  // namespace velc
