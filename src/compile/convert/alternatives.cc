/*
 * Cuts a transition statement into straight alternatives, then prepares one alternative at a time
 * for output. Splitting recurses through Located, Tag, Seq and Select, takes anything else as a
 * leaf, and draws leaf names from the counter in cx.process. Sequences combine the alternatives of
 * their parts, joining names with "_"; the lower lists refer to alternatives by name, so they are
 * rewritten along with the names. On the result, normSequence has to run before stmInterval, which
 * does not look inside a Located wrapper and would miss a wait there.
 */
#include "compile/convert/alternatives.h"

#include <limits>
#include <utility>

#include "base/internal_failure.h"
#include "compile/convert/conv_stm.h"

namespace velc {

namespace {

// The limit is tested before the increment because signed overflow is undefined; a process that
// uses up the range ends in an internal failure.
std::string nextName(ConversionContext& cx) {
  std::int32_t& counter = cx.process.alternativeCounter;
  if (counter == std::numeric_limits<std::int32_t>::max()) reportUnexpectedFailure("toTTS", cx.phase);
  ++counter;
  return std::to_string(counter);
}

// The leaves of a tree of sequences, in order.
void flattenSeq(NormStmRef s, NormStmList& out) {
  // An explicit stack keeps a long chain from deepening the call stack. The second half is pushed
  // before the first so that the first comes off next: Seq(a, Seq(b, c)) yields a, b, c.
  std::vector<NormStmRef> work{s};
  while (!work.empty()) {
    NormStmRef t = work.back();
    work.pop_back();
    if (const auto* q = t->as<norm::Seq>()) {
      work.push_back(q->second);
      work.push_back(q->first);
    } else {
      out.push_back(t);
    }
  }
}

// Makes a the sequence "a then b". With a named 2 over {1} and b named 4 over {3}, the result is
// 2_4 over {1_4, 2_3}. The name is extended last, since the second loop still needs the old
// a.name.
void appendTo(Alternative& a, const Alternative& b) {
  for (std::string& l : a.lower) (l += "_") += b.name;
  for (const std::string& l : b.lower) a.lower.push_back(a.name + "_" + l);
  (a.name += "_") += b.name;
  a.statements.insert(a.statements.end(), b.statements.begin(), b.statements.end());
  a.tags.insert(a.tags.end(), b.tags.begin(), b.tags.end());
}

// Pairs every left alternative with every right one, the left varying slowest: {1, 2} with {3, 4}
// gives 1_3, 1_4, 2_3, 2_4. An empty side gives an empty result.
std::vector<Alternative> product(std::vector<Alternative> as, const std::vector<Alternative>& bs) {
  // The common case, one alternative on the right, extends in place so a
  // long sequence stays linear.
  if (bs.size() == 1) {
    for (Alternative& a : as) appendTo(a, bs.front());
    return as;
  }
  std::vector<Alternative> out;
  out.reserve(as.size() * bs.size());
  for (const Alternative& a : as)
    for (const Alternative& b : bs) {
      Alternative r;
      r.name = a.name + "_" + b.name;
      r.statements = a.statements;
      r.statements.insert(r.statements.end(), b.statements.begin(), b.statements.end());
      r.tags = a.tags;
      r.tags.insert(r.tags.end(), b.tags.begin(), b.tags.end());
      // Same priority rule as in appendTo: the pair outranks the pairs in which one component is
      // replaced by an alternative that component outranks.
      for (const std::string& l : a.lower) r.lower.push_back(l + "_" + b.name);
      for (const std::string& l : b.lower) r.lower.push_back(a.name + "_" + l);
      out.push_back(std::move(r));
    }
  return out;
}

std::vector<Alternative> split(NormStmRef s, ConversionContext& cx) {
  if (const auto* l = s->as<norm::Located>()) {
    std::vector<Alternative> alts = split(l->statement, cx);
    // The location survives as a Located around Null at the head of each alternative, where
    // normSequence picks it up later. A single marker node is shared by them all.
    NormStmRef marker = cx.stm(norm::Located{l->location, normNull()});
    for (Alternative& a : alts) a.statements.insert(a.statements.begin(), marker);
    return alts;
  }
  // The tag leaves the statement and enters the tag list; Null takes its place in the sequence.
  if (const auto* t = s->as<norm::Tag>()) return {Alternative{{}, {normNull()}, {t->name}, nextName(cx)}};
  if (s->is<norm::Seq>()) {
    // Splitting is associative, so a chain of any shape folds from the left.
    NormStmList parts;
    flattenSeq(s, parts);
    std::vector<Alternative> acc = split(parts.front(), cx);
    // Parts are split from left to right because each split advances the counter. From a counter
    // at 0, a choice of two leaves followed by a third gives 1 and 2, then 3, and so 1_3 and 2_3.
    for (std::size_t k = 1; k < parts.size(); ++k) acc = product(std::move(acc), split(parts[k], cx));
    return acc;
  }
  if (const auto* sel = s->as<norm::Select>()) {
    std::vector<Alternative> out;
    // Holds the names from the groups already handled, so later groups have priority over earlier
    // ones. Three groups with one leaf each, named 1, 2 and 3, get the lower lists {}, {1} and {1,
    // 2}. The names of a group are added after its own lists are filled, which leaves its members
    // unranked among themselves.
    std::vector<std::string> earlier;
    for (const NormStmList& group : sel->groups) {
      std::vector<Alternative> groupAlts;
      for (NormStmRef b : group) {
        std::vector<Alternative> alts = split(b, cx);
        groupAlts.insert(groupAlts.end(), alts.begin(), alts.end());
      }
      for (Alternative& a : groupAlts) a.lower.insert(a.lower.end(), earlier.begin(), earlier.end());
      for (const Alternative& a : groupAlts) earlier.push_back(a.name);
      out.insert(out.end(), groupAlts.begin(), groupAlts.end());
    }
    return out;
  }
  // If, While and Foreach end up here whole; a Select inside one of them is not split and is
  // rejected by normSequence.
  return {Alternative{{}, {s}, {}, nextName(cx)}};
}

}  // namespace

std::vector<Alternative> splitAlternatives(NormStmRef stm, ConversionContext& cx) { return split(stm, cx); }

NormStmRef normSequence(NormStmRef s, std::vector<Location>& locations, ConversionContext& cx) {
  while (const auto* l = s->as<norm::Located>()) {
    locations.push_back(l->location);
    s = l->statement;
  }
  if (const auto* f = s->as<norm::Foreach>())
    return cx.stm(norm::Foreach{f->variable, normSequence(f->body, locations, cx)});
  if (const auto* w = s->as<norm::While>())
    return cx.stm(norm::While{w->condition, normSequence(w->body, locations, cx)});
  if (const auto* q = s->as<norm::Seq>()) {
    // The first half is walked before the second to keep the locations in statement order; the If
    // below does the same with its then part.
    NormStmRef first = normSequence(q->first, locations, cx);
    return cx.stm(norm::Seq{first, normSequence(q->second, locations, cx)});
  }
  if (const auto* i = s->as<norm::If>()) {
    NormStmRef t = normSequence(i->thenPart, locations, cx);
    return cx.stm(norm::If{i->condition, t, normSequence(i->elsePart, locations, cx)});
  }
  // Splitting dissolves each Select at the top or in a sequence, so one met here sits inside a
  // loop or a conditional, which cannot be compiled.
  if (s->is<norm::Select>()) {
    cx.phase.err() << "cannot compile: unexpected case in normSequence, please report it\n";
    cx.phase.stop();
  }
  return s;
}

// The caller sets the starting values, 0 and the unbounded interval. Both are shared by the whole
// walk: waits in either branch of an If narrow the same interval, and endsInLoop keeps its value
// when no To is met.
NormStmRef stmInterval(NormStmRef s, std::int32_t& endsInLoop, TimeInterval& interval, ConversionContext& cx) {
  if (const auto* w = s->as<norm::WaitRef>()) {
    // A WaitRef holds just an index; the interval itself sits in the context's table, and an index
    // without an entry is an internal failure.
    const TimeInterval* entry = cx.intervals.at(w->k);
    if (!entry) reportUnexpectedFailure("toTTS", cx.phase);
    interval = intersect(interval, *entry);
    return normNull();
  }
  if (const auto* t = s->as<norm::To>()) {
    endsInLoop = t->targets.empty() ? 1 : 0;
    return s;
  }
  if (const auto* f = s->as<norm::Foreach>())
    return cx.stm(norm::Foreach{f->variable, stmInterval(f->body, endsInLoop, interval, cx)});
  if (const auto* w = s->as<norm::While>())
    return cx.stm(norm::While{w->condition, stmInterval(w->body, endsInLoop, interval, cx)});
  if (const auto* q = s->as<norm::Seq>()) {
    NormStmRef first = stmInterval(q->first, endsInLoop, interval, cx);
    return cx.stm(norm::Seq{first, stmInterval(q->second, endsInLoop, interval, cx)});
  }
  if (const auto* i = s->as<norm::If>()) {
    NormStmRef t = stmInterval(i->thenPart, endsInLoop, interval, cx);
    return cx.stm(norm::If{i->condition, t, stmInterval(i->elsePart, endsInLoop, interval, cx)});
  }
  return s;
}

}  // namespace velc
