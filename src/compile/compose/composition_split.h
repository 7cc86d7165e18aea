#pragma once
// A transition cut at its first communication, the form in which the
// synchronisation combines partner transitions, and back.
#include <string>
#include <string_view>
#include <vector>

#include "compile/compose/composition_context.h"
#include "compile/instantiate/renaming.h"
#include "compile/norm/trans.h"

namespace velc {

struct SplitTrans {
  NormStmRef to = nullptr;      // the final To
  NormStmRef after = nullptr;   // what follows the communication; Null if nothing
  NormStmRef comm = nullptr;    // the first Comm, Send, Receive or Sync; Null if none
  NormStmRef before = nullptr;  // what precedes it; Null if nothing
  std::string_view port;        // the port of the communication, held by its node; "" without one
  // The header (lower, interval, sources, the label's comms and parts),
  // read in place: a split transition's is its transition's, a
  // combination's is kept by whoever combines.
  const Trans* header = nullptr;
  // The action it was split from, while the parts above are those of that
  // action: reassembling gives it back.
  NormStmRef action = nullptr;

  const std::vector<std::string>& targets() const { return to->as<norm::To>()->targets; }
};

// a followed by b: b replaces a trailing Null of a's sequence instead of
// following it.
NormStmRef joinStm(NormStmRef a, NormStmRef b, CompositionContext& cx);

// Splits a transition whose action ends with a To; any other action stops
// the run with "cannot compile: transition with no target state". The
// split reads the transition's header in place: t must outlive it.
SplitTrans breakTrans(const Trans& t, CompositionContext& cx);

// before ; communication ; after ; To targets, the Null parts left out.
NormStmRef reassembledAction(const SplitTrans& s, CompositionContext& cx);

// The header of `from` (lower, interval, sources, the label's comms and
// parts) copied into `to`.
void copyHeader(const Trans& from, Trans& to);

// Moved: the header belongs to a process the composition made in the
// arena (not const), which nothing reads again.
enum class HeaderUse { Copied, Moved };

// The transition of s written to `out`, a new one: its header copied or
// moved, its action reassembled.
void reassemble(const SplitTrans& s, Trans& out, CompositionContext& cx, HeaderUse header = HeaderUse::Copied);

// The port of every Comm, Send, Receive and Sync reachable through Seq
// nodes renamed; other statements are kept.
NormStmRef renameCommPorts(NormStmRef s, const RenamingList& pairs, CompositionContext& cx);

}  // namespace velc
