#include "compile/late/priority_cycles.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "base/internal_failure.h"

namespace velc {

namespace {

// Marks the nodes that lie on a cycle: those of a strongly connected
// component with more than one node, or with an edge to themselves.
// Tarjan's algorithm with an explicit stack of calls.
std::vector<bool> nodesOnCycles(const std::vector<std::vector<std::size_t>>& edges) {
  const std::size_t n = edges.size();
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::vector<std::size_t> order(n, kNone), low(n, 0);
  std::vector<bool> onStack(n, false), onCycle(n, false);
  std::vector<std::size_t> stack;
  struct Call {
    std::size_t node;
    std::size_t nextEdge;
  };
  std::vector<Call> calls;
  std::size_t counter = 0;
  auto visit = [&](std::size_t v) {
    order[v] = low[v] = counter++;
    stack.push_back(v);
    onStack[v] = true;
    calls.push_back(Call{v, 0});
  };
  for (std::size_t root = 0; root < n; ++root) {
    if (order[root] != kNone) continue;
    visit(root);
    while (!calls.empty()) {
      const std::size_t v = calls.back().node;
      if (calls.back().nextEdge < edges[v].size()) {
        const std::size_t w = edges[v][calls.back().nextEdge++];
        if (w == v) onCycle[v] = true;
        if (order[w] == kNone)
          visit(w);
        else if (onStack[w])
          low[v] = std::min(low[v], order[w]);
        continue;
      }
      calls.pop_back();
      if (!calls.empty()) low[calls.back().node] = std::min(low[calls.back().node], low[v]);
      if (low[v] != order[v]) continue;
      std::size_t first = stack.size();
      while (stack[first - 1] != v) --first;
      --first;
      const bool cyclic = stack.size() - first > 1;
      for (std::size_t i = first; i < stack.size(); ++i) {
        onStack[stack[i]] = false;
        if (cyclic) onCycle[stack[i]] = true;
      }
      stack.resize(first);
    }
  }
  return onCycle;
}

}  // namespace

void checkPriorityCycles(const std::vector<Trans>& transitions, const PhaseContext& phase) {
  // Only a transition with a lower list that some lower list names can lie
  // on a cycle: those are the candidates, in model order.
  std::unordered_set<std::string_view> named;
  for (const Trans& t : transitions) {
    if (t.lower.empty()) continue;
    if (t.label.parts.size() != 1) reportUnexpectedFailure("checkPriorityCycles", phase);
    named.insert(t.lower.begin(), t.lower.end());
  }
  // Most models have no priorities: the other walks over a long list of
  // transitions would find nothing.
  if (named.empty()) return;
  std::vector<std::string_view> candidates;
  std::unordered_map<std::string_view, std::size_t> index;  // first candidate of each name
  for (const Trans& t : transitions) {
    if (t.lower.empty()) continue;
    std::string_view name = t.label.parts.front();
    if (!named.count(name)) continue;
    if (index.try_emplace(name, candidates.size()).second) candidates.push_back(name);
  }
  std::vector<std::vector<std::size_t>> edges(candidates.size());
  for (const Trans& t : transitions) {
    if (t.lower.empty()) continue;
    auto from = index.find(t.label.parts.front());
    if (from == index.end()) continue;
    for (const std::string& l : t.lower) {
      auto to = index.find(l);
      if (to != index.end()) edges[from->second].push_back(to->second);
    }
  }
  std::vector<bool> onCycle = nodesOnCycles(edges);
  auto last = std::find(onCycle.rbegin(), onCycle.rend(), true);
  if (last == onCycle.rend()) return;
  std::string_view name = candidates[static_cast<std::size_t>(onCycle.rend() - last) - 1];
  std::string_view port;
  for (const Trans& t : transitions) {
    if (t.label.parts.size() == 1 && t.label.parts.front() == name) {
      port = t.label.port;
      break;
    }
  }
  phase.err() << "cannot compile: priority relation found cyclic (" << port << " < " << port << ")\n";
  phase.stop();
}

}  // namespace velc
