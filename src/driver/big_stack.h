#pragma once
// Runs the pipeline on a thread whose stack grows with the input, so that
// deep nesting in the source never overflows the stack of a recursive phase.
#include <cstddef>
#include <functional>

namespace velc {

// About 1 KiB per input byte, at least 64 MiB, at most 4 GiB.
std::size_t stackSizeFor(std::size_t inputBytes);

// Runs `body` on a thread with that stack and gives its result; runs it on
// the calling thread when no such thread can be made.
int runWithStack(std::size_t stackBytes, const std::function<int()>& body);

}  // namespace velc
