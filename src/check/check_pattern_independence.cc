/*
 * Warns when two targets of one assignment may denote the same location. Each target becomes a
 * path that starts with its variable and goes on with field names and indices, and two paths clash
 * when the shorter agrees with the start of the longer. Indices that cannot be evaluated are taken
 * to clash with any index, so the answer errs towards a warning.
 */
#include <unordered_map>

#include "check/check_pattern.h"
#include "check/const_eval.h"

namespace velc {

namespace {

bool stepsAgree(const PathStep& a, const PathStep& b) {
  // An unknown index agrees with a known or unknown index but not with a field name.
  if (std::holds_alternative<PathUnknownIndex>(a) || std::holds_alternative<PathUnknownIndex>(b))
    return std::holds_alternative<PathIndex>(a) || std::holds_alternative<PathIndex>(b) ||
           (std::holds_alternative<PathUnknownIndex>(a) &&
            std::holds_alternative<PathUnknownIndex>(b));
  if (const auto* na = std::get_if<PathName>(&a)) {
    const auto* nb = std::get_if<PathName>(&b);
    return nb && na->name == nb->name;
  }
  const auto* ib = std::get_if<PathIndex>(&b);
  return ib && std::get<PathIndex>(a).value == ib->value;
}

bool overlap(const std::vector<PathStep>& a, const std::vector<PathStep>& b) {
  if (a.empty() || b.empty()) return false;
  // Comparing the common prefix catches a whole and its part: r overlaps r.f, but a[1] and a[2]
  // part at the second step.
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i)
    if (!stepsAgree(a[i], b[i])) return false;
  return true;
}

}  // namespace

std::vector<PathStep> lhsAccessPath(const Exp* target, ExpContext& cx, Location location) {
  // Selectors are met outermost first: collect them, then reverse.
  std::vector<PathStep> reversed;
  const Exp* e = target;
  for (;;) {
    if (const auto* p = e->as<ParenExp>()) {
      e = p->inner;
    } else if (const auto* f = e->as<FieldExp>()) {
      reversed.push_back(PathName{f->field});
      e = f->record;
    } else if (const auto* x = e->as<IndexExp>()) {
      // The step stays unknown if evaluation throws Undef or yields something other than an
      // integer.
      PathStep step = PathUnknownIndex{};
      try {
        const Exp* v = evalConstExp(x->index, cx.state, location);
        if (const auto* i = v->as<IntExp>()) step = PathIndex{i->value};
      } catch (const Undef&) {
      }
      reversed.push_back(step);
      e = x->array;
    } else if (const auto* id = e->as<IdentExp>()) {
      reversed.push_back(PathName{id->name});
      // For r.f[2] the steps were collected as 2, f, r and are returned as r, f, 2.
      return {reversed.rbegin(), reversed.rend()};
    } else {
      return {};
    }
  }
}

void checkIndependence(const ExpList& targets, ExpContext& cx, Location location) {
  if (targets.size() < 2) return;
  std::vector<std::vector<PathStep>> paths;
  paths.reserve(targets.size());
  for (const Exp* t : targets) paths.push_back(lhsAccessPath(t, cx, location));
  // Only targets on the same variable can overlap: compare within groups.
  std::unordered_map<std::string, std::vector<std::size_t>> byRoot;
  // Lets the search below follow target order instead of the map's unspecified order, so the pair
  // reported is stable. The pointers stay valid because byRoot no longer changes.
  std::vector<const std::vector<std::size_t>*> groupOf(targets.size(), nullptr);
  for (std::size_t i = 0; i < paths.size(); ++i)
    if (!paths[i].empty()) byRoot[std::get<PathName>(paths[i].front()).name].push_back(i);
  for (const auto& [root, members] : byRoot)
    for (std::size_t i : members) groupOf[i] = &members;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (!groupOf[i]) continue;
    for (std::size_t j : *groupOf[i]) {
      // Members are in increasing order; skipping j <= i avoids comparing a target with itself or
      // a pair twice.
      if (j <= i || !overlap(paths[i], paths[j])) continue;
      printWarning(cx.state, err::nonIndependentPatterns(targets[i], targets[j]),
                   "assignement lhs", location);
      return;
    }
  }
}

}  // namespace velc
