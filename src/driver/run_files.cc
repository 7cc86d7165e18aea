#include "driver/run_files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "driver/file_names.h"
#include "driver/mem_string.h"
#include "driver/remove_tree.h"

namespace velc {

const std::vector<std::string> sourceExtensions{"vlm"};

RunFiles::~RunFiles() {
  if (inputFd > 2) ::close(inputFd);
}

namespace {

[[noreturn]] void refuse(std::ostream& console, std::string_view message, const std::string& name) {
  console << message << name << '\n';
  console.flush();
  throw Bye{};
}

[[noreturn]] void refuse(std::ostream& console, std::string_view message) {
  console << message;
  console.flush();
  throw Bye{};
}

bool isInput(const std::string& path, const RunFiles& files) {
  return files.input && fileIdOf(path) == files.input;
}

// Opens for writing without waiting on a named pipe that has no reader, and
// without taking a terminal; the descriptor is made blocking afterwards.
std::unique_ptr<FdOutStream> openForWriting(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                  0666);
  if (fd < 0) return nullptr;
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return std::make_unique<FdOutStream>(fd);
}

std::optional<FileId> regularFileId(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileId{st.st_dev, st.st_ino};
}

void openInput(Options& options, RunFiles& files, std::ostream& console) {
  if (options.inFile.empty()) {
    files.input = regularFileId(0);
    return;
  }
  std::string name = canonicalPath(options.inFile);
  auto extension = splitExtension(name).extension;
  if (!extension || !memString(*extension, sourceExtensions)) {
    refuse(console, "unknown format for input file: ", name);
  }
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) refuse(console, "cannot open ", name);
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    refuse(console, "cannot open ", name);
  }
  files.inputFd = fd;
  files.inputName = name;
  files.input = regularFileId(fd);
}

// The input's identity is known before the error file is created, so that
// naming the input after "-o" cannot truncate it.
std::optional<FileId> inputIdBeforeOpening(const Options& options) {
  if (options.inFile.empty()) return regularFileId(0);
  struct stat st;
  if (::stat(canonicalPath(options.inFile).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return std::nullopt;
  }
  return FileId{st.st_dev, st.st_ino};
}

void openErrorFile(Options& options, StreamCells& streams, RunFiles& files,
                   std::ostream& console) {
  if (options.errFile.empty()) return;
  std::string name = canonicalPath(options.errFile);
  auto input = inputIdBeforeOpening(options);
  if (input && fileIdOf(name) == input) refuse(console, "cannot write over the input file ", name);
  files.errFile = openForWriting(name);
  if (!files.errFile) refuse(console, "cannot open ", name);
  streams.err = files.errFile.get();
}

void openOutputFile(const std::string& name, StreamCells& streams, RunFiles& files,
                    std::ostream& console) {
  if (isInput(name, files)) refuse(console, "cannot write over the input file ", name);
  files.outFile = openForWriting(name);
  if (!files.outFile) refuse(console, "cannot open ", name);
  streams.out = files.outFile.get();
}

void makeTtsDirectory(const std::string& name, const RunFiles& files, RunState& state,
                      std::ostream& console) {
  state.baseName = ttsBaseName(name);
  // The base name is written into generated C string literals.
  if (!isCStringSafe(state.baseName)) refuse(console, "cannot create ", name);
  removeTree(name, RemovalGuard{state.baseName, files.input}, console);
  if (::mkdir(name.c_str(), 0777) != 0) refuse(console, "cannot create ", name);
}

void prepareOutput(Options& options, StreamCells& streams, RunFiles& files, RunState& state,
                   std::ostream& console) {
  if (options.outFile.empty()) {
    if (options.mode == OutputMode::TtsDirectory) {
      refuse(console, "cannot create tts on standard output, please specify outfile\n");
    }
    return;
  }
  std::string name = canonicalPath(dropTrailingSlash(options.outFile));
  state.outputPath = name;
  if (options.mode == OutputMode::CheckOnly) {
    auto extension = splitExtension(name).extension;
    if (extension == "tts") {
      options.mode = OutputMode::TtsDirectory;
    } else if (extension == "lotos") {
      refuse(console, "cannot generate Lotos code, consider dorn\n");
    } else if (extension == "vlm") {
      options.mode = OutputMode::SourceOutput;
    } else {
      refuse(console, "unknown format for output file: ", name);
    }
  }
  if (options.mode == OutputMode::TtsDirectory) {
    makeTtsDirectory(name, files, state, console);
  } else {
    openOutputFile(name, streams, files, console);
  }
}

}  // namespace

void openRunFiles(Options& options, StreamCells& streams, RunFiles& files, RunState& state,
                  std::ostream& console) {
  openErrorFile(options, streams, files, console);
  openInput(options, files, console);
  prepareOutput(options, streams, files, state, console);
  // An unchecked program is never compiled, whatever "-p" said.
  if (options.mode == OutputMode::TtsDirectory || options.mode == OutputMode::AbstractTts) {
    options.check = 1;
  }
}

void readInput(RunFiles& files, RunState& state, std::ostream& console) {
  if (!readAll(files.inputFd, state.sourceText)) {
    refuse(console, "cannot open ", files.inputName.empty() ? "-" : files.inputName);
  }
}

}  // namespace velc
