// Runs every *.case file below the cases directory as one test: the case's
// files are laid out in a fresh directory, velc runs there, and its exit
// status, streams and files are compared with the case.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "case_file.h"

namespace fs = std::filesystem;

namespace velc::e2e {
namespace {

constexpr auto runTimeout = std::chrono::seconds(30);

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const fs::path& path, const std::string& text) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A fresh directory, removed with everything in it when the test ends.
class TempDir {
 public:
  TempDir() {
    // mkdtemp overwrites the X's in place, so it needs a writable string, which afterwards holds
    // the real path.
    std::string pattern = (fs::temp_directory_path() / "velc-e2e-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
  }
  ~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  const fs::path& root() const { return root_; }

 private:
  fs::path root_;
};

// Without a newline find gives npos, and substr then returns the whole text.
std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Creates only what must exist before the run; the other kinds fall through and are read by
// runVelc or checked by runCase. A symlink may come before its target in the case, since creating
// a link does not require the target to exist.
void layOut(const Section& s, const fs::path& work) {
  fs::path target = work / s.path;
  if (s.kind == "file") {
    writeFile(target, s.text);
  } else if (s.kind == "dir") {
    fs::create_directories(target);
  } else if (s.kind == "fifo") {
    fs::create_directories(target.parent_path());
    ASSERT_EQ(::mkfifo(target.c_str(), 0666), 0) << "cannot make fifo " << s.path;
  } else if (s.kind == "symlink") {
    fs::create_directories(target.parent_path());
    fs::create_symlink(firstLine(s.text), target);
  }
}

// finished stays false when fork fails or the time runs out. After a finished run either status
// holds the exit code, or signal names what killed the process and status stays -1.
struct RunResult {
  bool finished = false;
  int status = -1;
  std::string signal;
  std::string out;
  std::string err;
};

// Runs velc in a child whose streams are files in scratch. Files rather than pipes mean that
// nobody has to drain the output while velc runs, so a long output cannot block it. They lie
// outside work, where an outdir listing of the top directory would otherwise show them.
RunResult runVelc(const Case& c, const fs::path& work, const fs::path& scratch) {
  fs::path inPath = scratch / "stdin", outPath = scratch / "stdout", errPath = scratch / "stderr";
  const Section* input = c.find("stdin");
  writeFile(inPath, input ? input->text : "");
  std::vector<char*> argv;
  std::string name = "velc";
  argv.push_back(name.data());
  // execv wants pointers to mutable characters, so the arguments are copied; words must neither
  // change nor go away while argv points into it.
  std::vector<std::string> words = c.args;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  pid_t pid = ::fork();
  if (pid == 0) {
    int in = ::open(inPath.c_str(), O_RDONLY);
    int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    // The streams are opened before chdir, so their paths still resolve from the parent's
    // directory. _exit skips the exit handlers and stdio buffers inherited from the test process;
    // the parent sees a failed setup as exit status 127.
    if (in < 0 || out < 0 || err < 0 || ::chdir(work.c_str()) != 0) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    // An ignored signal and a resource limit both survive execv, so they govern velc itself. The
    // limit also covers its standard output and error, which are regular files here.
    if (c.fileSizeLimit > 0) {
      // As on a full disk: a write past the limit fails instead of killing velc.
      ::signal(SIGXFSZ, SIG_IGN);
      rlimit limit{static_cast<rlim_t>(c.fileSizeLimit), static_cast<rlim_t>(c.fileSizeLimit)};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(127);
    }
    ::execv(VELC_PATH, argv.data());
    ::_exit(127);
  }
  RunResult result;
  if (pid < 0) return result;
  auto deadline = std::chrono::steady_clock::now() + runTimeout;
  int wstatus = 0;
  for (;;) {
    // With WNOHANG waitpid returns 0 while the child still runs, so the loop can watch the
    // deadline between short sleeps.
    pid_t done = ::waitpid(pid, &wstatus, WNOHANG);
    if (done == pid) break;
    // After the kill a blocking waitpid reaps the child, so that it is gone before the caller
    // removes the directory it worked in.
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &wstatus, 0);
      return result;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  result.finished = true;
  if (WIFEXITED(wstatus)) {
    result.status = WEXITSTATUS(wstatus);
  } else if (WIFSIGNALED(wstatus)) {
    result.signal = strsignal(WTERMSIG(wstatus));
  }
  result.out = readFile(outPath);
  result.err = readFile(errPath);
  return result;
}

// Directory iteration has no fixed order, hence the sort. An outdir section must therefore name
// the entries one per line in byte order: files b and a give "a\nb\n", and an empty directory
// gives "". Subdirectories appear by name and are not entered.
std::string listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  std::string text;
  for (const std::string& n : names) text += n + "\n";
  return text;
}

void runCase(const fs::path& file) {
  std::string error;
  auto parsed = parseCase(readFile(file), error);
  ASSERT_TRUE(parsed) << file << ": " << error;
  const Case& c = *parsed;

  TempDir temp;
  fs::path work = temp.root() / "work";
  fs::create_directory(work);
  for (const Section& s : c.sections) {
    // A fatal assertion leaves only the function it stands in; without this wrapper a failed
    // layOut would still be followed by the run.
    ASSERT_NO_FATAL_FAILURE(layOut(s, work));
  }
  RunResult r = runVelc(c, work, temp.root());
  ASSERT_TRUE(r.finished) << "velc did not finish within " << runTimeout.count() << " s";
  ASSERT_TRUE(r.signal.empty()) << "velc was killed by " << r.signal << "\nstderr:\n" << r.err;

  EXPECT_EQ(r.status, c.status) << "exit status";
  const Section* out = c.find("stdout");
  const Section* err = c.find("stderr");
  // Both sides are masked, so a case may hold either a real stamp or the mark. A case without a
  // stdout section expects no output, and the same holds for stderr below.
  EXPECT_EQ(maskStamps(r.out), maskStamps(out ? out->text : "")) << "standard output";
  EXPECT_EQ(maskStamps(dropSanitizerNotes(r.err)), maskStamps(err ? err->text : "")) << "standard error";
  for (const Section& s : c.sections) {
    fs::path target = work / s.path;
    if (s.kind == "outfile") {
      ASSERT_TRUE(fs::is_regular_file(target)) << s.path << " is not a file";
      EXPECT_EQ(maskStamps(readFile(target)), maskStamps(s.text)) << s.path;
    } else if (s.kind == "outdir") {
      // symlink_status does not follow links, so a link to a directory fails here, and under
      // nofile even a dangling link counts as existing. The outfile check above does follow links.
      ASSERT_TRUE(fs::is_directory(fs::symlink_status(target))) << s.path << " is not a directory";
      EXPECT_EQ(listing(target), s.text) << "entries of " << s.path;
    } else if (s.kind == "nofile") {
      EXPECT_FALSE(fs::exists(fs::symlink_status(target))) << s.path << " exists";
    }
  }
}

std::string testName(std::string text) {
  for (char& ch : text) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return text;
}

// Must run before RUN_ALL_TESTS, which sees only tests already registered. Sorting the paths makes
// the registration order independent of the file system.
void registerCases() {
  fs::path root = E2E_CASES_DIR;
  std::vector<fs::path> files;
  if (fs::exists(root)) {
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (entry.is_regular_file() && entry.path().extension() == ".case") {
        files.push_back(entry.path());
      }
    }
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    fs::path group = fs::relative(file.parent_path(), root);
    // The directory below root becomes the suite: "cli/bad-args" gives cli_bad_args, while cases
    // directly in root have the relative path "." and go to e2e.
    std::string suite = group == "." ? "e2e" : testName(group.string());
    // The factory runs later, inside RUN_ALL_TESTS, when the files vector is gone; so the lambda
    // captures the path by value. googletest takes ownership of the returned test.
    testing::RegisterTest(suite.c_str(), testName(file.stem().string()).c_str(), nullptr,
                          nullptr, file.c_str(), 0, [file]() -> testing::Test* {
                            struct CaseTest : testing::Test {
                              explicit CaseTest(fs::path f) : file(std::move(f)) {}
                              void TestBody() override { runCase(file); }
                              fs::path file;
                            };
                            return new CaseTest(file);
                          });
  }
}

}  // namespace
}  // namespace velc::e2e

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  velc::e2e::registerCases();
  return RUN_ALL_TESTS();
}
