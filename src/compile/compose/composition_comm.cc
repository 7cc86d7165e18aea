#include "compile/compose/composition_comm.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <span>

#include "base/internal_failure.h"
#include "compile/convert/conv_stm.h"
#include "compile/convert/seq_walk.h"

namespace velc {

namespace {

constexpr std::int32_t kEq = 6;
constexpr std::int32_t kAnd = 12;

using TargetLists = std::span<const NormExpList* const>;

bool allConstant(const NormExpList& list) {
  return std::all_of(list.begin(), list.end(), [](NormExpRef e) { return isConstantPattern(*e); });
}

template <class T>
std::vector<T> concat(const std::vector<T>& a, const std::vector<T>& b) {
  std::vector<T> out;
  out.reserve(a.size() + b.size());
  out.insert(out.end(), a.begin(), a.end());
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

// The parts in order, Null ones left out; Null when all are.
NormStmRef joinParts(std::initializer_list<NormStmRef> parts, CompositionContext& cx) {
  NormStmRef joined = nullptr;
  for (auto it = std::rbegin(parts); it != std::rend(parts); ++it) {
    if ((*it)->is<norm::Null>()) continue;
    joined = joined == nullptr ? *it : joinStm(*it, joined, cx);
  }
  return joined == nullptr ? normNull() : joined;
}

// The values with every sent "any" refined by the targets that receive it,
// the lists taken from the last to the first: a constant target becomes
// the value, any other target is added in front of the wildcard's targets.
NormExpList refine(const NormExpList& values, TargetLists lists, CompositionContext& cx) {
  NormExpList out = values;
  for (auto list = lists.rbegin(); list != lists.rend(); ++list) {
    const NormExpList* targets = *list;
    const std::size_t n = std::min(out.size(), targets->size());
    for (std::size_t i = 0; i < n; ++i) {
      const auto* w = out[i]->as<norm::Wildcard>();
      if (w == nullptr) continue;
      NormExpRef target = (*targets)[i];
      if (isConstantPattern(*target)) {
        out[i] = target;
      } else {
        NormExpList received{target};
        received.insert(received.end(), w->targets.begin(), w->targets.end());
        out[i] = cx.exp(norm::Wildcard{std::move(received)});
      }
    }
  }
  return out;
}

// One statement per position and list: what binding the value to the
// target assigns and tests. The pieces come in a right-nested sequence
// ended by Null or by the last piece.
NormStmRef transfer(const NormExpList& values, TargetLists lists, CompositionContext& cx) {
  InlineStack<NormStmRef, 8> pieces;
  for (const NormExpList* targets : lists) {
    const std::size_t n = std::min(values.size(), targets->size());
    for (std::size_t i = 0; i < n; ++i) {
      NormExpRef value = values[i];
      NormExpRef target = (*targets)[i];
      if (value->is<norm::Wildcard>()) {
        pieces.push_back(normNull());
        continue;
      }
      PatternResult r = convPattern(value, target, cx.patterns());
      if (r.test->is<norm::True>()) {
        pieces.push_back(r.binds() ? cx.stm(norm::Assign{value, target}) : normNull());
        continue;
      }
      NormStmRef guard = cx.stm(norm::On{r.test});
      pieces.push_back(r.binds() ? cx.stm(norm::Seq{guard, cx.stm(norm::Assign{r.boundValue, r.boundTarget})})
                                 : guard);
    }
  }
  // A last piece that is one plain statement ends the sequence itself:
  // joining the sequence to what follows gives what a Null there would.
  NormStmRef chain = normNull();
  if (!pieces.empty() && !pieces.back()->is<norm::Seq>() && !pieces.back()->is<norm::Null>()) {
    chain = pieces.back();
    pieces.pop_back();
  }
  for (; !pieces.empty(); pieces.pop_back()) chain = cx.stm(norm::Seq{pieces.back(), chain});
  return chain;
}

std::array<const NormExpList*, 1> single(const NormExpList& targets) { return {&targets}; }

std::vector<const NormExpList*> listsOf(const std::vector<NormExpList>& lists) {
  std::vector<const NormExpList*> out;
  out.reserve(lists.size());
  for (const NormExpList& l : lists) out.push_back(&l);
  return out;
}

struct Communicated {
  NormStmRef comm;
  NormStmRef transfer;
};

// Two sends agree on every position where neither sends "any"; the
// combined send takes the second's value where the first sends "any".
Communicated sendWithSend(const norm::Send& x, const norm::Send& r, CompositionContext& cx) {
  const std::size_t n = std::min(x.values.size(), r.values.size());
  NormExpList values = x.values;
  for (std::size_t i = 0; i < n; ++i)
    if (values[i]->is<norm::Wildcard>()) values[i] = r.values[i];
  NormExpRef agree = normTrue();
  for (std::size_t i = n; i-- > 0;) {
    if (x.values[i]->is<norm::Wildcard>() || r.values[i]->is<norm::Wildcard>()) continue;
    NormTypeRef type = i < x.profile.size() ? x.profile[i] : carriedType(*x.values[i]);
    NormExpRef same = cx.exp(norm::Binary{kEq, type, r.values[i], x.values[i]});
    agree = cx.exp(norm::Binary{kAnd, normBool(), same, agree});
  }
  return {cx.stm(norm::Send{x.port, x.profile, std::move(values)}), cx.stm(norm::On{agree})};
}

bool sendsAny(const norm::Send& send) {
  return std::any_of(send.values.begin(), send.values.end(), [](NormExpRef v) { return v->is<norm::Wildcard>(); });
}

// A send met by receivers, waiting ones included; it stays as it is unless
// it sends "any".
Communicated sendToReceivers(const NormStm& sendStm, TargetLists lists, CompositionContext& cx) {
  const norm::Send& send = *sendStm.as<norm::Send>();
  NormStmRef comm =
      sendsAny(send) ? cx.stm(norm::Send{send.port, send.profile, refine(send.values, lists, cx)}) : &sendStm;
  return {comm, transfer(send.values, lists, cx)};
}


// A receive met by waiting receivers: constant targets turn it into a
// send, otherwise it waits with them.
Communicated receiveWithWaiting(const norm::Receive& receive, const std::string& port,
                                const std::vector<NormExpList>& waiting, CompositionContext& cx) {
  if (allConstant(receive.targets))
    return {cx.stm(norm::Send{port, receive.profile, receive.targets}),
            transfer(receive.targets, listsOf(waiting), cx)};
  std::vector<NormExpList> lists = waiting;
  lists.push_back(receive.targets);
  return {cx.stm(norm::Comm{port, std::move(lists)}), normNull()};
}

Communicated communicate(const NormStm& x, const NormStm& r, CompositionContext& cx) {
  if (x.is<norm::Sync>() && r.is<norm::Sync>()) return {&x, normNull()};
  const auto* xSend = x.as<norm::Send>();
  const auto* rSend = r.as<norm::Send>();
  const auto* xReceive = x.as<norm::Receive>();
  const auto* rReceive = r.as<norm::Receive>();
  const auto* xComm = x.as<norm::Comm>();
  const auto* rComm = r.as<norm::Comm>();
  if (xSend && rReceive) return sendToReceivers(x, single(rReceive->targets), cx);
  if (xReceive && rSend) return sendToReceivers(r, single(xReceive->targets), cx);
  if (xSend && rSend) return sendWithSend(*xSend, *rSend, cx);
  if (xSend && rComm) return sendToReceivers(x, listsOf(rComm->targets), cx);
  if (xComm && rSend) return sendToReceivers(r, listsOf(xComm->targets), cx);
  if (xReceive && rReceive) {
    if (allConstant(xReceive->targets))
      return {cx.stm(norm::Send{xReceive->port, xReceive->profile, xReceive->targets}),
              transfer(xReceive->targets, single(rReceive->targets), cx)};
    if (allConstant(rReceive->targets))
      return {cx.stm(norm::Send{rReceive->port, rReceive->profile, rReceive->targets}),
              transfer(rReceive->targets, single(xReceive->targets), cx)};
    return {cx.stm(norm::Comm{xReceive->port, {xReceive->targets, rReceive->targets}}), normNull()};
  }
  if (xComm && rReceive) return receiveWithWaiting(*rReceive, xComm->port, xComm->targets, cx);
  if (xReceive && rComm) return receiveWithWaiting(*xReceive, xReceive->port, rComm->targets, cx);
  if (xComm && rComm) return {cx.stm(norm::Comm{xComm->port, concat(rComm->targets, xComm->targets)}), normNull()};
  reportUnexpectedFailure("makeComposition.mkComm", cx.phase);
}

// x with r: the communication and the parts around it. The targets and
// the header are joined for the whole combination at once.
SplitTrans combine(const SplitTrans& x, const SplitTrans& r, CompositionContext& cx) {
  Communicated c = communicate(*x.comm, *r.comm, cx);
  SplitTrans out;
  out.after = joinParts({x.after, r.after}, cx);
  out.comm = c.comm;
  out.before = joinParts({x.before, r.before, c.transfer}, cx);
  out.port = x.port;
  return out;
}

using NameList = std::vector<std::string>;
using NameListOf = const NameList& (*)(const SplitTrans&);

const NameList& targetsOf(const SplitTrans& s) { return s.targets(); }
const NameList& lowerOf(const SplitTrans& s) { return s.header->lower; }
const NameList& sourcesOf(const SplitTrans& s) { return s.header->sources; }
const NameList& commsOf(const SplitTrans& s) { return s.header->label.comms; }
const NameList& partsOf(const SplitTrans& s) { return s.header->label.parts; }

enum class PartnerOrder { BranchOrder, LastFirst };

// One list of each partner, one after the other, built at its final size.
NameList joinedLists(const std::vector<const SplitTrans*>& combination, NameListOf listOf, PartnerOrder order) {
  const std::size_t n = combination.size();
  std::size_t size = 0;
  for (const SplitTrans* s : combination) size += listOf(*s).size();
  NameList out;
  out.reserve(size);
  for (std::size_t i = 0; i < n; ++i)
    for (const std::string& name : listOf(*combination[order == PartnerOrder::LastFirst ? n - 1 - i : i]))
      out.push_back(name);
  return out;
}

// The header of the combination: lower and sources in branch order, the
// label's comms and parts last partner first, the first partner's interval.
void joinHeaders(const std::vector<const SplitTrans*>& combination, Trans& header) {
  header.lower = joinedLists(combination, lowerOf, PartnerOrder::BranchOrder);
  header.interval = combination.front()->header->interval;
  header.sources = joinedLists(combination, sourcesOf, PartnerOrder::BranchOrder);
  header.label.comms = joinedLists(combination, commsOf, PartnerOrder::LastFirst);
  header.label.parts = joinedLists(combination, partsOf, PartnerOrder::LastFirst);
}

}  // namespace

bool isConstantPattern(const NormExp& e) {
  const NormExp* p = &e;
  while (const auto* c = p->as<norm::Construct>()) p = c->argument;
  return p->is<norm::IntConst>() || p->is<norm::True>() || p->is<norm::False>() ||
         p->is<norm::EnumConst>() || p->is<norm::UnionConst>();
}

SplitTrans mkComm(const std::vector<const SplitTrans*>& combination, Trans& header, CompositionContext& cx) {
  const std::size_t n = combination.size();
  if (n == 1) {
    SplitTrans lone = *combination.front();
    copyHeader(*lone.header, header);
    lone.header = &header;
    return lone;
  }
  SplitTrans acc = combine(*combination[n - 2], *combination[n - 1], cx);
  for (std::size_t k = n - 2; k-- > 0;) acc = combine(*combination[k], acc, cx);
  acc.to = cx.stm(norm::To{joinedLists(combination, targetsOf, PartnerOrder::BranchOrder)});
  joinHeaders(combination, header);
  acc.header = &header;
  return acc;
}

}  // namespace velc
