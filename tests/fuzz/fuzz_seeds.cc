// velc-fuzz-seeds OUT CASES_DIR EXAMPLES_DIR: writes the fuzzer's seeds
// into OUT, emptied first: every example, and every .vlm file that an
// end-to-end case writes, each under a name of its own.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "../e2e/case_file.h"

namespace fs = std::filesystem;

namespace {

std::string fileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// "dir/name.case" and "m.vlm" give "dir_name_m.vlm".
std::string seedName(const fs::path& relativeCase, const std::string& file) {
  std::string name = (relativeCase.parent_path() / relativeCase.stem()).string() + "_" + file;
  for (char& c : name)
    if (c == '/') c = '_';
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: velc-fuzz-seeds OUT CASES_DIR EXAMPLES_DIR\n";
    return 2;
  }
  const fs::path out = argv[1], cases = argv[2], examples = argv[3];
  fs::remove_all(out);
  fs::create_directories(out);
  int written = 0;
  for (const auto& entry : fs::directory_iterator(examples))
    if (entry.path().extension() == ".vlm") {
      fs::copy_file(entry.path(), out / ("example_" + entry.path().filename().string()));
      ++written;
    }
  for (const auto& entry : fs::recursive_directory_iterator(cases)) {
    if (entry.path().extension() != ".case") continue;
    std::string error;
    std::optional<velc::e2e::Case> c = velc::e2e::parseCase(fileText(entry.path()), error);
    if (!c) continue;  // the end-to-end runner reports it
    for (const velc::e2e::Section& s : c->sections) {
      if (s.kind != "file" || fs::path(s.path).extension() != ".vlm") continue;
      std::ofstream(out / seedName(fs::relative(entry.path(), cases), s.path), std::ios::binary) << s.text;
      ++written;
    }
  }
  if (written == 0) {
    std::cerr << "velc-fuzz-seeds: no seeds found\n";
    return 1;
  }
  return 0;
}
