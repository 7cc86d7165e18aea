// make_ring N: writes on standard output a token ring of N instances of one
// process, for benchmarking the composition. Port p<i> goes from node i-1
// to node i (p1 from node N); the token is one bit, sent on to the next
// node or flipped in place, so the composed model has 2N transitions: one
// synchronisation per port and one local transition per node.
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

const char* const kNode = R"(process Node [prev : in bool, next : out bool] (start : bool) is
  states idle, holding
  var tok : bool := false
  init if start then tok := true; to holding else to idle end
  from idle prev ? tok; to holding
  from holding
    select
      tok := not tok; to holding
    [] next ! tok; to idle
    end

)";

std::string port(long i) { return "p" + std::to_string(i); }

}  // namespace

int main(int argc, char** argv) {
  long n = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
  if (n < 2) {
    std::cerr << "usage: make_ring N (N >= 2)\n";
    return 2;
  }
  std::cout << kNode << "component Ring is\n  port ";
  for (long i = 1; i <= n; ++i) {
    if (i > 1) std::cout << (i % 10 == 1 ? ",\n       " : ", ");
    std::cout << port(i);
  }
  std::cout << " : bool\n  par\n";
  for (long i = 1; i <= n; ++i) {
    const std::string in = port(i);
    const std::string out = port(i % n + 1);
    std::cout << (i == 1 ? "     " : "  || ") << in << ", " << out << " -> Node [" << in << ", " << out << "] ("
              << (i == 1 ? "true" : "false") << ")\n";
  }
  std::cout << "  end\n\nRing\n";
  return 0;
}
