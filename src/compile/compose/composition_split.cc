/*
 * Takes a transition's action apart around its communication and puts it together again.
 * breakTrans yields the parts, and reassemble writes the header and the rejoined action into an
 * output transition. Both can record the parts in the context under the action node's address,
 * which turns a later split of that node into one lookup. A split that still carries its action
 * skips the rebuild.
 */
#include "compile/compose/composition_split.h"

#include <utility>

#include "compile/convert/conv_stm.h"
#include "compile/convert/seq_walk.h"

namespace velc {

namespace {

bool isCommunication(const NormStm& s) {
  return s.is<norm::Comm>() || s.is<norm::Send>() || s.is<norm::Receive>() || s.is<norm::Sync>();
}

std::string_view portOf(const NormStm& s) {
  if (const auto* x = s.as<norm::Comm>()) return x->port;
  if (const auto* x = s.as<norm::Send>()) return x->port;
  if (const auto* x = s.as<norm::Receive>()) return x->port;
  if (const auto* x = s.as<norm::Sync>()) return x->port;
  return "";
}

// The statements of [first, last) in sequence; Null when there are none.
NormStmRef seqRange(NormStmList::const_iterator first, NormStmList::const_iterator last,
                    CompositionContext& cx) {
  if (first == last) return normNull();
  if (last - first == 1) return *first;
  return seqList(NormStmList(first, last), cx.patterns());
}

// True when reassembling the parts of the action builds it again as it is:
// a chain of Seq nodes whose first parts are neither Seq nor Null.
bool isPlainChain(NormStmRef s) {
  while (const auto* q = s->as<norm::Seq>()) {
    if (q->first->is<norm::Seq>() || q->first->is<norm::Null>()) return false;
    s = q->second;
  }
  return true;
}

}  // namespace

NormStmRef joinStm(NormStmRef a, NormStmRef b, CompositionContext& cx) {
  // Down the right spine of a, then rebuilt from its end.
  InlineStack<NormStmRef, 16> firsts;
  NormStmRef last = a;
  while (const auto* q = last->as<norm::Seq>()) {
    firsts.push_back(q->first);
    last = q->second;
  }
  // A closing Null of a gives way to b: Seq(p, Null) joined with q becomes Seq(p, q). The nodes of
  // a are left untouched, since recorded parts may still point at them.
  NormStmRef tail = last->is<norm::Null>() ? b : cx.stm(norm::Seq{last, b});
  for (; !firsts.empty(); firsts.pop_back()) tail = cx.stm(norm::Seq{firsts.back(), tail});
  return tail;
}

SplitTrans breakTrans(const Trans& t, CompositionContext& cx) {
  SplitTrans s;
  s.header = &t;
  if (auto it = cx.reassembled.find(t.action); it != cx.reassembled.end()) {
    const CompositionContext::ActionParts& parts = it->second;
    s.to = parts.to;
    s.before = parts.before;
    s.comm = parts.comm;
    s.after = parts.after;
    s.port = portOf(*s.comm);
    s.action = t.action;
    return s;
  }
  NormStmList& leaves = cx.leafBuffer;
  leaves.clear();
  anySeqLeaf(t.action, [&](NormStmRef leaf) {
    leaves.push_back(leaf);
    return false;
  });
  if (!leaves.back()->is<norm::To>()) refuseCompilation("transition with no target state", cx.phase);
  s.to = leaves.back();
  leaves.pop_back();

  std::size_t c = 0;
  while (c < leaves.size() && !isCommunication(*leaves[c])) ++c;

  // Only the first communication is singled out. The leaves On, Send, Assign, with the To already
  // taken off, give c = 1: before is On, comm is Send and after is Assign. Without a communication
  // everything goes into before and the port is empty.
  if (c < leaves.size()) {
    s.before = seqRange(leaves.begin(), leaves.begin() + c, cx);
    s.comm = leaves[c];
    s.after = seqRange(leaves.begin() + c + 1, leaves.end(), cx);
  } else {
    s.before = seqRange(leaves.begin(), leaves.end(), cx);
    s.comm = normNull();
    s.after = normNull();
  }
  s.port = portOf(*s.comm);
  // Rejoining the parts need not reproduce a nested Seq or a Null in first position, so only a
  // plain chain is handed on as the split's action; any other is built anew by reassembledAction.
  if (isPlainChain(t.action)) {
    s.action = t.action;
    if (cx.keepParts)
      cx.reassembled.try_emplace(s.action, CompositionContext::ActionParts{s.before, s.comm, s.after, s.to});
  }
  return s;
}

NormStmRef reassembledAction(const SplitTrans& s, CompositionContext& cx) {
  // An action that is set wins over the parts, so code that changes or combines parts must leave
  // it null or the change would be lost.
  if (s.action != nullptr) return s.action;
  // Joined from the end, so that each join walks only the part it adds.
  NormStmRef action = s.to;
  for (NormStmRef part : {s.after, s.comm, s.before})
    if (!part->is<norm::Null>()) action = joinStm(part, action, cx);
  if (cx.keepParts)
    cx.reassembled.try_emplace(action, CompositionContext::ActionParts{s.before, s.comm, s.after, s.to});
  return action;
}

void copyHeader(const Trans& from, Trans& to) {
  to.lower = from.lower;
  to.interval = from.interval;
  to.sources = from.sources;
  to.label.comms = from.label.comms;
  to.label.parts = from.label.parts;
}

namespace {

void moveHeader(Trans& from, Trans& to) {
  to.lower = std::move(from.lower);
  to.interval = from.interval;
  to.sources = std::move(from.sources);
  to.label.comms = std::move(from.label.comms);
  to.label.parts = std::move(from.label.parts);
}

}  // namespace

void reassemble(const SplitTrans& s, Trans& out, CompositionContext& cx, HeaderUse header) {
  // Moving can empty the lists of the split's header, so Moved fits only its last use; a
  // transition that enters further combinations needs the copy.
  if (header == HeaderUse::Moved)
    moveHeader(const_cast<Trans&>(*s.header), out);
  else
    copyHeader(*s.header, out);
  out.action = reassembledAction(s, cx);
  out.label.port = s.port;
}

// A sequence comes back as new Seq nodes even when no port changes, so parts recorded for the old
// action are not found under the result. Statements other than the four communications, such as
// the closing To, are returned as the same node.
NormStmRef renameCommPorts(NormStmRef s, const RenamingList& pairs, CompositionContext& cx) {
  if (s->is<norm::Seq>()) {
    // The right spine with a loop; first parts may nest on their own.
    std::vector<NormStmRef> firsts;
    NormStmRef last = s;
    while (const auto* r = last->as<norm::Seq>()) {
      firsts.push_back(renameCommPorts(r->first, pairs, cx));
      last = r->second;
    }
    NormStmRef tail = renameCommPorts(last, pairs, cx);
    for (auto it = firsts.rbegin(); it != firsts.rend(); ++it) tail = cx.stm(norm::Seq{*it, tail});
    return tail;
  }
  if (const auto* x = s->as<norm::Comm>())
    return cx.stm(norm::Comm{lookupRenaming(pairs, x->port), x->targets});
  if (const auto* x = s->as<norm::Send>())
    return cx.stm(norm::Send{lookupRenaming(pairs, x->port), x->profile, x->values});
  if (const auto* x = s->as<norm::Receive>())
    return cx.stm(norm::Receive{lookupRenaming(pairs, x->port), x->profile, x->targets});
  if (const auto* x = s->as<norm::Sync>()) return cx.stm(norm::Sync{lookupRenaming(pairs, x->port)});
  return s;
}

}  // namespace velc
