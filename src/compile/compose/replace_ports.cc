/*
 * Rewrites an action so that the communications reached through its sequences, choices,
 * conditionals and loops become plain statements. A synchronisation turns into a guard on its
 * probe, or into nothing; a send disappears; the targets of a receive or a combined communication
 * are tested against, or assigned, the constants found among them. replacePorts first looks for a
 * chain with nothing to rewrite and returns it untouched; otherwise one replacer walks the
 * sequence and calls itself on the bodies of nested statements. The context supplies the probes
 * and the pattern conversion, and communications left open stop the run with a refusal.
 */
#include "compile/compose/replace_ports.h"

#include <algorithm>

#include "compile/compose/composition_comm.h"
#include "compile/compose/composition_refusal.h"
#include "compile/convert/conv_stm.h"
#include "compile/convert/norm_alloc.h"
#include "compile/convert/seq_walk.h"
#include "compile/instantiate/substitution.h"

namespace velc {

namespace {

constexpr std::int32_t kAnd = 12;

// Whether the rewrite keeps the statement as it is: no communication and
// nothing that holds statements.
bool keptAsIs(const NormStm& s) {
  return !(s.is<norm::Sync>() || s.is<norm::Send>() || s.is<norm::Receive>() || s.is<norm::Comm>() ||
           s.is<norm::Select>() || s.is<norm::If>() || s.is<norm::While>() || s.is<norm::Foreach>() ||
           s.is<norm::Seq>());
}

// A right-nested chain of such statements, checked without a stack.
bool keptChain(NormStmRef s) {
  // A sequence nested in a first position gives false even when it holds no communication; that
  // costs only the full walk, which hands the same nodes back.
  while (const auto* q = s->as<norm::Seq>()) {
    if (!keptAsIs(*q->first)) return false;
    s = q->second;
  }
  return keptAsIs(*s);
}

class PortReplacer {
 public:
  explicit PortReplacer(ReplacePortsContext& cx) : cx_(cx), arena_(*cx.probes.arena) {}

  NormStmRef replace(NormStmRef s) {
    // Many actions have no communication left: they keep their nodes.
    if (keptChain(s)) return s;
    return mapSeqTree(
        s, [&](NormStmRef leaf) { return replaceLeaf(leaf); },
        [&](NormStmRef node, const norm::Seq& q, NormStmRef first, NormStmRef second) {
          // A statement without a port keeps its node.
          return first == q.first && second == q.second ? node : makeStm(arena_, norm::Seq{first, second});
        });
  }

 private:
  NormStmRef replaceLeaf(NormStmRef s) {
    if (const auto* x = s->as<norm::Sync>()) {
      NormObsRef probe = cx_.probeOf(x->port);
      return probe == nullptr ? normNull() : makeStm(arena_, norm::On{probeCond(*probe, cx_.probes)});
    }
    // The values sent are discarded, but a wildcard among them is refused first.
    if (const auto* x = s->as<norm::Send>()) {
      if (std::any_of(x->values.begin(), x->values.end(), [](NormExpRef v) { return v->is<norm::Wildcard>(); }))
        refuseCompilation("unsupported open output on port " + x->port, cx_.probes.phase);
      return normNull();
    }
    // With a single list there is no partner to supply a value, so each position must itself hold
    // a constant pattern or bindTargets refuses the port.
    if (const auto* x = s->as<norm::Receive>()) return bindTargets(x->port, {&x->targets});
    if (const auto* x = s->as<norm::Comm>()) {
      std::vector<const NormExpList*> lists;
      for (const NormExpList& l : x->targets) lists.push_back(&l);
      return bindTargets(x->port, lists);
    }
    if (const auto* x = s->as<norm::Select>()) {
      std::vector<NormStmList> groups;
      groups.reserve(x->groups.size());
      for (const NormStmList& g : x->groups) {
        NormStmList& alternatives = groups.emplace_back();
        for (NormStmRef a : g) alternatives.push_back(replace(a));
      }
      return makeStm(arena_, norm::Select{std::move(groups)});
    }
    // Conditionals, loops and choices are rebuilt even when their bodies come back unchanged, so
    // the sequences around them get new nodes too.
    if (const auto* x = s->as<norm::If>())
      return makeStm(arena_, norm::If{x->condition, replace(x->thenPart), replace(x->elsePart)});
    if (const auto* x = s->as<norm::While>()) return makeStm(arena_, norm::While{x->condition, replace(x->body)});
    if (const auto* x = s->as<norm::Foreach>()) return makeStm(arena_, norm::Foreach{x->variable, replace(x->body)});
    return s;
  }

  // Every target of a position is bound to the first constant found at
  // that position: variables get it assigned, patterns test it, and the
  // tests make one guard in front of the assignments.
  NormStmRef bindTargets(const std::string& port, const std::vector<const NormExpList*>& lists) {
    std::size_t positions = 0;
    for (const NormExpList* l : lists) positions = std::max(positions, l->size());
    NormExpList tests;
    NormStmList assignments;
    bool impossible = false;
    // With the lists (x, 3) and (5, 4), position 0 takes 5 and assigns it to x; position 1 takes
    // 3, and the 4 that differs makes the communication impossible. Lists may differ in length:
    // the longest sets the number of positions and shorter ones are skipped past their end.
    for (std::size_t i = 0; i < positions; ++i) {
      NormExpRef value = nullptr;
      for (const NormExpList* l : lists)
        if (i < l->size() && isConstantPattern(*(*l)[i])) {
          value = (*l)[i];
          break;
        }
      if (value == nullptr) refuseCompilation("unsupported open input on port " + port, cx_.probes.phase);
      for (const NormExpList* l : lists) {
        if (i >= l->size()) continue;
        NormExpRef target = (*l)[i];
        // The loop goes on after a mismatch, so a later position without a constant is still
        // refused.
        if (isConstantPattern(*target) && !sameNormExp(*target, *value)) impossible = true;
        PatternResult r = convPattern(value, target, cx_.patterns());
        if (!r.test->is<norm::True>()) tests.push_back(r.test);
        if (r.binds()) assignments.push_back(makeStm(arena_, norm::Assign{r.boundValue, r.boundTarget}));
      }
    }
    NormStmList pieces;
    if (impossible) {
      // One false guard stands for all the tests; the assignments still follow it.
      pieces.push_back(makeStm(arena_, norm::On{normFalse()}));
    } else if (!tests.empty()) {
      // Built from the last test backwards, so t0, t1, t2 give t0 and (t1 and t2); a single test
      // is used as it is.
      NormExpRef guard = tests.back();
      for (std::size_t k = tests.size() - 1; k-- > 0;)
        guard = makeExp(arena_, norm::Binary{kAnd, normBool(), tests[k], guard});
      pieces.push_back(makeStm(arena_, norm::On{guard}));
    }
    pieces.insert(pieces.end(), assignments.begin(), assignments.end());
    return seqList(pieces, cx_.patterns());
  }

  ReplacePortsContext& cx_;
  Arena& arena_;
};

}  // namespace

ReplacePortsContext::ReplacePortsContext(const std::vector<LocalPortEntry>& probePorts, ProbeContext probes)
    : probes(probes), patterns_(probes.phase, *probes.arena, options_, digits_) {
  // Entries without an observable are skipped, and of several entries with one name the first that
  // has an observable wins, since try_emplace leaves an existing key alone.
  for (const LocalPortEntry& p : probePorts)
    if (p.observable != nullptr) probePorts_.try_emplace(p.name, p.observable);
}

NormStmRef replacePorts(NormStmRef action, ReplacePortsContext& cx) { return PortReplacer(cx).replace(action); }

}  // namespace velc
