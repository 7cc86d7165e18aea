// Placeholder: writes empty tables until the generator lands.
#include <fstream>
int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::ofstream out(argv[2]);
  out << "// generated\n";
  return out ? 0 : 1;
}
