#include "syntax/parser.h"

#include <algorithm>
#include <span>

#include "syntax/parse_tables.h"
#include "syntax/terminals.h"

namespace velc {

namespace {

// The repair of a syntax error only describes it: the run stops after the
// report. The procedure, fixed once so that reports are deterministic:
//
// - Candidates are changes at the offending token (the look-ahead on which
//   ACTION is error): first the preferred replacements (SEMICOLON by COLON,
//   then COLON by SEMICOLON), then the deletion of the token, then the
//   insertion before it of each insertable terminal, then its replacement by
//   each insertable terminal, both in the order of the insertable list.
//   EOF is never deleted, replaced or inserted.
// - Each candidate is judged by a trial parse from the parser's state before
//   any reduction on the offending token, over the changed tokens and the
//   input after them, counting the input tokens shifted after the change.
//   The trial ends at an error, at acceptance (which counts as the whole
//   window) or after kWindow (15) input tokens.
// - A candidate qualifies when it advances at least 1 token, or 4 when it
//   inserts or substitutes a keyword (every terminal but NAT, DEC, IDENT and
//   STRING).
// - The first qualifying preferred replacement is taken at once. Otherwise
//   the qualifying candidate that advances furthest wins; ties go to the
//   earliest candidate in the order above.
// - The trials drive the tables on states only: reductions record nothing.
constexpr int kWindow = 15;

bool isKeyword(std::int32_t t) { return t != kNat && t != kDec && t != kIdent && t != kString; }

// The parser's state stack during a trial: the real stack, read only, with
// the trial's own entries above the part still in use.
class TrialStack {
 public:
  explicit TrialStack(const std::vector<std::int32_t>& base) : base_(base), baseTop_(base.size()) {}
  std::int32_t top() const { return own_.empty() ? base_[baseTop_ - 1] : own_.back(); }
  void push(std::int32_t s) { own_.push_back(s); }
  void pop(std::size_t n) {
    const std::size_t mine = std::min(n, own_.size());
    own_.resize(own_.size() - mine);
    baseTop_ -= n - mine;
  }

 private:
  const std::vector<std::int32_t>& base_;
  std::size_t baseTop_;
  std::vector<std::int32_t> own_;
};

// Runs the tables from `states` over `changed` and then the input tokens
// from `from` on; gives the number of input tokens shifted (kWindow on
// acceptance or when the window is full).
int trialAdvance(const std::vector<std::int32_t>& states, std::span<const std::int32_t> changed,
                 std::size_t from, TokenStream& tokens) {
  TrialStack stack(states);
  std::size_t next = 0;  // index into changed, then into the input
  int advanced = 0;
  for (;;) {
    const bool input = next >= changed.size();
    const std::int32_t t = input ? tokens.peek(from + (next - changed.size())).terminal : changed[next];
    const std::int16_t a = tables::kAction[stack.top()][t];
    if (a == tables::kAccept) return kWindow;
    if (a == 0) return advanced;
    if (a > 0) {
      stack.push(a);
      ++next;
      if (input && ++advanced >= kWindow) return kWindow;
      continue;
    }
    const int rule = -1 - a;
    stack.pop(static_cast<std::size_t>(tables::kRuleLength[rule]));
    stack.push(tables::kGoto[stack.top()][tables::kRuleLhs[rule]]);
  }
}

struct Candidate {
  std::vector<std::int32_t> removed;   // the offending token, or nothing
  std::vector<std::int32_t> inserted;  // what takes its place, or is put before it
};

std::string describe(const Candidate& c) {
  if (c.inserted.empty()) return "syntax error: deleting " + showTerminals(c.removed);
  if (c.removed.empty()) return "syntax error: inserting " + showTerminals(c.inserted);
  return "syntax error: replacing " + showTerminals(c.removed) + " with " + showTerminals(c.inserted);
}

// The repair text for a syntax error at the stream's next token, with the
// parser in `states`: "syntax error: deleting  X", "... inserting  X",
// "... replacing  X with  Y", or "syntax error found at X".
std::string chooseRepair(const std::vector<std::int32_t>& states, TokenStream& tokens) {
  const std::size_t at = tokens.position();
  const std::int32_t offending = tokens.peek(at).terminal;

  auto advance = [&](const Candidate& c) {
    return trialAdvance(states, c.inserted, at + c.removed.size(), tokens);
  };
  auto qualifies = [&](const Candidate& c, int advanced) {
    bool keyword = false;
    for (std::int32_t t : c.inserted) keyword = keyword || isKeyword(t);
    return advanced >= (keyword ? 4 : 1);
  };

  for (int i = 0; i < tables::kPreferredCount; ++i) {
    const auto& p = tables::kPreferred[i];
    if (p.from != offending || offending == kEof || p.to == kEof) continue;
    Candidate c{{p.from}, {p.to}};
    if (qualifies(c, advance(c))) return describe(c);
  }

  std::vector<Candidate> candidates;
  if (offending != kEof) candidates.push_back({{offending}, {}});
  for (int i = 0; i < tables::kInsertableCount; ++i) {
    if (tables::kInsertable[i] != kEof) candidates.push_back({{}, {tables::kInsertable[i]}});
  }
  if (offending != kEof) {
    for (int i = 0; i < tables::kInsertableCount; ++i) {
      const std::int32_t t = tables::kInsertable[i];
      if (t != kEof && t != offending) candidates.push_back({{offending}, {t}});
    }
  }
  const Candidate* best = nullptr;
  int bestAdvance = 0;
  for (const Candidate& c : candidates) {
    const int advanced = advance(c);
    if (qualifies(c, advanced) && advanced > bestAdvance) {
      best = &c;
      bestAdvance = advanced;
    }
  }
  if (best) return describe(*best);
  return "syntax error found at " + terminalName(offending);
}

}  // namespace

namespace {

// Whether each nonterminal is a declaration phrase: the first symbol of the
// declList rules 4 to 12.
struct DeclarationPhrases {
  bool is[tables::kNonterminalCount] = {};
  DeclarationPhrases() {
    for (int rule = 4; rule <= 12; ++rule) {
      const std::int16_t first = tables::kRuleRhs[tables::kRuleRhsStart[rule]];
      is[first - tables::kTerminalCount] = true;
    }
  }
};
const DeclarationPhrases kDeclarationPhrases;

}  // namespace

Parser::Parser(TokenStream& tokens, ReducerContext& ctx, ActionPool& pool,
               DeclarationBuilder* builder)
    : tokens_(tokens), ctx_(ctx), pool_(pool), builder_(builder) {}

const DeferredAction& Parser::parse() {
  // The look-ahead changes only on a shift.
  std::int32_t t = tokens_.peek(tokens_.position()).terminal;
  for (;;) {
    const std::int16_t a = tables::kAction[states_.back()][t];
    if (a == tables::kAccept) return *values_.back().action;
    if (a > 0) {
      shift(a);
      t = tokens_.peek(tokens_.position()).terminal;
    } else if (a < 0) {
      reduce(-1 - a);
    } else {
      syntaxError();
    }
  }
}

void Parser::shift(std::int32_t state) {
  values_.push_back(tokens_.take());
  starts_.push_back(pool_.mark());
  states_.push_back(state);
  shifted_ = low_ = states_.size();
  if (shadow_.size() < shifted_) shadow_.resize(2 * shifted_);
}

void Parser::reduce(std::int32_t rule) {
  const std::size_t n = static_cast<std::size_t>(tables::kRuleLength[rule]);
  const std::size_t kept = states_.size() - n;
  for (; low_ > kept; --low_) shadow_[low_ - 1] = states_[low_ - 1];
  const ActionPool::Mark start = n ? starts_[starts_.size() - n] : pool_.mark();
  const DeferredAction* action = reduceRule(rule, values_, ctx_, pool_);
  const std::int16_t lhs = tables::kRuleLhs[rule];
  if (builder_ && kDeclarationPhrases.is[lhs]) {
    // The phrase's actions are the last ones made, from `start` on.
    const Decl* decl = builder_->build(*action);
    pool_.release(start);
    StackValue built;
    built.terminal = kBuiltDeclaration;
    built.decl = decl;
    action = pool_.make(rule, &built, 1);
  }
  // The phrase takes the place of its right-hand side, whose first mark is
  // `start` already. Shrinking by erase at the end, unlike resize, carries
  // no code for growing.
  const std::int32_t next = tables::kGoto[states_[kept - 1]][lhs];
  if (n == 0) {
    starts_.push_back(start);
    states_.push_back(next);
  } else {
    starts_.erase(starts_.end() - static_cast<std::ptrdiff_t>(n - 1), starts_.end());
    states_.erase(states_.end() - static_cast<std::ptrdiff_t>(n - 1), states_.end());
    states_.back() = next;
  }
  values_.push_back(phraseValue(action));
}

// Restores the state stack to what it was after the last shift.
void Parser::undoReductions() {
  states_.resize(low_);
  // Nothing was shifted when the first token is the error: the shadow may
  // be empty, and an offset from its null begin() is undefined.
  if (shifted_ <= low_) return;
  states_.insert(states_.end(), shadow_.begin() + static_cast<std::ptrdiff_t>(low_),
                 shadow_.begin() + static_cast<std::ptrdiff_t>(shifted_));
}

void Parser::syntaxError() {
  undoReductions();
  const std::string text = chooseRepair(states_, tokens_);
  const Token& at = tokens_.peek(tokens_.position());
  // The report drops the repair text's first 13 characters ("syntax error:").
  ctx_.phase.err() << "Error: syntax error at line " << at.line + 1 << "." << at.column + 1 << ":"
                   << text.substr(13) << "\n";
  throw Bye{};
}

}  // namespace velc
