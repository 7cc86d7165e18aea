/*
 * Writes properties and observables as source text, using a stack of tasks instead of recursion.
 * Each task taken off writes a text or visits one node, which queues its pieces in reading order;
 * the loop then stacks them in reverse. A formula's task carries its surroundings: the least level
 * allowed, whether it stands inside "ltl" and whether formula text follows, and these decide on
 * parentheses. Expressions, access paths and times go to their own printers, which write to the
 * same stream at once, so the order of tasks is the order of the text.
 */
#include "print/property_printer.h"

#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include "print/exp_printer.h"
#include "print/time_printer.h"

namespace velc {

// Each part ends in a slash, the last one too, so a keyword can follow directly: root r with
// instances 1 and 2 gives r/1/2/, and a state probe continues it as r/1/2/state s.
void printAccessPath(const PrintContext& ctx, const AccessPath& path) {
  std::ostream& os = ctx.stream();
  os << path.root << '/';
  for (std::int32_t n : path.instances) os << n << '/';
}

namespace {

// Binding strengths, loosest first. Property connectives: "=>", "or",
// "and"; then the formulas that take no connective operand ("ltl", the
// patterns, "deadlockfree", ...); then the atoms (a name, "not", a
// parenthesis). Inside "ltl": "until" and "release", "=>", "or", "and",
// then the atoms. Probes: "=>", "or", "and", then the atoms.
constexpr int kFormulaLevel = 4;
constexpr int kAtomLevel = 5;
constexpr int kProbeAtomLevel = 4;

// One step of the work list. Formulas carry where they stand: inside an
// LTL formula or not, and whether more formula text follows them (an
// "ltl" formula ending in an open "until" would take that text in).
struct Task {
  enum class Kind { Text, Property, Probe, Exp, Path, Interval, Duration };
  Kind kind = Kind::Text;
  // The view and the pointers refer to literals or into the tree and nothing is copied, so the
  // tree must stay alive and unchanged until run returns.
  std::string_view text;
  const Property* property = nullptr;
  const Probe* probe = nullptr;
  const Exp* exp = nullptr;
  const TimeInterval* interval = nullptr;
  const Duration* duration = nullptr;
  const AccessPath* path = nullptr;
  int minLevel = 0;
  bool inLtl = false;
  bool followed = false;
};

bool isUntilLike(const Property& p) {
  return std::holds_alternative<UntilProperty>(p.node) ||
         std::holds_alternative<ReleaseProperty>(p.node);
}

class PropertyPrinter {
 public:
  explicit PropertyPrinter(const PrintContext& ctx)
      : ctx_(ctx), os_(ctx.stream()), listing_(ctx.options && ctx.options->expand) {}

  void printProperty(const Property& p) {
    // Remembered by address, so that visit can tell the whole property from its parts.
    root_ = &p;
    property(&p, 0, false, false);
    flushPieces();
    run();
  }
  void printProbe(const Probe& p) {
    // Level 0 leaves the outermost connective bare: p and q. Within a property, probe() asks for
    // the atom level by default and the same probe prints as (p and q).
    probe(&p, 0);
    flushPieces();
    run();
  }

 private:
  void run() {
    while (!tasks_.empty()) {
      Task t = tasks_.back();
      tasks_.pop_back();
      switch (t.kind) {
        case Task::Kind::Text: os_ << t.text; break;
        case Task::Kind::Property: visit(t); break;
        case Task::Kind::Probe: visitProbe(*t.probe, t.minLevel); break;
        case Task::Kind::Exp: printPrimaryExp(ctx_, *t.exp); break;
        case Task::Kind::Path: printAccessPath(ctx_, *t.path); break;
        case Task::Kind::Interval: printInterval(ctx_, *t.interval); break;
        case Task::Kind::Duration: printDuration(os_, *t.duration); break;
      }
      // Done here for every kind of task, so the node functions only queue. Before the next pop it
      // must have happened, or text already waiting would overtake this node's pieces.
      flushPieces();
    }
  }

  void piece(const Task& t) { pieces_.push_back(t); }
  void flushPieces() {
    for (auto it = pieces_.rbegin(); it != pieces_.rend(); ++it)
      tasks_.push_back(*it);
    pieces_.clear();
  }
  void text(std::string_view s) {
    Task t;
    t.text = s;
    piece(t);
  }
  void property(const Property* p, int minLevel, bool inLtl, bool followed) {
    if (!p) return;
    Task t;
    t.kind = Task::Kind::Property;
    t.property = p;
    t.minLevel = minLevel;
    t.inLtl = inLtl;
    t.followed = followed;
    piece(t);
  }
  void probe(const Probe* p, int minLevel = kProbeAtomLevel) {
    if (!p) return;
    Task t;
    t.kind = Task::Kind::Probe;
    t.probe = p;
    t.minLevel = minLevel;
    piece(t);
  }
  void primary(const Exp* e) {
    if (!e) return;
    Task t;
    t.kind = Task::Kind::Exp;
    t.exp = e;
    piece(t);
  }
  void within(const std::optional<TimeInterval>& i) {
    if (!i) return;
    text(" within ");
    Task t;
    t.kind = Task::Kind::Interval;
    t.interval = &*i;
    piece(t);
  }
  void duration(const Duration& d) {
    Task t;
    t.kind = Task::Kind::Duration;
    t.duration = &d;
    piece(t);
  }
  void forClause(const std::optional<Duration>& d) {
    if (!d) return;
    text(" for ");
    duration(*d);
  }
  void lasting(const Duration& d) {
    if (!std::holds_alternative<Closed>(d.node)) {
      text("?");
      return;
    }
    text(" lasting ");
    duration(d);
  }

  // ---- Formulas.

  int level(const Property& p, bool inLtl) const {
    return std::visit(
        [inLtl](const auto& n) -> int {
          using T = std::decay_t<decltype(n)>;
          if constexpr (std::is_same_v<T, UntilProperty> ||
                        std::is_same_v<T, ReleaseProperty>)
            return 1;
          else if constexpr (std::is_same_v<T, ImpliesProperty>)
            return inLtl ? 2 : 1;
          else if constexpr (std::is_same_v<T, OrProperty>)
            return inLtl ? 3 : 2;
          else if constexpr (std::is_same_v<T, AndProperty>)
            return inLtl ? 4 : 3;
          else if constexpr (std::is_same_v<T, PropertyRef> ||
                             std::is_same_v<T, ParenProperty> ||
                             std::is_same_v<T, NotProperty> ||
                             std::is_same_v<T, ProbeProperty> ||
                             std::is_same_v<T, NextProperty> ||
                             std::is_same_v<T, EventuallyProperty> ||
                             std::is_same_v<T, GloballyProperty>)
            return kAtomLevel;
          else
            return inLtl ? kAtomLevel : kFormulaLevel;
        },
        p.node);
  }

  void visit(const Task& t) {
    const Property& p = *t.property;
    int l = level(p, t.inLtl);
    // In (ltl p until q) and r, the left operand of "and" arrives with minLevel 3 and followed
    // true. Its level 4 asks for no parentheses, but the open "until" would read on as q and r, so
    // wrap is set below. On the right, with nothing after it, it stays bare: r and ltl p until q.
    bool wrap = l < t.minLevel;
    // An "ltl" formula that ends in an open "until" would take in the
    // connective that follows it.
    if (const auto* ltl = std::get_if<LtlProperty>(&p.node))
      if (!t.inLtl && t.followed && ltl->formula && isUntilLike(*ltl->formula))
        wrap = true;
    if (wrap) text("(");
    // Parentheses shield the formula from the text after it, so followed is reset once the formula
    // is wrapped.
    Where w{t.inLtl, wrap ? false : t.followed, &p == root_ && listing_};
    std::visit([&](const auto& n) { node(n, w); }, p.node);
    if (wrap) text(")");
  }

  struct Where {
    bool inLtl;
    bool followed;
    bool whole;  // the formula is all of the property text of a "-e" listing
  };

  // The operand on the side the operator groups to may have the same level; the other must bind
  // tighter. So a => b => c stands for (a => b) => c, and a until b until c for a until (b until
  // c). The left operand has op after it. The right one is followed only if the whole connective
  // is: in a and (ltl p until q) or c, the flag set by "or" reaches the "ltl" through "and".
  void connective(const Property* left, std::string_view op,
                  const Property* right, int l, const Where& w, bool rightAssoc) {
    property(left, rightAssoc ? l + 1 : l, w.inLtl, true);
    text(op);
    property(right, rightAssoc ? l : l + 1, w.inLtl, w.followed);
  }

  void node(const PropertyRef& n, const Where&) { text(n.name); }
  void node(const DeadlockFreeProperty&, const Where&) { text("deadlockfree"); }
  // Inside the parentheses any connective may stand bare, and the closing one ends an open
  // "until", so nothing counts as following.
  void node(const ParenProperty& n, const Where& w) {
    text("(");
    property(n.inner, 0, w.inLtl, false);
    text(")");
  }
  // A connective inside the probe gets parentheses, which keeps it apart from the connectives of
  // the property around it.
  void node(const ProbeProperty& n, const Where&) { probe(n.probe); }
  void node(const LtlProperty& n, const Where& w) {
    text("ltl ");
    if (!n.formula) return;
    // Right after "ltl" a connective ends the LTL formula when the text is
    // read, so a leading "until" needs an atom on its left and any other
    // connective needs parentheses. The "-e" listing, which names the
    // observers with names no source can hold, writes the observers'
    // verdicts as their templates do (ltl <> p => [] not q); the checks keep
    // the user's parentheses, so only a verdict lacks them there.
    if (const auto* u = std::get_if<UntilProperty>(&n.formula->node)) {
      property(u->left, kAtomLevel, true, true);
      text(" until ");
      // Level 1 lets each LTL connective stand bare on the right: in ltl p until q => r the right
      // operand is q => r.
      property(u->right, 1, true, false);
    } else if (const auto* r = std::get_if<ReleaseProperty>(&n.formula->node)) {
      property(r->left, kAtomLevel, true, true);
      text(" release ");
      property(r->right, 1, true, false);
    } else {
      property(n.formula, w.whole ? 0 : kAtomLevel, true, false);
    }
  }
  // Prefix operators chain without parentheses, as in [] <> p, because they rank as atoms; a
  // looser operand is enclosed, as in [] (p and q). Passing followed as false loses nothing:
  // outside "ltl" an "ltl" operand ranks 4 and is enclosed at the atom level anyway.
  void prefix(std::string_view op, const Property* operand, const Where& w) {
    text(op);
    property(operand, kAtomLevel, w.inLtl, false);
  }
  void node(const GloballyProperty& n, const Where& w) { prefix("[] ", n.operand, w); }
  void node(const EventuallyProperty& n, const Where& w) { prefix("<> ", n.operand, w); }
  void node(const NextProperty& n, const Where& w) { prefix("() ", n.operand, w); }
  void node(const NotProperty& n, const Where& w) { prefix("not ", n.operand, w); }
  void node(const UntilProperty& n, const Where& w) {
    connective(n.left, " until ", n.right, 1, w, true);
  }
  void node(const ReleaseProperty& n, const Where& w) {
    connective(n.left, " release ", n.right, 1, w, true);
  }
  void node(const ImpliesProperty& n, const Where& w) {
    connective(n.left, " => ", n.right, w.inLtl ? 2 : 1, w, false);
  }
  void node(const OrProperty& n, const Where& w) {
    connective(n.left, " or ", n.right, w.inLtl ? 3 : 2, w, false);
  }
  void node(const AndProperty& n, const Where& w) {
    connective(n.left, " and ", n.right, w.inLtl ? 4 : 3, w, false);
  }
  void node(const LiveProperty& n, const Where&) {
    text("live ");
    probe(n.probe);
  }
  void node(const MortalProperty& n, const Where&) {
    text("mortal ");
    probe(n.probe);
  }
  void node(const InfinitelyOftenProperty& n, const Where&) {
    text("infinitelyoften ");
    probe(n.probe);
  }

  // ---- Patterns: keyword and P, or P, keyword and Q; then the scope;
  // then the timing.
  void lead(std::string_view kw, const Probe* p) {
    text(kw);
    probe(p);
  }
  void lead(const Probe* p, std::string_view kw, const Probe* q) {
    probe(p);
    text(kw);
    probe(q);
  }
  void scope(std::string_view kw, const Probe* r) {
    text(kw);
    probe(r);
  }
  void scope(std::string_view kw1, const Probe* r, std::string_view kw2,
             const Probe* s) {
    text(kw1);
    probe(r);
    text(kw2);
    probe(s);
  }

  // The timing depends on the pattern: those holding an interval add "within", and the precedes
  // forms, "absent" with "before" and "always" with "after" or "before" add "for" and a duration.
  // Either adds nothing when its value is absent. The lasting forms hold a duration that is not
  // optional.
  void node(const PresentPattern& n, const Where&) { lead("present ", n.p); within(n.interval); }
  void node(const AbsentPattern& n, const Where&) { lead("absent ", n.p); within(n.interval); }
  void node(const AlwaysPattern& n, const Where&) { lead("always ", n.p); within(n.interval); }
  void node(const PresentLastingPattern& n, const Where&) { lead("present ", n.p); lasting(n.duration); }
  void node(const AbsentLastingPattern& n, const Where&) { lead("absent ", n.p); lasting(n.duration); }
  void node(const AlwaysLastingPattern& n, const Where&) { lead("always ", n.p); lasting(n.duration); }
  void node(const PresentAfterPattern& n, const Where&) { lead("present ", n.p); scope(" after ", n.r); within(n.interval); }
  void node(const PresentBeforePattern& n, const Where&) { lead("present ", n.p); scope(" before ", n.r); within(n.interval); }
  void node(const AbsentAfterPattern& n, const Where&) { lead("absent ", n.p); scope(" after ", n.r); within(n.interval); }
  void node(const AbsentBeforePattern& n, const Where&) { lead("absent ", n.p); scope(" before ", n.r); forClause(n.duration); }
  void node(const AlwaysAfterPattern& n, const Where&) { lead("always ", n.p); scope(" after ", n.r); forClause(n.duration); }
  void node(const AlwaysBeforePattern& n, const Where&) { lead("always ", n.p); scope(" before ", n.r); forClause(n.duration); }
  void node(const PresentBetweenPattern& n, const Where&) { lead("present ", n.p); scope(" between ", n.r, " and ", n.s); within(n.interval); }
  void node(const AbsentBetweenPattern& n, const Where&) { lead("absent ", n.p); scope(" between ", n.r, " and ", n.s); within(n.interval); }
  void node(const AlwaysBetweenPattern& n, const Where&) { lead("always ", n.p); scope(" between ", n.r, " and ", n.s); within(n.interval); }
  void node(const PresentUntilPattern& n, const Where&) { lead("present ", n.p); scope(" after ", n.r, " until ", n.s); within(n.interval); }
  void node(const AbsentUntilPattern& n, const Where&) { lead("absent ", n.p); scope(" after ", n.r, " until ", n.s); within(n.interval); }
  void node(const AlwaysUntilPattern& n, const Where&) { lead("always ", n.p); scope(" after ", n.r, " until ", n.s); within(n.interval); }
  void node(const LeadstoPattern& n, const Where&) { lead(n.p, " leadsto ", n.q); within(n.interval); }
  void node(const LeadstoAfterPattern& n, const Where&) { lead(n.p, " leadsto ", n.q); scope(" after ", n.r); within(n.interval); }
  void node(const LeadstoBeforePattern& n, const Where&) { lead(n.p, " leadsto ", n.q); scope(" before ", n.r); within(n.interval); }
  void node(const LeadstoBetweenPattern& n, const Where&) { lead(n.p, " leadsto ", n.q); scope(" between ", n.r, " and ", n.s); within(n.interval); }
  void node(const LeadstoUntilPattern& n, const Where&) { lead(n.p, " leadsto ", n.q); scope(" after ", n.r, " until ", n.s); within(n.interval); }
  void node(const PrecedesPattern& n, const Where&) { lead(n.p, " precedes ", n.q); forClause(n.duration); }
  void node(const PrecedesAfterPattern& n, const Where&) { lead(n.p, " precedes ", n.q); scope(" after ", n.r); forClause(n.duration); }
  void node(const PrecedesBeforePattern& n, const Where&) { lead(n.p, " precedes ", n.q); scope(" before ", n.r); forClause(n.duration); }
  void node(const PrecedesBetweenPattern& n, const Where&) { lead(n.p, " precedes ", n.q); scope(" between ", n.r, " and ", n.s); forClause(n.duration); }
  void node(const PrecedesUntilPattern& n, const Where&) { lead(n.p, " precedes ", n.q); scope(" after ", n.r, " until ", n.s); forClause(n.duration); }

  // ---- Observables.

  static int probeLevel(const Probe& p) {
    if (std::holds_alternative<ImpliesProbe>(p.node)) return 1;
    if (std::holds_alternative<OrProbe>(p.node)) return 2;
    if (std::holds_alternative<AndProbe>(p.node)) return 3;
    return kProbeAtomLevel;
  }

  void visitProbe(const Probe& p, int minLevel) {
    int l = probeLevel(p);
    bool wrap = l < minLevel;
    if (wrap) text("(");
    std::visit([&](const auto& n) { probeNode(n, l); }, p.node);
    if (wrap) text(")");
  }

  void probeNode(const ThatProbe& n, int) {
    accessPath(n.path);
    text(n.word);
    text(" ");
    // An expression that is not a primary gets parentheses, x + 1 as (x + 1), so its operators
    // stay apart from the connectives around the probe.
    primary(n.target);
  }
  void probeNode(const StateProbe& n, int) {
    accessPath(n.path);
    text("state ");
    text(n.state);
  }
  void probeNode(const EventProbe& n, int) {
    accessPath(n.path);
    text("event ");
    text(n.port);
  }
  void probeNode(const TagProbe& n, int) {
    accessPath(n.path);
    text("tag ");
    text(n.tag);
  }
  void probeNode(const ValueProbe& n, int) {
    accessPath(n.path);
    text("value ");
    primary(n.condition);
  }
  void probeNode(const JuxtProbe& n, int) {
    text(n.word);
    text(" ");
    probe(n.operand);
  }
  void probeNode(const EnterProbe& n, int) {
    text("enter ");
    probe(n.operand);
  }
  void probeNode(const LeaveProbe& n, int) {
    text("leave ");
    probe(n.operand);
  }
  void probeNode(const NotProbe& n, int) {
    text("not ");
    probe(n.operand);
  }
  void probeNode(const ParenProbe& n, int) {
    // Nested pairs shrink to one: ((p)) prints as (p). The probe inside is asked for level 0, so
    // it adds no pair of its own.
    const Probe* inner = n.inner;
    while (inner && std::holds_alternative<ParenProbe>(inner->node))
      inner = std::get<ParenProbe>(inner->node).inner;
    text("(");
    probe(inner, 0);
    text(")");
  }
  // Equal connectives group to the left: (a or b) or c prints as a or b or c, while in a or (b or
  // c) the right operand has level 2 where 3 is asked, and keeps its parentheses.
  void probeConnective(const Probe* left, std::string_view op,
                       const Probe* right, int l) {
    probe(left, l);
    text(op);
    probe(right, l + 1);
  }
  void probeNode(const ImpliesProbe& n, int l) { probeConnective(n.left, " => ", n.right, l); }
  void probeNode(const OrProbe& n, int l) { probeConnective(n.left, " or ", n.right, l); }
  void probeNode(const AndProbe& n, int l) { probeConnective(n.left, " and ", n.right, l); }

  void accessPath(const AccessPath& ap) {
    Task t;
    t.kind = Task::Kind::Path;
    t.path = &ap;
    piece(t);
  }

  // A reference, so the context must outlive the printer; the functions below use both within a
  // single call.
  const PrintContext& ctx_;
  std::ostream& os_;
  // Matters only when the root of the property is itself an "ltl" formula.
  const bool listing_;
  const Property* root_ = nullptr;
  std::vector<Task> tasks_;
  std::vector<Task> pieces_;
};

}  // namespace

void printProperty(const PrintContext& ctx, const Property& property) {
  PropertyPrinter(ctx).printProperty(property);
}

void printObservable(const PrintContext& ctx, const Probe& probe) {
  PropertyPrinter(ctx).printProbe(probe);
}

// The options also choose the listing form: an "ltl" implication at the root prints as ltl p => q
// with expand set, and as ltl (p => q) otherwise or without options.
std::string propertyText(const Property& property, const PhaseContext& phase,
                         const Options* options) {
  std::ostringstream os;
  printProperty(PrintContext(os, phase, options), property);
  return os.str();
}

std::string observableText(const Probe& probe, const PhaseContext& phase,
                           const Options* options) {
  std::ostringstream os;
  printObservable(PrintContext(os, phase, options), probe);
  return os.str();
}

}  // namespace velc
