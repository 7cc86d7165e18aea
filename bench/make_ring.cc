// make_ring N: writes on standard output a token ring of N instances of one
// process, for benchmarking the composition. Port p<i> goes from node i-1
// to node i (p1 from node N); the token is one bit, sent on to the next
// node or flipped in place, so the composed model has 2N transitions: one
// synchronisation per port and one local transition per node.
// make_ring --promela N writes the same ring as SPIN users write it: one
// proctype that init runs N times.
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

// SPIN allows at most 255 channels, so each port is a one-place buffer in
// global arrays, taken and filled atomically.
const char* const kPromelaNode = R"(proctype Node(int i; bit start) {
  bit tok = 0;
  if
  :: start -> tok = 1; goto holding
  :: else -> goto idle
  fi;
idle:
  atomic { busy[i] -> tok = word[i]; busy[i] = 0 }; goto holding;
holding:
  if
  :: tok = !tok; goto holding
  :: atomic { !busy[(i + 1) % N] -> word[(i + 1) % N] = tok; busy[(i + 1) % N] = 1 }; goto idle
  fi
}

)";

std::string port(long i) { return std::string("p").append(std::to_string(i)); }

void writePromela(long n) {
  std::cout << "#define N " << n << "\nbit busy[N];\nbit word[N];\n\n" << kPromelaNode << "init {\n  atomic {\n";
  for (long i = 0; i < n; ++i) std::cout << "    run Node(" << i << ", " << (i == 0 ? 1 : 0) << ");\n";
  std::cout << "  }\n}\n";
}

}  // namespace

int main(int argc, char** argv) {
  const bool promela = argc > 1 && std::string(argv[1]) == "--promela";
  const int arg = promela ? 2 : 1;
  long n = argc > arg ? std::strtol(argv[arg], nullptr, 10) : 0;
  if (n < 2) {
    std::cerr << "usage: make_ring [--promela] N (N >= 2)\n";
    return 2;
  }
  if (promela) {
    writePromela(n);
    return 0;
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
