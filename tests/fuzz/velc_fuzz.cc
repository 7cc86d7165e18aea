// velc-fuzz: a libFuzzer target that compiles each input as a user's
// command line would, in a fresh directory: "velc -t -j m.vlm m.tts", then
// "velc -G m.vlm" and "velc -e m.vlm". A crash, a sanitizer report or a
// time-out fails the run; so does an answer that asks to be reported
// ("please report it") or an exception no phase caught, which abort.
#include <fcntl.h>
#include <sanitizer/common_interface_defs.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "driver/driver.h"

namespace {

namespace fs = std::filesystem;

// The standard error of the process as it was before a run redirected
// descriptor 2, where reports go.
int originalStderr = 2;

void say(const std::string& text) { (void)!::write(originalStderr, text.data(), text.size()); }

std::string fileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// One velc run on the given arguments: what it writes to its error
// streams, std::cerr and descriptor 2 (where an uncaught failure is
// reported). Standard output, which prints the model back, is dropped.
// While it runs, libFuzzer's own lines go to descriptor 2 as well; the
// sanitizers report to the original standard error.
std::string runVelc(std::vector<std::string> args, const fs::path& errFile) {
  args.insert(args.begin(), "velc");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::ostringstream out, err;
  std::streambuf* oldOut = std::cout.rdbuf(out.rdbuf());
  std::streambuf* oldErr = std::cerr.rdbuf(err.rdbuf());
  int fd = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::dup2(fd, 2);
    ::close(fd);
  }
  velc::runDriver(static_cast<int>(args.size()), argv.data());
  ::dup2(originalStderr, 2);
  std::cout.rdbuf(oldOut);
  std::cerr.rdbuf(oldErr);
  std::cout.clear();
  std::cerr.clear();
  return err.str() + fileText(errFile);
}

// A fresh directory for one input, removed with everything in it.
class WorkDirectory {
 public:
  WorkDirectory() {
    std::string pattern = (fs::temp_directory_path() / "velc-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
      say("velc-fuzz: cannot make a work directory\n");
      std::abort();
    }
    dir_ = pattern;
  }
  ~WorkDirectory() {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  WorkDirectory(const WorkDirectory&) = delete;
  WorkDirectory& operator=(const WorkDirectory&) = delete;
  const fs::path& path() const { return dir_; }

 private:
  fs::path dir_;
};

// A line of velc's own that asks to be reported, or that reports an
// exception no phase caught; the lines that quote the input start with
// blanks.
bool isInternalFailure(const std::string& errors) {
  std::istringstream lines(errors);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == ' ') continue;
    if (line.ends_with("please report it") || line.starts_with("unhandled exception")) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Reports must reach the real standard error while a run redirects it.
  originalStderr = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
  if (originalStderr < 0) originalStderr = 2;
  __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(originalStderr)));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bool failed = false;
  {
    WorkDirectory work;
    const fs::path source = work.path() / "m.vlm";
    std::ofstream(source, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const fs::path errFile = work.path() / "stderr";
    const std::vector<std::vector<std::string>> runs = {
        {"-t", "-j", source.string(), (work.path() / "m.tts").string()},
        {"-G", source.string()},
        {"-e", source.string()},
    };
    for (const std::vector<std::string>& args : runs) {
      std::string output = runVelc(args, errFile);
      if (isInternalFailure(output)) {
        std::string command = "velc";
        for (const std::string& a : args) command += " " + a;
        say("velc-fuzz: " + command + " reports an internal failure:\n" + output);
        failed = true;
        break;
      }
    }
  }
  if (failed) std::abort();
  return 0;
}
