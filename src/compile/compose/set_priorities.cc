#include "compile/compose/set_priorities.h"

#include <unordered_map>

#include "base/internal_failure.h"
#include "compile/compose/comm_port.h"
#include "compile/convert/var_uses.h"

namespace velc {

norm::ProcessDef applyPortIntervals(norm::ProcessDef process) {
  std::unordered_map<std::string, const TimeInterval*> intervals;
  for (const LocalPortEntry& p : process.portDecls) intervals.try_emplace(p.name, &p.interval);
  if (intervals.empty()) return process;
  for (Trans& t : process.transitions) {
    auto it = intervals.find(commPort(*t.action));
    if (it != intervals.end()) t.interval = *it->second;
  }
  return process;
}

norm::ProcessDef setPriorities(norm::ProcessDef process, const std::string& sectionKey,
                               bool json, GTransitionList& records, GLowerList& lowers,
                               const PhaseContext& phase) {
  auto fail = [&]() { reportUnexpectedFailure("setPriorities", phase); };
  norm::ProcessDef& out = process;
  // Local transition name -> the composed transitions holding it, latest
  // first.
  std::unordered_map<std::string, std::vector<std::string>> partMap;
  for (Trans& t : out.transitions) {
    std::string name;
    for (std::size_t i = 0; i < t.label.parts.size(); ++i) {
      if (i) name += "_";
      name += t.label.parts[i];
    }
    if (json) {
      if (name.empty()) fail();
      if (name.front() != '_') records.push_back(GTransition{t.interval, t.label.parts, name});
    }
    for (const std::string& l : t.label.parts) partMap[l].push_back(name);
    std::vector<std::string> comms;
    comms.reserve(t.label.comms.size() + 1);
    comms.push_back(sectionKey);
    comms.insert(comms.end(), t.label.comms.begin(), t.label.comms.end());
    t.label = TransLabel{std::move(comms), t.label.port, {std::move(name)}};
  }
  for (Trans& t : out.transitions) {
    NameList lower;
    for (const std::string& l : t.lower) {
      auto it = partMap.find(l);
      if (it == partMap.end()) fail();
      lower.insert(lower.end(), it->second.rbegin(), it->second.rend());
    }
    t.lower = uniqueNames(lower);
  }
  if (json) {
    for (const Trans& t : out.transitions) {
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
