#pragma once
// Runs the pipeline on a thread whose stack grows with the input, so that
// deep nesting in the source never overflows the stack of a recursive phase.
//
// Stack policy: the parse, the checks, the printers and every later phase
// run on this stack, sized to the input, so a recursion over nesting depth
// is bounded by the input and needs no guard of its own. A list's length is
// not nesting: lists of declarations, sequences, transitions and branches
// are walked with loops (or an explicit work stack), never one call per
// element.
#include <cstddef>
#include <functional>

namespace velc {

// About 1 KiB per input byte, at least 64 MiB, at most 4 GiB.
std::size_t stackSizeFor(std::size_t inputBytes);

// Runs `body` on a thread with that stack and gives its result; runs it on
// the calling thread when no such thread can be made.
int runWithStack(std::size_t stackBytes, const std::function<int()>& body);

}  // namespace velc
