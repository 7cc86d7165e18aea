#include "backend/net_writer.h"

#include <algorithm>
#include <string_view>

#include "backend/text_out.h"
#include "base/internal_failure.h"
#include "base/name_index.h"
#include "compile/norm/time_scale.h"

namespace velc {

namespace {

constexpr std::string_view kStep = "emit net";

// The states an action goes to: the targets of its To statements, in
// order, through sequences; any other statement contributes none. The
// lists are the caller's, reused from one transition to the next.
void toTargets(NormStmRef action, std::vector<NormStmRef>& pending, std::vector<std::string_view>& targets,
               const PhaseContext& phase) {
  targets.clear();
  pending.assign(1, action);
  while (!pending.empty()) {
    NormStmRef s = pending.back();
    pending.pop_back();
    if (!s) reportUnexpectedFailure(kStep, phase);
    if (const auto* seq = s->as<norm::Seq>()) {
      pending.push_back(seq->second);
      pending.push_back(seq->first);
    } else if (const auto* to = s->as<norm::To>()) {
      targets.insert(targets.end(), to->targets.begin(), to->targets.end());
    }
  }
}

const std::string& transitionName(const Trans& t, const PhaseContext& phase) {
  if (t.label.parts.size() != 1) reportUnexpectedFailure(kStep, phase);
  return t.label.parts.front();
}

// Most bounds of a model are the same: the last one scaled is kept.
class BoundScaler {
 public:
  BoundScaler(std::int32_t digits, const PhaseContext& phase) : digits_(digits), phase_(phase) {}

  std::int32_t operator()(double value) {
    if (!known_ || lastBound_ != value) {
      last_ = scaleBound(value, digits_, phase_);
      lastBound_ = value;
      known_ = true;
    }
    return last_;
  }

 private:
  std::int32_t digits_;
  const PhaseContext& phase_;
  bool known_ = false;
  std::int32_t last_ = 0;
  double lastBound_ = 0;
};

void writeInterval(TextOut& out, const TimeInterval& interval, bool aadl, BoundScaler& scaled) {
  const TimeBound& left = interval.left;
  if (const auto* c = std::get_if<Closed>(&left.node)) {
    out << " [" << scaled(c->value);
  } else if (const auto* o = std::get_if<Open>(&left.node)) {
    out << " ]" << scaled(o->value);
  } else {
    out << " ]-w";
  }
  out << ',';
  if (const auto* c = std::get_if<Closed>(&interval.right.node)) {
    out << scaled(c->value) << ']';
  } else if (const auto* o = std::get_if<Open>(&interval.right.node)) {
    out << scaled(o->value) << '[';
  } else {
    // The toolbox's "-aadl" reading takes [0,0] for an interval from 0 on.
    const auto* from = std::get_if<Closed>(&left.node);
    out << (aadl && from && !(from->value > 0) ? "0]" : "w[");
  }
}

// Whether a transition with this interval cannot fire at time 0.
bool firesLater(const TimeInterval& interval) {
  if (std::holds_alternative<Open>(interval.left.node)) return true;
  const auto* c = std::get_if<Closed>(&interval.left.node);
  return c && c->value > 0;
}

// A list of state names for membership tests: the sources or the targets
// of a transition under "-aadl", the marked states. A transition has few
// of each, which a scan finds; a longer list goes into a name index.
class NameList {
 public:
  template <class Names>
  void assign(const Names& names) {
    names_.clear();
    long_ = names.size() > kScanLimit;
    if (!long_) {
      names_.assign(names.begin(), names.end());
      return;
    }
    index_ = NameIndex(names.size());
    for (std::string_view name : names) index_.insert(name);
  }
  bool contains(std::string_view name) const {
    if (long_) return index_.find(name) != NameIndex::kNone;
    return std::find(names_.begin(), names_.end(), name) != names_.end();
  }

 private:
  static constexpr std::size_t kScanLimit = 16;

  bool long_ = false;
  std::vector<std::string_view> names_;  // a short list
  NameIndex index_;                       // a long one
};

struct Arc {
  std::string_view name;
  std::string_view suffix;
};

struct ArcGroups {
  std::vector<Arc> read;    // tested, not consumed
  std::vector<Arc> second;  // sources whose next-to-last character is "?"
  std::vector<Arc> plain;
  std::vector<Arc> outputs;
  // Scratch of the walk through the action.
  std::vector<NormStmRef> pending;
  std::vector<std::string_view> targets;
  NameList sourceNames;
  NameList targetNames;

  void clear() {
    read.clear();
    second.clear();
    plain.clear();
    outputs.clear();
  }
};

// Sorts one source that is neither entered again nor taken out for
// "-aadl"; the marker tests read the last two characters.
void classifySource(const std::string& s, ArcGroups& groups, const PhaseContext& phase) {
  if (s.empty()) reportUnexpectedFailure(kStep, phase);
  if (s.back() == '?') {
    groups.read.push_back({s, "1"});
    return;
  }
  if (s.size() < 2) reportUnexpectedFailure(kStep, phase);
  if (s[s.size() - 2] == '?')
    groups.second.push_back({s, "1"});
  else
    groups.plain.push_back({s, ""});
}

// Fills groups, which one transition after the other reuse.
void arcGroups(const Trans& t, bool aadl, ArcGroups& groups, const PhaseContext& phase) {
  groups.clear();
  toTargets(t.action, groups.pending, groups.targets, phase);
  const std::vector<std::string_view>& targets = groups.targets;
  if (!aadl) {
    for (const std::string& s : t.sources) classifySource(s, groups, phase);
    for (std::string_view target : targets) groups.outputs.push_back({target, ""});
    return;
  }
  // A state left and entered again becomes a test arc on it, and neither
  // a source nor an output.
  groups.sourceNames.assign(t.sources);
  groups.targetNames.assign(targets);
  for (const std::string& s : t.sources)
    if (groups.targetNames.contains(s)) groups.read.push_back({s, "?1"});
  for (const std::string& s : t.sources)
    if (!groups.targetNames.contains(s)) classifySource(s, groups, phase);
  for (std::string_view target : targets)
    if (!groups.sourceNames.contains(target)) groups.outputs.push_back({target, ""});
}

void writeArcs(TextOut& out, const std::vector<Arc>& arcs) {
  bool first = true;
  for (const Arc& arc : arcs) {
    if (!first) out << ' ';
    first = false;
    out << arc.name << arc.suffix;
  }
}

}  // namespace

std::vector<std::string> writeNet(std::ostream& stream, const norm::ProcessDef& model,
                                  const Options& options, std::int32_t digits,
                                  const PhaseContext& phase) {
  TextOut out(&stream);
  const auto* init = model.init ? model.init->as<norm::To>() : nullptr;
  if (!init) reportUnexpectedFailure(kStep, phase);
  const bool aadl = options.aadl != 0;
  const bool qev = options.qev != 0;

  out << "\nnet process_" << model.name << "\n\n";
  NameList marked;
  marked.assign(init->targets);
  for (const std::string& s : model.states)
    out << "pl " << s << (marked.contains(s) ? " (1)" : " (0)") << '\n';

  // Collected in model order; the list hands them on last one first.
  std::vector<std::string> timedEvents;
  ArcGroups groups;
  BoundScaler scaled(digits, phase);
  for (const Trans& t : model.transitions) {
    const std::string& name = transitionName(t, phase);
    out << "\ntr " << name << ' ';
    if (!t.label.port.empty()) out << ": " << t.label.port;
    writeInterval(out, t.interval, aadl, scaled);
    if (qev && firesLater(t.interval)) timedEvents.push_back(name);
    arcGroups(t, aadl, groups, phase);
    out << ' ';
    writeArcs(out, groups.read);
    out << ' ';
    writeArcs(out, groups.second);
    out << ' ';
    writeArcs(out, groups.plain);
    out << " -> ";
    writeArcs(out, groups.outputs);
  }

  for (const Trans& t : model.transitions) {
    if (t.lower.empty()) continue;
    out << "\npr " << transitionName(t, phase) << " >";
    for (const std::string& lower : t.lower) out << ' ' << lower;
  }
  out << "\n\n";
  out.flush();
  return std::vector<std::string>(timedEvents.rbegin(), timedEvents.rend());
}

}  // namespace velc
