#include "syntax/reduce_rule.h"

#include <array>
#include <utility>

#include "base/internal_failure.h"
#include "syntax/parse_tables.h"
#include "syntax/terminals.h"

namespace velc {

namespace {

template <std::size_t... Rule>
constexpr std::array<DeferredAction, sizeof...(Rule)> makeShared(std::index_sequence<Rule...>) {
  return {DeferredAction{static_cast<std::int32_t>(Rule), {}}...};
}

// The actions of the empty rules, one constant per rule (indexed by every
// rule for simplicity; only the empty ones are handed out).
constinit const std::array<DeferredAction, tables::kRuleCount> kShared =
    makeShared(std::make_index_sequence<tables::kRuleCount>{});

// A declaration built from its phrase keeps the phrase's rule, so it
// matches where the phrase would.
bool matches(const StackValue& v, std::int16_t symbol) {
  if (symbol < tables::kTerminalCount) return v.terminal == symbol;
  if (v.terminal != kPhraseSymbol) return false;
  return tables::kRuleLhs[v.action->rule] == symbol - tables::kTerminalCount;
}

}  // namespace

const DeferredAction* reduceRule(std::int32_t rule, std::vector<StackValue>& values,
                                 ReducerContext& ctx, ActionPool& pool) {
  const std::size_t n = static_cast<std::size_t>(tables::kRuleLength[rule]);
  if (n == 0) return &kShared[rule];
  if (values.size() < n) reportUnexpectedCase("reduceRule", ctx.phase);
  const std::size_t base = values.size() - n;
  const std::int16_t* rhs = tables::kRuleRhs + tables::kRuleRhsStart[rule];
  for (std::size_t i = 0; i < n; ++i)
    if (!matches(values[base + i], rhs[i])) reportUnexpectedCase("reduceRule", ctx.phase);
  const DeferredAction* action = pool.make(rule, values.data() + base, n);
  values.erase(values.begin() + static_cast<std::ptrdiff_t>(base), values.end());
  return action;
}

}  // namespace velc
