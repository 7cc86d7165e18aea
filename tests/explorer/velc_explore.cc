// velc-explore [--cc COMPILER] [--share] [--list] [--markings] [--load-only] [--max-states N]
//              DIR [EXTRA.c ...]
//
// A test program: compiles the C file of the tts directory DIR against
// the test toolbox into a shared object, loads it next to DIR's net file
// and explores the reachable states without time. A state is the marking
// and the key of the data; a transition is enabled when its input and
// read places are marked, its inhibitor places are not, and its pre_
// holds, unless a transition of higher priority is enabled too. Firing
// moves the tokens and runs act_. Prints "states N", "transitions M" (the
// firings) and "deadlocks D"; exits 1 with a message on any failure of
// the generated code. Extra C files (definitions of externs) are compiled
// with it. --markings then prints the reachable markings, one a line
// ("marking" and the marked places), sorted: what the data leaves alone,
// so that optimised and unoptimised code can be compared. --load-only
// stops once the C file is loaded and its transitions match the net.
#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "net_file.h"

extern char** environ;

namespace velc::explore {
namespace {

namespace fs = std::filesystem;

using Key = long;
using InitialFn = Key (*)();
using TransitionsFn = char** (*)(int*);
using PreFn = int (*)(Key);
using ActFn = Key (*)(Key);
using FinalFn = int (*)(int);
using PrintFn = int (*)(int, char*, Key);
using ObsNamesFn = char** (*)(int*);
using ObsValuesFn = int* (*)(Key);
using IntFn = int (*)();
using VoidFn = void (*)();

struct Settings {
  std::string compiler = "cc";
  bool share = false;
  bool list = false;  // prints every state as it is found
  bool markings = false;
  bool loadOnly = false;
  std::size_t maxStates = 2000000;
  fs::path dir;
  std::vector<std::string> extra;
};

// The work directory of the run, removed however the run ends.
fs::path& workDirectory() {
  static fs::path dir;
  return dir;
}

void removeWorkDirectory() {
  std::error_code ignored;
  if (!workDirectory().empty()) fs::remove_all(workDirectory(), ignored);
}

[[noreturn]] void failure(const std::string& message) {
  std::cerr << "velc-explore: " << message << "\n";
  std::exit(1);
}

Settings readArguments(int argc, char** argv) {
  Settings s;
  int i = 1;
  for (; i < argc && argv[i][0] == '-' && argv[i][1] == '-'; ++i) {
    std::string a = argv[i];
    if (a == "--cc" && i + 1 < argc) {
      s.compiler = argv[++i];
    } else if (a == "--share") {
      s.share = true;
    } else if (a == "--list") {
      s.list = true;
    } else if (a == "--markings") {
      s.markings = true;
    } else if (a == "--load-only") {
      s.loadOnly = true;
    } else if (a == "--max-states" && i + 1 < argc) {
      s.maxStates = std::stoul(argv[++i]);
    } else {
      failure("unknown option " + a);
    }
  }
  if (i >= argc)
    failure(
        "usage: velc-explore [--cc COMPILER] [--share] [--list] [--markings] [--load-only] [--max-states N] "
        "DIR [EXTRA.c ...]");
  s.dir = argv[i++];
  for (; i < argc; ++i) s.extra.push_back(argv[i]);
  return s;
}

// Runs the command; its output goes to `log`. Returns its exit status.
int run(const std::vector<std::string>& command, const fs::path& log) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> args;
  for (const std::string& a : command) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) failure("cannot run " + command[0] + ": " + std::strerror(rc));
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) failure("cannot wait for " + command[0]);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

std::string fileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class Model {
 public:
  Model(const Settings& settings, const fs::path& cFile, const fs::path& work) {
    fs::path object = work / "model.so";
    fs::path log = work / "cc.log";
    std::vector<std::string> command{settings.compiler, "-std=gnu17", "-O1",  "-fPIC", "-shared",
                                     "-I",              VELC_TOOLBOX_DIR, "-I", cFile.parent_path().string()};
    if (settings.share) command.push_back("-DSHARE");
    command.push_back("-o");
    command.push_back(object.string());
    command.push_back(cFile.string());
    for (const std::string& e : settings.extra) command.push_back(e);
    if (run(command, log) != 0) failure("the C file does not compile:\n" + fileText(log));
    // Loading alone leaves the externs, which extra C files define, unbound.
    handle_ = dlopen(object.c_str(), (settings.loadOnly ? RTLD_LAZY : RTLD_NOW) | RTLD_LOCAL);
    if (!handle_) failure(std::string("cannot load the C file: ") + dlerror());
    initial = required<InitialFn>("initial");
    transitions = required<TransitionsFn>("transitions");
    final = required<FinalFn>("final");
    sprintState = required<PrintFn>("sprint_state");
    sprintJsonState = required<PrintFn>("sprint_json_state");
    obsNames = required<ObsNamesFn>("obs_names");
    obsValues = required<ObsValuesFn>("obs_values");
    // The minimal file has no run-time header, so nothing can fail.
    failureKind = optional<IntFn>("vrt_failure_kind");
    failureNumber = optional<IntFn>("vrt_failure_number");
    clearFailure = optional<VoidFn>("vrt_clear_failure");
  }

  template <class F>
  F optional(const std::string& name) const {
    return reinterpret_cast<F>(dlsym(handle_, name.c_str()));
  }
  template <class F>
  F required(const std::string& name) const {
    F f = optional<F>(name);
    if (!f) failure("the C file defines no " + name);
    return f;
  }

  // The failure the last call recorded, cleared; empty when none.
  std::string takeFailure() const {
    if (!failureKind || failureKind() == 0) return "";
    static const char* const kinds[] = {"none", "assertion", "match error", "value out of range",
                                        "division by zero", "empty queue", "full queue", "call"};
    int k = failureKind();
    std::string text = k > 0 && k < 8 ? kinds[k] : "failure " + std::to_string(k);
    if (k == 1 || k == 2) text += " " + std::to_string(failureNumber());
    clearFailure();
    return text;
  }

  InitialFn initial;
  TransitionsFn transitions;
  FinalFn final;
  PrintFn sprintState, sprintJsonState;
  ObsNamesFn obsNames;
  ObsValuesFn obsValues;
  IntFn failureKind, failureNumber;
  VoidFn clearFailure;

 private:
  void* handle_ = nullptr;
};

struct Functions {
  std::vector<PreFn> pre;
  std::vector<ActFn> act;
};

// The base name of the directory's files: its last component without
// its extension.
std::string baseName(const fs::path& dir) {
  fs::path last = dir.filename();
  if (last.empty()) last = dir.parent_path().filename();
  return last.stem().string();
}

class Explorer {
 public:
  Explorer(const Net& net, const Model& model, const Functions& fns, const Settings& settings)
      : net_(net), model_(model), fns_(fns), maxStates_(settings.maxStates), list_(settings.list) {}

  void explore() {
    Key k0 = model_.initial();
    check("initial", "");
    add(net_.marking, k0);
    const std::size_t n = net_.transitions.size();
    std::vector<char> guard(n);
    while (!queue_.empty()) {
      std::size_t index = queue_.front();
      queue_.pop_front();
      const std::vector<std::uint32_t> marking = states_[index].marking;
      const Key k = states_[index].key;
      for (std::size_t i = 0; i < n; ++i) {
        guard[i] = marked(net_.transitions[i], marking);
        if (guard[i] && fns_.pre[i]) {
          guard[i] = fns_.pre[i](k) != 0;
          check("pre_" + std::to_string(i), describe(index));
        }
      }
      bool any = false;
      for (std::size_t i = 0; i < n; ++i) {
        if (!guard[i]) continue;
        bool dominated = false;
        for (std::size_t h : net_.transitions[i].higher) dominated = dominated || guard[h];
        if (dominated) continue;
        any = true;
        ++firings_;
        Key next = k;
        if (fns_.act[i]) {
          next = fns_.act[i](k);
          check("act_" + std::to_string(i), describe(index));
        }
        add(fire(net_.transitions[i], marking), next);
      }
      if (!any) ++deadlocks_;
    }
    model_.final(0);
    check("final", "");
  }

  std::size_t states() const { return states_.size(); }
  std::size_t firings() const { return firings_; }
  std::size_t deadlocks() const { return deadlocks_; }

  // The distinct markings of the reachable states, each as a line.
  std::set<std::string> markings() const {
    std::set<std::string> lines;
    for (const State& s : states_) {
      lines.insert("marking" + markedPlaces(s.marking));
    }
    return lines;
  }

 private:
  struct State {
    std::vector<std::uint32_t> marking;
    Key key;
  };

  static bool marked(const NetTransition& t, const std::vector<std::uint32_t>& m) {
    std::vector<std::uint32_t> need(m.size(), 0);
    for (const Arc& a : t.inputs) need[a.place] += a.weight;
    for (const Arc& a : t.reads) need[a.place] = std::max(need[a.place], a.weight);
    for (std::size_t p = 0; p < m.size(); ++p)
      if (m[p] < need[p]) return false;
    for (const Arc& a : t.inhibitors)
      if (m[a.place] >= a.weight) return false;
    return true;
  }

  static std::vector<std::uint32_t> fire(const NetTransition& t, std::vector<std::uint32_t> m) {
    for (const Arc& a : t.inputs) m[a.place] -= a.weight;
    for (const Arc& a : t.outputs) m[a.place] += a.weight;
    return m;
  }

  void add(const std::vector<std::uint32_t>& marking, Key k) {
    std::string id(reinterpret_cast<const char*>(marking.data()), marking.size() * sizeof(std::uint32_t));
    id.append(reinterpret_cast<const char*>(&k), sizeof k);
    if (!ids_.emplace(std::move(id), states_.size()).second) return;
    if (states_.size() >= maxStates_) failure("more than " + std::to_string(maxStates_) + " states");
    states_.push_back(State{marking, k});
    queue_.push_back(states_.size() - 1);
    visit(k);
    if (list_) std::cout << describe(states_.size() - 1) << "\n";
  }

  // Every state is printed both ways and observed, so that the printers
  // and the observers run on every reachable value.
  void visit(Key k) {
    std::vector<char> buffer(1 << 16);
    if (model_.sprintState(static_cast<int>(buffer.size()), buffer.data(), k) < 0)
      failure("sprint_state overflows a buffer of 65536 bytes");
    check("sprint_state", "");
    if (model_.sprintJsonState(static_cast<int>(buffer.size()), buffer.data(), k) < 0)
      failure("sprint_json_state overflows a buffer of 65536 bytes");
    check("sprint_json_state", "");
    int count = 0;
    model_.obsNames(&count);
    if (count > 0 && model_.obsValues(k) == nullptr) failure("obs_values gives no values");
    check("obs_values", "");
  }

  // " PLACE" for each marked place, "*N" after it when it holds N > 1.
  std::string markedPlaces(const std::vector<std::uint32_t>& marking) const {
    std::string text;
    for (std::size_t p = 0; p < net_.places.size(); ++p)
      if (marking[p] != 0)
        text += " " + net_.places[p] + (marking[p] > 1 ? "*" + std::to_string(marking[p]) : "");
    return text;
  }

  std::string describe(std::size_t index) const {
    std::vector<char> buffer(1 << 16);
    std::string text = "state " + std::to_string(index) + markedPlaces(states_[index].marking);
    if (model_.sprintState(static_cast<int>(buffer.size()), buffer.data(), states_[index].key) >= 0)
      text += " " + std::string(buffer.data());
    return text;
  }

  void check(const std::string& function, const std::string& where) const {
    std::string f = model_.takeFailure();
    if (f.empty()) return;
    failure(function + " failed" + (where.empty() ? "" : " in " + where) + ": " + f);
  }

  const Net& net_;
  const Model& model_;
  const Functions& fns_;
  std::size_t maxStates_;
  bool list_;
  std::vector<State> states_;
  std::unordered_map<std::string, std::size_t> ids_;
  std::deque<std::size_t> queue_;
  std::size_t firings_ = 0;
  std::size_t deadlocks_ = 0;
};

int explore(const Settings& settings) {
  std::string base = baseName(settings.dir);
  fs::path netFile = settings.dir / (base + ".net");
  fs::path cFile = settings.dir / (base + ".c");
  std::ifstream netStream(netFile);
  if (!netStream) failure("cannot open " + netFile.string());
  Net net;
  try {
    net = readNet(netStream);
  } catch (const std::exception& e) {
    failure(netFile.string() + ": " + e.what());
  }
  if (!fs::exists(cFile)) failure("cannot open " + cFile.string());

  char pattern[] = "/tmp/velc-explore-XXXXXX";
  if (!mkdtemp(pattern)) failure("cannot make a work directory");
  fs::path work = pattern;
  workDirectory() = work;
  std::atexit(removeWorkDirectory);
  Model model(settings, cFile, work);

  int count = -1;
  char** names = model.transitions(&count);
  // The minimal file of a model without data lists no transitions: none
  // has a guard or an action.
  bool minimal = count == 0 && names == nullptr;
  if (minimal) count = static_cast<int>(net.transitions.size());
  if (count != static_cast<int>(net.transitions.size()))
    failure("the C file has " + std::to_string(count) + " transitions, the net " +
            std::to_string(net.transitions.size()));
  Functions fns;
  for (int i = 0; i < count; ++i) {
    if (minimal) {
      fns.pre.push_back(nullptr);
      fns.act.push_back(nullptr);
      continue;
    }
    std::string netName = net.transitions[i].name.substr(0, net.transitions[i].name.find(':'));
    if (names[i] == nullptr || netName != names[i])
      failure("transition " + std::to_string(i) + " is " + net.transitions[i].name + " in the net but " +
              (names[i] ? names[i] : "nothing") + " in the C file");
    fns.pre.push_back(model.optional<PreFn>("pre_" + std::to_string(i)));
    fns.act.push_back(model.optional<ActFn>("act_" + std::to_string(i)));
  }

  if (settings.loadOnly) return 0;
  Explorer explorer(net, model, fns, settings);
  explorer.explore();
  std::cout << "states " << explorer.states() << "\ntransitions " << explorer.firings() << "\ndeadlocks "
            << explorer.deadlocks() << "\n";
  if (settings.markings)
    for (const std::string& line : explorer.markings()) std::cout << line << "\n";
  return 0;
}

}  // namespace
}  // namespace velc::explore

int main(int argc, char** argv) {
  return velc::explore::explore(velc::explore::readArguments(argc, argv));
}
