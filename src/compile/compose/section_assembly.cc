/*
 * Merges the processes of the sections into one model and then lets whole sections take priority
 * over others. assemble joins the lists of the sections, after a check that their flat names
 * differ, and adds the variables of the translation lists at the end. It moves the transitions out
 * of the entries, so the same entries cannot be assembled twice. setInterPriorities works on a
 * copy of the model and needs labels already rewritten by setPriorities: one flat name as the only
 * part and the section key at the head of the comms.
 */
#include "compile/compose/section_assembly.h"

#include <iterator>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "base/internal_failure.h"
#include "compile/convert/flat_names.h"
#include "compile/convert/var_uses.h"

namespace velc {

namespace {

template <class T>
void append(std::vector<T>& to, const std::vector<T>& from) {
  // The two vectors must be distinct, since a vector cannot insert a range of its own elements.
  to.insert(to.end(), from.begin(), from.end());
}

// Flat names must stay unique across sections: states, variables,
// temporaries, constants and transitions.
class NameClashCheck {
 public:
  explicit NameClashCheck(const PhaseContext& phase) : phase_(phase) {}

  // Ports, parameters and port declarations are not checked, so sections may have those names in
  // common. Labels are read here, so the call has to come before the section's transitions are
  // moved away.
  void section(const norm::ProcessDef& p) {
    std::unordered_set<std::string> own;
    auto add = [&](const std::string& n) {
      if (!own.insert(n).second) return;  // repeats inside one section are its own affair
      if (!seen_.insert(n).second) {
        phase_.err() << "cannot compile: name " << n << " defined in two sections\n";
        phase_.stop();
      }
    };
    for (const std::string& s : p.states) add(s);
    for (const auto* list : {&p.consts, &p.tmps, &p.vars})
      for (const VarEntry& v : *list) add(v.name);
    for (const Trans& t : p.transitions)
      for (const std::string& n : t.label.parts) add(n);
  }

 private:
  const PhaseContext& phase_;
  std::unordered_set<std::string> seen_;
};

}  // namespace

AssembledModel assemble(const std::vector<const ComposeEntry*>& entries, const TranslationLists& lists,
                        Arena& arena, const PhaseContext& phase) {
  auto fail = [&]() { reportUnexpectedFailure("assemble", phase); };
  // Both this test and the next loop run before anything is moved, and the code below reads the
  // first entry without asking again.
  if (entries.empty()) fail();
  AssembledModel out;
  for (const ComposeEntry* e : entries)
    if (!e->declaration || !e->declaration->is<norm::ProcessDef>()) fail();
  // The sections' processes are made for the assembly alone (in the
  // arena, not const): their transitions are taken over.
  auto owned = [](const ComposeEntry* e) -> norm::ProcessDef& {
    return std::get<norm::ProcessDef>(const_cast<NormDecl*>(e->declaration)->node);
  };
  // A lone section is taken over whole: its name is not mangled, its init may be something other
  // than a To, and no clash check runs.
  if (entries.size() == 1) {
    out.model = std::move(owned(entries.front()));
  } else {
    NameClashCheck clashes(phase);
    norm::ProcessDef& m = out.model;
    std::vector<std::string> inits;
    // Each section name is mangled once, so names stay linear in the
    // number of sections.
    for (std::size_t k = 0; k < entries.size(); ++k) {
      // This is a const view of the same object that is emptied of its transitions further down;
      // its other lists are copied.
      const auto& d = *entries[k]->declaration->as<norm::ProcessDef>();
      const auto* to = d.init ? d.init->as<norm::To>() : nullptr;
      if (!to) fail();
      clashes.section(d);
      if (k) m.name += "_";
      m.name += mangleName(d.name);
      append(m.ports, d.ports);
      append(m.params, d.params);
      append(m.states, d.states);
      append(m.consts, d.consts);
      append(m.tmps, d.tmps);
      append(m.vars, d.vars);
      append(m.portDecls, d.portDecls);
      append(m.priorities, d.priorities);
      std::vector<Trans>& ts = owned(entries[k]).transitions;
      m.transitions.insert(m.transitions.end(), std::make_move_iterator(ts.begin()), std::make_move_iterator(ts.end()));
      // The targets are gathered into a single To: sections starting at s0 and at t0, t1 give To
      // s0, t0, t1.
      append(inits, to->targets);
    }
    m.init = arena.make<NormStm>(NormStm{norm::To{std::move(inits)}});
  }
  // The variables of the property translation, at the end.
  for (const InstrumentationEntry& e : lists.instrumentation) {
    // The second variable of an entry is declared ahead of its first. Both start out false, the
    // second written as the constant 0.
    out.model.vars.push_back(VarEntry{arena.make<NormExp>(NormExp{norm::IntConst{0, normInt()}}), normBool(), e.second});
    out.model.vars.push_back(VarEntry{normFalse(), normBool(), e.first});
  }
  for (const ValueProbeEntry& v : lists.valueProbes)
    out.model.vars.push_back(VarEntry{arena.make<NormExp>(NormExp{norm::IntConst{0, normInt()}}), normBool(), v.variable});
  // The entries are in reverse compose order, so walking them backwards restores it. With three
  // entries k takes 2, 1, 0; testing before the decrement keeps the unsigned index from wrapping
  // inside the body.
  for (std::size_t k = entries.size(); k-- > 0;) append(out.declarations, entries[k]->declarations);
  return out;
}

norm::ProcessDef setInterPriorities(const norm::ProcessDef& model, const InterSectionPairs& pairs,
                                    const PhaseContext& phase) {
  auto fail = [&]() { reportUnexpectedFailure("setInterPriorities", phase); };
  // Maps a section that must yield to the flat names of its transitions. The keys are entered
  // first, so names are collected just for the sections that need them.
  std::unordered_map<std::string, std::vector<std::string>> table;
  for (const auto& [o, m] : pairs) table.try_emplace(o);
  for (const Trans& t : model.transitions) {
    if (t.label.parts.size() != 1) fail();
    // Only the section key, the first of the comms, names the section.
    if (t.label.comms.empty()) continue;
    auto it = table.find(t.label.comms.front());
    if (it != table.end()) it->second.push_back(t.label.parts.front());
  }
  norm::ProcessDef out = model;
  for (const auto& [o, m] : pairs) {
    auto it = table.find(o);
    if (it == table.end()) fail();
    // With the pair (A, B), A holding a1 and a2, a transition of B whose lower list is b2 ends up
    // with b2, a1, a2. Pairs are not chained: (A, B) and (B, C) do not put C above A.
    for (Trans& t : out.transitions) {
      if (t.label.comms.empty() || t.label.comms.front() != m) continue;
      NameList lower = t.lower;
      lower.insert(lower.end(), it->second.begin(), it->second.end());
      t.lower = uniqueNames(lower);
    }
  }
  return out;
}

}  // namespace velc
