#include "compile/compose/set_priorities.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "base/internal_failure.h"
#include "compile/compose/comm_port.h"
#include "compile/convert/var_uses.h"

namespace velc {

namespace {

// The flat name of a composed transition: its local names joined by "_".
std::string joinedName(const std::vector<std::string>& parts) {
  std::size_t size = parts.empty() ? 0 : parts.size() - 1;
  for (const std::string& p : parts) size += p.size();
  std::string name;
  name.reserve(size);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) name += '_';
    name += parts[i];
  }
  return name;
}

bool hasPriorities(const std::vector<Trans>& transitions) {
  return std::any_of(transitions.begin(), transitions.end(), [](const Trans& t) { return !t.lower.empty(); });
}

}  // namespace

norm::ProcessDef applyPortIntervals(norm::ProcessDef process) {
  if (process.portDecls.empty()) return process;
  // Most often every port has the same interval: a transition that has it
  // already keeps it whatever its port, without looking the port up.
  const TimeInterval& common = process.portDecls.front().interval;
  const bool uniform = std::all_of(process.portDecls.begin(), process.portDecls.end(),
                                   [&](const LocalPortEntry& p) { return p.interval == common; });
  std::unordered_map<std::string_view, const TimeInterval*> intervals;
  for (Trans& t : process.transitions) {
    if (uniform && t.interval == common) continue;
    if (intervals.empty())
      for (const LocalPortEntry& p : process.portDecls) intervals.try_emplace(p.name, &p.interval);
    auto it = intervals.find(commPort(*t.action));
    if (it != intervals.end()) t.interval = *it->second;
  }
  return process;
}

norm::ProcessDef setPriorities(norm::ProcessDef process, const std::string& sectionKey,
                               bool json, GTransitionList& records, GLowerList& lowers,
                               const PhaseContext& phase) {
  auto fail = [&]() { reportUnexpectedFailure("setPriorities", phase); };
  std::vector<Trans>& transitions = process.transitions;
  // Local transition name -> the positions of the composed transitions
  // holding it; only priorities read it.
  const bool prioritised = hasPriorities(transitions);
  std::unordered_map<std::string, std::vector<std::size_t>> partMap;
  for (std::size_t k = 0; k < transitions.size(); ++k) {
    Trans& t = transitions[k];
    if (json) {
      std::string name = joinedName(t.label.parts);
      if (name.empty()) fail();
      if (name.front() != '_') records.push_back(GTransition{t.interval, t.label.parts, std::move(name)});
    }
    if (prioritised)
      for (const std::string& l : t.label.parts) partMap[l].push_back(k);
    // The label is rewritten in place: the section key leads the comms,
    // the port stays, the flat name is the only part (a single part is its
    // own flat name already).
    t.label.comms.insert(t.label.comms.begin(), sectionKey);
    if (t.label.parts.size() != 1) {
      std::string name = joinedName(t.label.parts);
      t.label.parts.resize(1);
      t.label.parts.front() = std::move(name);
    }
  }
  if (prioritised) {
    for (Trans& t : transitions) {
      if (t.lower.empty()) continue;
      NameList lower;
      for (const std::string& l : t.lower) {
        auto it = partMap.find(l);
        if (it == partMap.end()) fail();
        for (auto k = it->second.rbegin(); k != it->second.rend(); ++k)
          lower.push_back(transitions[*k].label.parts.front());
      }
      t.lower = uniqueNames(lower);
    }
  }
  if (json) {
    for (const Trans& t : transitions) {
      if (t.label.parts.size() != 1 || t.label.parts.front().empty()) fail();
      if (t.label.parts.front().front() == '_') continue;
      std::vector<std::string> kept;
      for (const std::string& l : t.lower) {
        if (l.empty()) fail();
        if (l.front() != '_') kept.push_back(l);
      }
      lowers.push_back(std::move(kept));
    }
  }
  return process;
}

}  // namespace velc
