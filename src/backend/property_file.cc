/*
 * Builds the text of a property file front to back, so that the operators a formula may lean on
 * stand above it: the prelude, the transitions that can no longer fire, timed_events, then the
 * user's properties and asserts. The definitions may be walked twice. NamedTransitions gathers the
 * event and tag names in them, from which neverFiring keeps the removed ones, and writeDefinition
 * later prints each entry, handing formulas to printTlProperty. The inputs are only read, and
 * nothing is kept from one call to the next.
 */
#include "backend/property_file.h"

#include <unordered_set>

#include "backend/logic_preludes.h"
#include "backend/property_file_formulas.h"
#include "base/internal_failure.h"

namespace velc {

namespace {

constexpr std::string_view kFailure = "emit tl formulas";

// The transitions that the event and tag atoms of the formulas name, in
// the order they are met (left to right).
class NamedTransitions {
 public:
  // Meant for one call on a fresh object: the names are moved out while seen_ keeps its copies, so
  // a second call would leave out what the first returned. A property without a formula is passed
  // over here; writeDefinition is what stops the run for it.
  std::vector<std::string> of(const NormDeclList& definitions) {
    for (NormDeclRef d : definitions)
      if (const auto* p = d->as<norm::PropertyDef>(); p && p->formula) property(*p->formula);
    return std::move(names_);
  }

 private:
  // A node is followed through whichever of these fields its type has, so no list of node types is
  // kept here. The explicit stack keeps deep nesting off the call stack.
  void property(const NormProperty& root) {
    std::vector<const NormProperty*> pending{&root};
    while (!pending.empty()) {
      const NormProperty& p = *pending.back();
      pending.pop_back();
      std::visit(
          [&](const auto& n) {
            if constexpr (requires { n.observable; }) observable(n.observable);
            if constexpr (requires { n.operand; }) pending.push_back(n.operand);
            // The last one pushed is taken first, so right goes in before left: a => (b \/ c) is
            // met as a, b, c.
            if constexpr (requires { n.left; }) {
              pending.push_back(n.right);
              pending.push_back(n.left);
            }
            if constexpr (requires { n.p; }) {
              observable(n.p);
              if constexpr (requires { n.q; }) observable(n.q);
              if constexpr (requires { n.r; }) observable(n.r);
              if constexpr (requires { n.s; }) observable(n.s);
            }
          },
          p.node);
    }
  }

  void observable(NormObsRef root) {
    std::vector<NormObsRef> pending{root};
    while (!pending.empty()) {
      const NormObservable& o = *pending.back();
      pending.pop_back();
      std::visit(
          [&](const auto& n) {
            if constexpr (requires { n.operand; }) pending.push_back(n.operand);
            if constexpr (requires { n.left; }) {
              pending.push_back(n.right);
              pending.push_back(n.left);
            }
            if constexpr (requires { n.port; }) add(n.port);
            if constexpr (requires { n.tag; }) add(n.tag);
          },
          o.node);
    }
  }

  // A name met again keeps its first place: t1, t2, t1 gives t1, t2.
  void add(const std::string& name) {
    if (seen_.insert(name).second) names_.push_back(name);
  }

  std::unordered_set<std::string> seen_;
  std::vector<std::string> names_;
};

// An action written without quotes is quoted; a string literal keeps its own.
std::string quoted(const std::optional<std::string>& action, std::string_view absent) {
  if (action && action->starts_with('"')) return *action;
  // The fallback is for a missing action only; one that is present but empty comes out as a bare
  // pair of quotes.
  std::string_view text = action ? std::string_view(*action) : absent;
  std::string out;
  out.reserve(text.size() + 2);
  out.append(1, '"').append(text).append(1, '"');
  return out;
}

void writeDefinition(std::ostream& out, const NormDecl& d, const PhaseContext& phase) {
  if (const auto* p = d.as<norm::PropertyDef>()) {
    if (p->formula == nullptr) reportUnexpectedFailure(kFailure, phase);
    out << "\nop " << p->name << " = ";
    printTlProperty(*p->formula, out, phase);
    out << ';';
    return;
  }
  const auto* a = d.as<norm::AssertDef>();
  if (a == nullptr) reportUnexpectedFailure(kFailure, phase);
  if (a->name.empty()) return;
  const std::string onTrue = quoted(a->onTrue, "TRUE");
  const std::string onFalse = quoted(a->onFalse, "FALSE");
  // The quoted texts are compared, so an action spelled out as TRUE counts the same as none. If
  // only one of the two differs, both are written, the other with its default.
  if (onTrue == "\"TRUE\"" && onFalse == "\"FALSE\"")
    out << '\n' << a->name << ';';
  else
    out << "\nassert " << a->name << ' ' << onTrue << ' ' << onFalse << ';';
}

}  // namespace

std::optional<std::string_view> propertyFileExtension(std::string_view logic) {
  if (logic == "krov") return "ltl";
  if (logic == "rovin") return "mmc";
  return std::nullopt;
}

std::vector<std::string> neverFiring(const PropertyFileInputs& inputs) {
  std::vector<std::string> out(inputs.deadNames.begin(), inputs.deadNames.end());
  if (inputs.removed.empty()) return out;
  // This set need not grow in the loop, since NamedTransitions yields a name once. With t1 in
  // deadNames, t1 and t2 removed and formulas naming t2, t1, t3, the result is t1, t2.
  std::unordered_set<std::string> listed(out.begin(), out.end());
  for (std::string& name : NamedTransitions().of(inputs.definitions))
    if (inputs.removed.removed(name) && !listed.count(name)) out.push_back(std::move(name));
  return out;
}

void writePropertyFile(std::ostream& out, const Options& options, const PropertyFileInputs& inputs,
                       const PhaseContext& phase) {
  if (options.logic == "krov")
    out << ltlPrelude;
  else if (options.logic == "rovin")
    out << muPrelude;
  else
    reportUnexpectedFailure("unknown logic", phase);

  const std::vector<std::string> dead = neverFiring(inputs);
  if (!dead.empty()) {
    out << "\n\n# dead transitions possibly referred to in user formulas";
    for (const std::string& t : dead) out << "\nop " << t << " = F;";
  }

  // With "-qev" the operator is always defined, since asserts may name it.
  if (options.qev || !inputs.timedEvents.empty()) {
    out << "\n\n# transitions with positive eft\nop timed_events = ";
    if (inputs.timedEvents.empty()) out << 'F';
    // Timed events t3, t1 give "op timed_events = t3 \/ t1;".
    for (std::size_t i = 0; i < inputs.timedEvents.size(); ++i) out << (i ? " \\/ " : "") << inputs.timedEvents[i];
    out << ';';
  }

  if (!inputs.definitions.empty()) {
    out << "\n\n# user formulas";
    for (NormDeclRef d : inputs.definitions) writeDefinition(out, *d, phase);
  }
  out << "\n\n";
}

}  // namespace velc
