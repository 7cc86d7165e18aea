#include "driver/run_files.h"

#include <cerrno>
#include <cstdlib>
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

// The mode an output name settles when no output option chose one;
// nothing for an extension that velc does not write.
std::optional<OutputMode> modeOfExtension(const std::string& name) {
  auto extension = splitExtension(name).extension;
  if (extension == "tts") return OutputMode::TtsDirectory;
  if (extension == "vlm") return OutputMode::SourceOutput;
  return std::nullopt;
}

// What the output step will write, known from the options alone: the
// output file, or the tts directory it recreates. Nothing for standard
// output or for an output name the output step refuses.
struct PlannedOutput {
  std::string name;  // canonical
  bool directory = false;
};

std::optional<PlannedOutput> plannedOutput(const Options& options) {
  if (options.outFile.empty()) return std::nullopt;
  std::string name = canonicalPath(dropTrailingSlash(options.outFile));
  OutputMode mode = options.mode;
  if (mode == OutputMode::CheckOnly) {
    auto settled = modeOfExtension(name);
    if (!settled) return std::nullopt;
    mode = *settled;
  }
  return PlannedOutput{name, mode == OutputMode::TtsDirectory};
}

// Whether two canonical names reach one file: by identity when both exist,
// by name otherwise.
bool sameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  auto first = fileIdOf(a);
  return first && first == fileIdOf(b);
}

// The canonical name of the directory holding a canonical name; nothing
// at "/", "." or a leading "..".
std::optional<std::string> parentOf(const std::string& name) {
  if (name == "/" || name == "." || lastArc(name) == "..") return std::nullopt;
  std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

// Whether a canonical name is the directory or lies somewhere below it,
// under any of the names that reach the directory.
bool liesWithin(const std::string& name, const std::string& directory) {
  for (std::optional<std::string> p = name; p; p = parentOf(*p)) {
    if (sameFile(*p, directory)) return true;
  }
  return false;
}

// Whether writing the output would overwrite, remove or recreate the error
// file. An existing error file is also followed through symbolic links, to
// where it really lies.
bool outputReachesErrorFile(const Options& options, const std::string& errName) {
  auto output = plannedOutput(options);
  if (!output) return false;
  if (!output->directory) return sameFile(output->name, errName);
  if (liesWithin(errName, output->name)) return true;
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(errName.c_str(), nullptr),
                                                       &std::free);
  return resolved && liesWithin(resolved.get(), output->name);
}

void openErrorFile(Options& options, StreamCells& streams, RunFiles& files,
                   std::ostream& console) {
  if (options.errFile.empty()) return;
  std::string name = canonicalPath(options.errFile);
  auto input = inputIdBeforeOpening(options);
  if (input && fileIdOf(name) == input) refuse(console, "cannot write over the input file ", name);
  // Checked before the error file is opened: opening truncates it.
  if (outputReachesErrorFile(options, name)) refuse(console, "cannot write over the error file ", name);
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
    auto settled = modeOfExtension(name);
    if (!settled && splitExtension(name).extension == "lotos") {
      refuse(console, "cannot generate Lotos code, consider dorn\n");
    }
    if (!settled) refuse(console, "unknown format for output file: ", name);
    options.mode = *settled;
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
