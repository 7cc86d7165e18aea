#pragma once
// The composed transitions that event and tag observables stand for.
//
// An event p of a section is every transition of the section's process
// whose label port is p. A tag t of a process instance I (flat name
// I "_" t) is every transition that one of I's local transitions tagged t
// takes part in: a composed transition is named by the names of its local
// transitions joined with "_", and the local names and their tags come from
// the unfolded process instances. Both lists keep the transition order.
// Every transition looked at must carry exactly one part name; a
// transition that does not writes "unexpected failure (postcompose),
// please report it" and stops the run.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/phase_context.h"
#include "compile/norm/norm_decl.h"

namespace velc {

// Splits a composed transition name into the local names it joins; empty
// when no split into names of `locals` exists.
std::vector<std::string> splitComposedName(std::string_view name, const std::unordered_set<std::string>& locals,
                                           std::size_t longest);

class TransitionIndex {
 public:
  TransitionIndex(const NormDeclList& unfolded, const PhaseContext& phase);
  TransitionIndex(const TransitionIndex&) = delete;
  TransitionIndex& operator=(const TransitionIndex&) = delete;

  std::vector<std::string> onPort(const norm::ProcessDef& section, const std::string& port);
  std::vector<std::string> tagged(const norm::ProcessDef& section, const std::string& flatTag);

 private:
  struct Section {
    std::vector<std::string> names;  // the transitions' names, in order
    std::unordered_map<std::string, std::vector<std::size_t>> byPort;
    // Local transition name -> the composed transitions it takes part in.
    std::unordered_map<std::string, std::vector<std::size_t>> byLocal;
    bool localsIndexed = false;
  };

  Section& section(const norm::ProcessDef& process);
  void indexTags();
  void indexLocals(Section& s);
  std::vector<std::string> names(const Section& s, std::vector<std::size_t> indices) const;

  // Most programs observe no tag: the local names and tags are indexed on
  // the first tag asked for.
  const NormDeclList& unfolded_;
  PhaseContext phase_;
  bool tagsIndexed_ = false;
  std::unordered_set<std::string> locals_;
  std::size_t longest_ = 0;
  // Flat tag -> the local transitions that carry it.
  std::unordered_map<std::string, std::vector<std::string>> tags_;
  std::unordered_map<const norm::ProcessDef*, Section> sections_;
};

}  // namespace velc
