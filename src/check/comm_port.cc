/*
 * Computes by recursion over a statement tree the one port, or none, through which the statement
 * communicates. Communications give their port name, sequences combine the answers of their parts,
 * and choices put their branch answers through distinctPorts and need a single one left. A
 * disagreement at any depth leaves as a PortDisagreement exception, so callers must be ready to
 * catch it.
 */
#include "check/comm_port.h"

#include <unordered_set>

namespace velc {

namespace {

// The one distinct answer of a choice's branches.
CommPort agreed(const std::vector<CommPort>& answers) {
  std::vector<CommPort> distinct = distinctPorts(answers);
  // No port counts as an answer too: branches answering p and none disagree. An empty list also
  // throws.
  if (distinct.size() != 1) throw PortDisagreement{};
  return distinct.front();
}

// A sequence communicates through a port only when exactly one part does.
CommPort sequenced(const CommPort& first, const CommPort& second) {
  // Equal flags mean both parts communicate or neither does; either way the answer is none, even
  // when both name the same port.
  if (first.has_value() == second.has_value()) return std::nullopt;
  return first ? first : second;
}

}  // namespace

CommPort stmCommPort(const Stm* stm) {
  if (std::holds_alternative<SeqStm>(stm->node)) {
    // Sequences nest to the right: gather the chain, combine from its end.
    std::vector<const Stm*> parts;
    const Stm* cur = stm;
    while (const auto* s = std::get_if<SeqStm>(&cur->node)) {
      parts.push_back(s->first);
      cur = s->second;
    }
    // The loop stops at the first non-sequence, the chain's tail, so recursion depth does not grow
    // with the chain's length.
    CommPort answer = stmCommPort(cur);
    for (std::size_t i = parts.size(); i-- > 0;) answer = sequenced(stmCommPort(parts[i]), answer);
    return answer;
  }
  if (const auto* s = std::get_if<SendStm>(&stm->node)) return s->port.name;
  if (const auto* s = std::get_if<ReceiveStm>(&stm->node)) return s->port.name;
  if (const auto* s = std::get_if<SyncStm>(&stm->node)) return s->port.name;
  if (const auto* f = std::get_if<ForeachStm>(&stm->node)) return stmCommPort(f->body);
  if (const auto* i = std::get_if<IfStm>(&stm->node)) {
    std::vector<CommPort> answers{stmCommPort(i->thenPart.statement)};
    for (const ElsifBranch& b : i->elsifParts) answers.push_back(stmCommPort(b.statement));
    if (i->elsePart) answers.push_back(stmCommPort(i->elsePart->stm));
    return agreed(answers);
  }
  if (const auto* c = std::get_if<CaseStm>(&stm->node)) {
    std::vector<CommPort> answers;
    answers.reserve(c->branches.size());
    for (const CaseEntry& e : c->branches) answers.push_back(stmCommPort(e.branch.statement));
    return agreed(answers);
  }
  if (const auto* s = std::get_if<SelectStm>(&stm->node)) {
    std::vector<CommPort> answers;
    for (const auto& group : s->groups)
      for (const SelectBranch& b : group) answers.push_back(stmCommPort(b.statement));
    return agreed(answers);
  }
  return std::nullopt;
}

std::vector<CommPort> distinctPorts(const std::vector<CommPort>& ports) {
  std::vector<CommPort> distinct;
  std::unordered_set<std::string> names;
  // The set holds only names, so this flag tracks the portless answer: p, none, p, none gives p,
  // none.
  bool none = false;
  for (const CommPort& p : ports) {
    if (!p) {
      if (!none) distinct.push_back(p);
      none = true;
    } else if (names.insert(*p).second) {
      distinct.push_back(p);
    }
  }
  return distinct;
}

}  // namespace velc
