/*
 * Lowers checked statements to normalised ones under three sets of rules: transitions keep guards
 * and choices, inits must be runnable by the compiler, and functions become nested control flow. A
 * shared base dispatches on the statement kind and sends nested statements back through the
 * converter in use, so its rules hold at every depth. Patterns are split by convPattern into a
 * test and a binding, which assignments, cases and any statements place as guard, condition or
 * assignment. Unsupported input stops the phase with a message; shapes that should not occur are
 * reported as internal failures.
 */
#include "compile/convert/conv_stm.h"

#include <unordered_set>

#include "base/internal_failure.h"
#include "compile/convert/conv_exp.h"
#include "compile/convert/seq_walk.h"
#include "compile/convert/var_uses.h"

namespace velc {

namespace {

// Operator codes for the nodes built here: kNot goes into Unary, kEq and kAnd into Binary. They
// must stay in step with the numbering used by whatever reads those nodes.
constexpr std::int32_t kNot = 2;
constexpr std::int32_t kEq = 6;
constexpr std::int32_t kAnd = 12;

// Callers rely on noreturn and give no value after the call, so phase.stop() must not come back.
[[noreturn]] void notSupported(std::string_view what, ConversionContext& cx) {
  cx.phase.err() << "feature not supported yet (" << what << "), sorry\n";
  cx.phase.stop();
}

[[noreturn]] void cannotCompile(std::string_view what, ConversionContext& cx) {
  cx.phase.err() << "cannot compile: " << what << "\n";
  cx.phase.stop();
}

// The condition is wrapped as it stands, with no folding here.
NormExpRef negate(NormExpRef c, ConversionContext& cx) {
  return cx.exp(norm::Unary{kNot, normBool(), c});
}

NormStmRef seq(NormStmRef a, NormStmRef b, ConversionContext& cx) {
  return cx.stm(norm::Seq{a, b});
}

NormStmRef located(Location l, NormStmRef s, ConversionContext& cx) {
  return cx.stm(norm::Located{l, s});
}

// Refuses a multiple assignment whose single assignments, made in order,
// would let a later value or target read what an earlier one wrote.
void checkCircularity(const NormExpList& targets, const NormExpList& values, ConversionContext& cx) {
  if (targets.size() < 2) return;
  std::unordered_set<std::string> written;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    // The first pair needs no check, as nothing has been written before it. For x, y := y, x the
    // first turn records x as written, and the second finds x among the reads of its value and
    // refuses.
    if (i > 0 && !written.empty()) {
      NameList reads;
      if (i < values.size()) readVarsExp(*values[i], reads);
      readVarsLhs(*targets[i], reads);
      for (const std::string& r : reads)
        if (written.count(r)) notSupported("circularity in multiple assignement", cx);
    }
    // A pair's own writes are added after its reads were checked, so y, x := 0, x + 1 is accepted:
    // at the second pair only y counts as written.
    NameList w;
    writtenVarsLhs(*targets[i], w);
    written.insert(w.begin(), w.end());
  }
}

// The single assignment of one (value, pattern) pair.
NormStmRef assignPair(NormExpRef value, NormExpRef target, ConversionContext& cx) {
  PatternResult r = convPattern(value, target, cx);
  // A true test comes from an empty wildcard, which binds nothing and gives the null statement, or
  // from a pattern that takes the whole value, so value and target can be used directly.
  if (r.test->is<norm::True>())
    return r.binds() ? cx.stm(norm::Assign{value, target}) : normNull();
  // The guard goes first because the bound value may be the argument taken out of a constructor,
  // which makes sense only once the test has held. A literal target binds nothing and leaves the
  // guard alone.
  NormStmRef guard = cx.stm(norm::On{r.test});
  if (!r.binds()) return guard;
  return seq(guard, cx.stm(norm::Assign{r.boundValue, r.boundTarget}), cx);
}

NormStmRef assignSeq(const NormExpList& values, const NormExpList& targets, ConversionContext& cx) {
  NormStmList pieces;
  pieces.reserve(targets.size());
  for (std::size_t i = 0; i < targets.size() && i < values.size(); ++i)
    pieces.push_back(assignPair(values[i], targets[i], cx));
  return seqList(pieces, cx);
}

NormStmRef multipleAssignment(const AssignStm& a, ConversionContext& cx) {
  NormExpList targets, values;
  targets.reserve(a.targets.size());
  for (const Exp* t : a.targets) targets.push_back(convExp(t, cx));
  values.reserve(a.values.size());
  for (const Exp* v : a.values) values.push_back(convExp(v, cx));
  // Must come before assignSeq, which writes the targets one after another; this check is what
  // lets that order stand for a simultaneous assignment.
  checkCircularity(targets, values, cx);
  return assignSeq(values, targets, cx);
}

std::vector<std::int32_t> intRange(std::int32_t lo, std::int32_t hi) {
  std::vector<std::int32_t> out;
  // The counter is 64 bits wide so that the loop ends when hi is the largest 32-bit value; a
  // 32-bit counter would overflow on the last step. With lo above hi the result is empty.
  for (std::int64_t i = lo; i <= hi; ++i) out.push_back(static_cast<std::int32_t>(i));
  return out;
}

NormStmRef unrollForeach(const ForeachStm& f, NormStmRef body, ConversionContext& cx, std::string_view failure) {
  NormTypeRef t = convType(f.variableType.type, cx);
  const auto* range = t->as<norm::Interval>();
  // An empty range is refused together with types that are not intervals, so the unrolled list has
  // at least one turn.
  if (!range || range->hi < range->lo) reportUnexpectedFailure(failure, cx.phase);
  NormExpRef var = cx.exp(norm::Var{f.variable, t});
  NormStmList pieces;
  // A range 0..2 gives v := 0; body; v := 1; body; v := 2; body, so the list grows with the range.
  // The turns share one body node instead of copies, so changing it in place would change them
  // all.
  for (std::int32_t i : intRange(range->lo, range->hi)) {
    pieces.push_back(cx.stm(norm::Assign{cx.exp(norm::IntConst{i, t}), var}));
    pieces.push_back(body);
  }
  return seqList(pieces, cx);
}

// Foreach kept as a loop when its body is sequential and leaves the loop
// variable alone, unrolled otherwise.
NormStmRef foreachLoop(const ForeachStm& f, NormStmRef body, bool sequential, ConversionContext& cx,
                       std::string_view failure) {
  // The names come from the converted body, so assignments that arise from patterns count too. A
  // body that writes the loop variable is no trouble once unrolled, because every turn starts by
  // setting the variable to its next value.
  NameList written = writtenVarsStm(*body);
  bool assignsVariable = false;
  for (const std::string& n : written) assignsVariable |= n == f.variable;
  if (sequential && !assignsVariable) {
    NormTypeRef t = convType(f.variableType.type, cx);
    return cx.stm(norm::Foreach{cx.exp(norm::Var{f.variable, t}), body});
  }
  return unrollForeach(f, body, cx, failure);
}

NormStmRef convCase(const std::vector<std::pair<NormStmRef, NormExpRef>>& branches, std::size_t from,
                    NormExpRef scrutinee, ConversionContext& cx) {
  // With no branch left there would be no statement to return. The caller in this file passes 0
  // for from.
  if (from >= branches.size()) reportUnexpectedFailure("iff formed case statement", cx.phase);
  // Built from the last branch back, so a long case does not recurse.
  NormStmRef rest = nullptr;
  for (std::size_t k = branches.size(); k-- > from;) {
    auto [s, p] = branches[k];
    PatternResult r = convPattern(scrutinee, p, cx);
    NormStmRef a = r.binds() ? seq(cx.stm(norm::Assign{r.boundValue, r.boundTarget}), s, cx) : s;
    // A branch that always matches replaces whatever was built from the later ones, as they can no
    // longer be reached.
    if (r.test->is<norm::True>()) {
      rest = a;
      continue;
    }
    NormStmRef guarded = seq(cx.stm(norm::On{r.test}), a, cx);
    // The last tested branch stands behind its guard alone; nothing is added for a value that
    // matches no branch.
    if (!rest) {
      rest = guarded;
      continue;
    }
    // The negated guard keeps first-match order inside a select, whose branches stand side by
    // side. Patterns 0, 1, _ with bodies a, b, c give select(on 0 = e; a, on not 0 = e; select(on
    // 1 = e; b, on not 1 = e; c)).
    NormStmRef other = seq(cx.stm(norm::On{negate(r.test, cx)}), rest, cx);
    rest = cx.stm(norm::Select{{NormStmList{guarded, other}}});
  }
  return rest;
}

NormExpRef ifCondition(const Exp* c, ConversionContext& cx) { return convExp(c, cx); }

// The values of a finite type, for "any".
NormExpList enumerate(NormTypeRef t, ConversionContext& cx) {
  if (t->is<norm::Bool>()) return {normTrue(), normFalse()};
  // The constants carry the interval type itself, not plain int: 1..3 yields three of them in
  // rising order, and convAny makes a branch from each.
  if (const auto* i = t->as<norm::Interval>()) {
    NormExpList out;
    for (std::int32_t v : intRange(i->lo, i->hi)) out.push_back(cx.exp(norm::IntConst{v, t}));
    return out;
  }
  if (t->is<norm::Int>() || t->is<norm::Nat>()) cannotCompile("any not allowed at infinite types yet", cx);
  reportUnexpectedFailure("unexpected type in any statement", cx.phase);
}

// Every target gets a select of its own with one branch per value, and the selects follow one
// another: two bool targets give two selects of two branches, four outcomes in all.
NormStmRef convAny(const AnyAssignStm& a, ConversionContext& cx) {
  NormStmList selects;
  for (std::size_t k = 0; k < a.targets.size(); ++k) {
    NormExpRef target = convExp(a.targets[k], cx);
    // Literals are let through beside real places because assignPair turns them into guards:
    // target true over bool gives the branches on true = true and on true = false.
    bool assignable = target->is<norm::Var>() || target->is<norm::Field>() || target->is<norm::Index>() ||
                      target->is<norm::IntConst>() || target->is<norm::True>() || target->is<norm::False>();
    if (!assignable) reportUnexpectedFailure("unexpected pattern in any statement", cx.phase);
    const TypeExp* written = k < a.targetTypes.size() ? a.targetTypes[k] : nullptr;
    // A written type wins; a missing one or NoTy falls back to the type the converted target
    // carries, which may be null and is then reported.
    NormTypeRef t = written && !written->is<NoTy>() ? convType(written, cx) : carriedType(*target);
    if (!t) reportUnexpectedFailure("unexpected type in any statement", cx.phase);
    NormStmList branches;
    for (NormExpRef v : enumerate(t, cx)) branches.push_back(assignPair(v, target, cx));
    selects.push_back(cx.stm(norm::Select{{std::move(branches)}}));
  }
  NormStmRef s = seqList(selects, cx);
  // The condition comes after all the selects so that it sees the chosen values and filters whole
  // combinations.
  if (a.where) s = seq(s, cx.stm(norm::On{convExp(a.where, cx)}), cx);
  return s;
}

NormTypeList profileOf(const ChannelSlot& slot, ConversionContext& cx) {
  NormTypeList out;
  // A slot without a channel gives an empty profile, the same as a channel whose profile is empty.
  if (!slot.channel) return out;
  for (const TypeExp* t : slot.channel->profile) out.push_back(convType(t, cx));
  return out;
}

// "to s", with the control state assigned first when it is a variable.
NormStmRef jump(const ToStm& t, bool locate, ConversionContext& cx) {
  NormStmRef to = cx.stm(norm::To{t.target.empty() ? std::vector<std::string>{}
                                                   : std::vector<std::string>{t.target}});
  if (locate) to = located(t.location, to, cx);
  // With a control state variable, a target of index 3 gives states := 3; to s. The location
  // covers only the jump, not the assignment, and a jump without a target gets no assignment.
  if (t.target.empty() || !cx.controlStateVariable()) return to;
  auto it = cx.process.stateIndex.find(t.target);
  std::int32_t i = it == cx.process.stateIndex.end() ? 0 : it->second;
  NormExpRef states = cx.exp(norm::Var{"states", normNat()});
  return seq(cx.stm(norm::Assign{cx.exp(norm::IntConst{i, normNat()}), states}), to, cx);
}

// Elsif parts as nested ifs in the else part, built from the last one back.
template <class Conv, class Make>
NormStmRef ifChain(const IfStm& s, Conv&& conv, Make&& make, ConversionContext& cx) {
  // For if a then A elsif b then B else C the result is make(a, A, make(b, B, C)); a missing else
  // becomes the null statement. Conversion runs from the else part backwards, so whatever it
  // records in the context, such as wait intervals, is met in that order.
  NormStmRef tail = s.elsePart ? conv(s.elsePart->stm) : normNull();
  for (std::size_t k = s.elsifParts.size(); k-- > 0;) {
    const ElsifBranch& b = s.elsifParts[k];
    NormExpRef c = ifCondition(b.condition, cx);
    tail = make(c, conv(b.statement), tail);
  }
  NormExpRef c = ifCondition(s.condition, cx);
  return make(c, conv(s.thenPart.statement), tail);
}

// What the three converters share: the visit, and the statements that
// convert alike in transitions, inits and functions.
template <class Self>
class StmConverter {
 public:
  explicit StmConverter(ConversionContext& cx) : cx_(cx) {}

  // The cast makes overload lookup start in the derived converter. That is why the converters
  // befriend this base, their overloads being private, and repeat the using of node, without which
  // their own overloads would hide the shared ones.
  NormStmRef conv(const Stm* s) {
    return std::visit([&](const auto& n) { return static_cast<Self&>(*this).node(n); }, s->node);
  }

 protected:
  NormStmRef node(const NullStm&) { return normNull(); }
  NormStmRef node(const SeqStm& s) {
    // Converted in a separate statement because C++ does not fix the order in which function
    // arguments are evaluated.
    NormStmRef first = conv(s.first);
    return seq(first, conv(s.second), cx_);
  }

  // The caller decides what counts as sequential: transitions and inits ask isSequentialStm, while
  // functions pass true.
  NormStmRef foreach(const ForeachStm& f, bool sequential) {
    NormStmRef body = conv(f.body);
    return foreachLoop(f, body, sequential, cx_, "toTTS");
  }
  NormStmRef whileLoop(const WhileStm& w) {
    NormExpRef c = convExp(w.condition, cx_);
    return cx_.stm(norm::While{c, conv(w.body)});
  }
  // A case as guarded selects; the function converter has its own.
  NormStmRef selectCase(const CaseStm& c) {
    // Converted once; the same node then appears in every test and binding built from the
    // branches.
    NormExpRef scrutinee = convExp(c.scrutinee, cx_);
    std::vector<std::pair<NormStmRef, NormExpRef>> branches;
    for (const CaseEntry& e : c.branches)
      branches.emplace_back(conv(e.branch.statement), convExp(e.branch.pattern, cx_));
    return convCase(branches, 0, scrutinee, cx_);
  }
  // An if as nested ifs.
  NormStmRef nestedIf(const IfStm& s) {
    auto c = [&](const Stm* x) { return conv(x); };
    auto make = [&](NormExpRef cond, NormStmRef t, NormStmRef e) {
      return cx_.stm(norm::If{cond, t, e});
    };
    return ifChain(s, c, make, cx_);
  }

  ConversionContext& cx_;
};

// The most permissive of the three: return is the only statement it rejects outright. Simple
// statements are wrapped in their source location, while composite ones leave that to their parts.
class TransitionConverter : public StmConverter<TransitionConverter> {
 public:
  using StmConverter::StmConverter;

 private:
  friend class StmConverter<TransitionConverter>;
  using StmConverter::node;

  NormStmRef node(const TagStm& t) { return located(t.location, cx_.stm(norm::Tag{t.tag}), cx_); }
  NormStmRef node(const ReturnStm&) { reportUnexpectedFailure("unexpected statement in convStm", cx_.phase); }
  NormStmRef node(const WaitStm& w) {
    // The statement holds only an index into the context's interval table, so it has no meaning
    // apart from that table.
    TimeInterval i{convTimeBound(w.left, cx_), convTimeBound(w.right, cx_)};
    return located(w.location, cx_.stm(norm::WaitRef{cx_.intervals.indexOf(i)}), cx_);
  }
  NormStmRef node(const OnStm& o) {
    return located(o.location, cx_.stm(norm::On{convExp(o.condition, cx_)}), cx_);
  }
  NormStmRef node(const ForeachStm& f) { return foreach(f, isSequentialStm(f.body)); }
  NormStmRef node(const CaseStm& c) { return selectCase(c); }
  NormStmRef node(const SendStm& s) {
    NormTypeList profile = profileOf(s.channel, cx_);
    NormExpList values;
    for (const Exp* e : s.arguments) values.push_back(convExp(e, cx_));
    return located(s.port.location, cx_.stm(norm::Send{s.port.name, std::move(profile), std::move(values)}), cx_);
  }
  NormStmRef node(const ReceiveStm& r) {
    NormTypeList profile = profileOf(r.channel, cx_);
    NormExpList targets;
    for (const Exp* e : r.patterns) targets.push_back(convExp(e, cx_));
    NormStmRef s = cx_.stm(norm::Receive{r.port.name, std::move(profile), std::move(targets)});
    // The condition follows the receive because it may read what the receive has just stored; the
    // location then covers both.
    if (r.where) s = seq(s, cx_.stm(norm::On{convExp(r.where, cx_)}), cx_);
    return located(r.port.location, s, cx_);
  }
  NormStmRef node(const SyncStm& s) {
    return located(s.port.location, cx_.stm(norm::Sync{s.port.name}), cx_);
  }
  NormStmRef node(const AnyAssignStm& a) { return located(a.location, convAny(a, cx_), cx_); }
  NormStmRef node(const AssignStm& a) { return located(a.location, multipleAssignment(a, cx_), cx_); }
  NormStmRef node(const WhileStm& w) {
    // A foreach with such a body can be unrolled over its range, but a while has no range to
    // unroll, so it is refused.
    if (!isSequentialStm(w.body)) notSupported("case or nondeterminism in while statement", cx_);
    return whileLoop(w);
  }
  NormStmRef node(const ToStm& t) { return jump(t, true, cx_); }
  NormStmRef node(const SelectStm& s) {
    // Groups and the order of their branches are carried over as written; the selects built
    // elsewhere here have a single group.
    norm::Select sel;
    for (const auto& group : s.groups) {
      NormStmList branches;
      for (const SelectBranch& b : group) branches.push_back(conv(b.statement));
      sel.groups.push_back(std::move(branches));
    }
    return cx_.stm(std::move(sel));
  }
  // A sequential if stays an if; otherwise each part becomes a guarded
  // branch of a select.
  NormStmRef node(const IfStm& s) {
    if (isSequentialIf(s)) return nestedIf(s);
    auto c = [&](const Stm* x) { return conv(x); };
    // The guards are the condition and its negation, so the two branches exclude each other. An if
    // c then A without else gives select(on c; A, on not c; null).
    auto make = [&](NormExpRef cond, NormStmRef t, NormStmRef e) -> NormStmRef {
      NormStmRef yes = seq(cx_.stm(norm::On{cond}), t, cx_);
      NormStmRef no = seq(cx_.stm(norm::On{negate(cond, cx_)}), e, cx_);
      return cx_.stm(norm::Select{{NormStmList{yes, no}}});
    };
    return ifChain(s, c, make, cx_);
  }
};

// Tags, waits, communication and choices are refused as unsupported, while an on statement counts
// as an internal failure. No source locations are added here, not even to a jump.
class InitConverter : public StmConverter<InitConverter> {
 public:
  using StmConverter::StmConverter;

 private:
  friend class StmConverter<InitConverter>;
  using StmConverter::node;

  [[noreturn]] void refuse() { notSupported("case or nondeterminism in init statement", cx_); }

  NormStmRef node(const TagStm&) { refuse(); }
  NormStmRef node(const ReturnStm&) { refuse(); }
  NormStmRef node(const WaitStm&) { refuse(); }
  NormStmRef node(const SendStm&) { refuse(); }
  NormStmRef node(const ReceiveStm&) { refuse(); }
  NormStmRef node(const SyncStm&) { refuse(); }
  NormStmRef node(const AnyAssignStm&) { refuse(); }
  NormStmRef node(const SelectStm&) { refuse(); }
  NormStmRef node(const OnStm&) { reportUnexpectedFailure("unexpected statement in convInitStm", cx_.phase); }
  NormStmRef node(const ForeachStm& f) { return foreach(f, isSequentialStm(f.body)); }
  NormStmRef node(const CaseStm& c) {
    // A case can pass only when its first pattern always matches, since convCase then drops the
    // later branches: pattern x gives x := e; body. A first pattern 0 leaves an on or a select
    // among the leaves and is refused.
    NormStmRef out = selectCase(c);
    // The compiler runs the init: a branch it would have to choose by a
    // test is a guard or a choice, which it cannot run.
    bool tested = anySeqLeaf(out, [](NormStmRef leaf) { return leaf->is<norm::On>() || leaf->is<norm::Select>(); });
    if (tested) notSupported("case in init statement", cx_);
    return out;
  }
  NormStmRef node(const AssignStm& a) { return multipleAssignment(a, cx_); }
  NormStmRef node(const WhileStm& w) {
    if (!isSequentialStm(w.body)) notSupported("case or nondeterminisn in while statement", cx_);
    return whileLoop(w);
  }
  NormStmRef node(const ToStm& t) { return jump(t, false, cx_); }
  // Stays an if even when its parts are not sequential, since the select used for transitions
  // could not be run here.
  NormStmRef node(const IfStm& s) { return nestedIf(s); }
};

class FunctionConverter : public StmConverter<FunctionConverter> {
 public:
  FunctionConverter(ConversionContext& cx, std::int32_t line) : StmConverter(cx), line_(line) {}

 private:
  friend class StmConverter<FunctionConverter>;
  using StmConverter::node;

  // Catches the statement kinds without an overload of their own; non-template overloads, the
  // inherited ones included, win over it. A new statement kind therefore builds without complaint
  // and fails only when one is met.
  template <class T>
  NormStmRef node(const T&) {
    reportUnexpectedFailure("unexpected statement in convFStm line", cx_.phase);
  }
  NormStmRef node(const ReturnStm& r) { return cx_.stm(norm::Return{convExp(r.value, cx_)}); }
  NormStmRef node(const ForeachStm& f) { return foreach(f, true); }
  // Nested ifs over the branches; no match at all is a MatchError.
  NormStmRef node(const CaseStm& c) {
    NormExpRef e = convExp(c.scrutinee, cx_);
    std::vector<std::pair<NormStmRef, PatternResult>> branches;
    // All branches are converted, even those cut off below, so an error inside an unreachable
    // branch is still reported.
    for (const CaseEntry& b : c.branches) {
      NormStmRef s = conv(b.branch.statement);
      branches.emplace_back(s, convPattern(e, convExp(b.branch.pattern, cx_), cx_));
    }
    // Only the branches up to the first that always matches count.
    std::size_t end = branches.size();
    for (std::size_t k = 0; k < branches.size(); ++k)
      if (branches[k].second.test->is<norm::True>()) {
        end = k + 1;
        break;
      }
    // The error is the innermost else and vanishes once some branch always matches. Patterns 0, _,
    // 1 with bodies A, B, C set end to 2: the first turn replaces the error by B, the second gives
    // if 0 = e then A else B.
    NormStmRef rest = cx_.stm(norm::MatchError{line_});
    for (std::size_t k = end; k-- > 0;) {
      auto& [s, r] = branches[k];
      NormStmRef body = r.binds() ? seq(cx_.stm(norm::Assign{r.boundValue, r.boundTarget}), s, cx_) : s;
      rest = r.test->is<norm::True>() ? body : cx_.stm(norm::If{r.test, body, rest});
    }
    return rest;
  }
  NormStmRef node(const AssignStm& a) { return multipleAssignment(a, cx_); }
  NormStmRef node(const WhileStm& w) { return whileLoop(w); }
  NormStmRef node(const IfStm& s) { return nestedIf(s); }

  std::int32_t line_;
};

}  // namespace

// Returns the test the value must pass and at most one binding, without evaluating anything. The
// kinds are tried in turn, and whatever is not recognised, including a wildcard that has targets,
// falls to the last line and takes the whole value as an assignment target.
PatternResult convPattern(NormExpRef value, NormExpRef pattern, ConversionContext& cx) {
  const NormExp& p = *pattern;
  if (const auto* w = p.as<norm::Wildcard>(); w && w->targets.empty()) return {nullptr, nullptr, normTrue()};
  // The type given to an equality is that of the operands, not of its result; integers are
  // compared as int even when the literal has an interval type.
  if (p.is<norm::IntConst>()) return {nullptr, nullptr, cx.exp(norm::Binary{kEq, normInt(), pattern, value})};
  if (p.is<norm::True>() || p.is<norm::False>())
    return {nullptr, nullptr, cx.exp(norm::Binary{kEq, normBool(), pattern, value})};
  if (const auto* e = p.as<norm::EnumConst>())
    return {nullptr, nullptr, cx.exp(norm::Binary{kEq, e->type, pattern, value})};
  if (const auto* u = p.as<norm::UnionConst>())
    return {nullptr, nullptr, cx.exp(norm::Matches{u->name, value})};
  if (const auto* c = p.as<norm::Construct>()) {
    // The argument is matched against the value taken out of the constructor, so nesting is
    // handled by recursion. Pattern C(3) against v gives the test v matches C and 3 = destr C v;
    // C(x) gives v matches C and true, and binds x to destr C v.
    PatternResult inner = convPattern(cx.exp(norm::Destr{c->constructor, value}), c->argument, cx);
    NormExpRef matches = cx.exp(norm::Matches{c->constructor, value});
    // The constructor test stands to the left of the inner one, which looks at the argument and
    // depends on the constructor being right.
    inner.test = cx.exp(norm::Binary{kAnd, normBool(), matches, inner.test});
    return inner;
  }
  return {value, pattern, normTrue()};
}

NormStmRef convStm(const Stm* stm, ConversionContext& cx) { return TransitionConverter(cx).conv(stm); }

NormStmRef convInitStm(const Stm* stm, ConversionContext& cx) { return InitConverter(cx).conv(stm); }

NormStmRef convFStm(const Stm* stm, std::int32_t line, ConversionContext& cx) {
  return FunctionConverter(cx, line).conv(stm);
}

NormStmRef seqList(const NormStmList& statements, ConversionContext& cx) {
  // Must come first: back() on an empty list is undefined, and size() - 1 would wrap round.
  if (statements.empty()) return normNull();
  NormStmRef s = statements.back();
  // Nests to the right: a, b, c become Seq(a, Seq(b, c)), and a single statement is returned as it
  // is. The loop starts at the last but one, as the last is already in s.
  for (std::size_t k = statements.size() - 1; k-- > 0;) s = seq(statements[k], s, cx);
  return s;
}

}  // namespace velc
