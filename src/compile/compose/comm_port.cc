/*
 * Finds the port of the first communication in a normalised statement by walking its sequences
 * with an explicit stack.
 */
#include "compile/compose/comm_port.h"

#include <vector>

namespace velc {

std::string commPort(const NormStm& root) {
  // Depth first, first part before second, without recursion along chains.
  std::vector<const NormStm*> work{&root};
  while (!work.empty()) {
    const NormStm* s = work.back();
    work.pop_back();
    if (const auto* x = s->as<norm::Send>()) return x->port;
    if (const auto* x = s->as<norm::Receive>()) return x->port;
    if (const auto* x = s->as<norm::Sync>()) return x->port;
    if (const auto* x = s->as<norm::Comm>()) return x->port;
    if (const auto* q = s->as<norm::Seq>()) {
      // The last push is popped first, so first goes on top and is searched completely before
      // second.
      work.push_back(q->second);
      work.push_back(q->first);
    }
  }
  return "";
}

}  // namespace velc
