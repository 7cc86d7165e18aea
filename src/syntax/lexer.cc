/*
 * Turns the whole input, read into one buffer at construction, into tokens on demand. The main
 * loop dispatches on the current mode: comment modes consume text and loop, while Source and
 * Property modes skip blanks and then scan a word, number, string or symbol. All scanners share
 * the read position, line, column and mode, and a token takes its position before its bytes are
 * consumed. Words are looked up in the hash index of the current mode, and certain words switch
 * the mode for the text after them. Unknown characters are reported and skipped, whereas a natural
 * that is too large is reported and stops the phase.
 */
#include "syntax/lexer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "syntax/terminals.h"

namespace velc {

namespace {

// The terminal depends on the table as well as the word: "assert" gives kAssertF in Source text
// and kAssert in Property text, and both "none" and "sync" give kSync in Source text.
struct Keyword {
  std::string_view word;
  Terminal terminal;
};

// Sorted, for binary search.
constexpr std::array kSourceKeywords = {
    Keyword{"and", kAnd}, Keyword{"any", kAny}, Keyword{"append", kAppend},
    Keyword{"array", kArray}, Keyword{"assert", kAssertF}, Keyword{"begin", kBegin},
    Keyword{"bool", kTBool}, Keyword{"case", kCase}, Keyword{"channel", kChannel},
    Keyword{"component", kComponent}, Keyword{"const", kConst}, Keyword{"dequeue", kDequeue},
    Keyword{"do", kDo}, Keyword{"else", kElse}, Keyword{"elsif", kElsif},
    Keyword{"empty", kEmpty}, Keyword{"end", kEnd}, Keyword{"enqueue", kEnqueue},
    Keyword{"extern", kExtern}, Keyword{"false", kFalse}, Keyword{"first", kFirst},
    Keyword{"foreach", kForeach}, Keyword{"from", kFrom}, Keyword{"full", kFull},
    Keyword{"function", kFunction}, Keyword{"if", kIf}, Keyword{"in", kIn},
    Keyword{"init", kInit}, Keyword{"int", kTInt}, Keyword{"is", kIs},
    Keyword{"length", kLength}, Keyword{"loop", kLoop}, Keyword{"nat", kTNat},
    Keyword{"none", kSync}, Keyword{"not", kNot}, Keyword{"null", kNull},
    Keyword{"of", kOf}, Keyword{"on", kOn}, Keyword{"or", kOr},
    Keyword{"out", kOut}, Keyword{"par", kPar}, Keyword{"port", kPort},
    Keyword{"priority", kPriority}, Keyword{"process", kProcess}, Keyword{"queue", kQueue},
    Keyword{"read", kRead}, Keyword{"record", kRecord}, Keyword{"return", kReturn},
    Keyword{"select", kSelect}, Keyword{"states", kStates}, Keyword{"sync", kSync},
    Keyword{"then", kThen}, Keyword{"to", kTo}, Keyword{"true", kTrue},
    Keyword{"type", kType}, Keyword{"union", kUnion}, Keyword{"unless", kInf},
    Keyword{"var", kVar}, Keyword{"wait", kWait}, Keyword{"where", kWhere},
    Keyword{"while", kWhile}, Keyword{"write", kWrite},
};

// Words of the other mode are plain identifiers here: "if" gives kIdent in Property text, just as
// "until" does in Source text.
constexpr std::array kPropertyKeywords = {
    Keyword{"absent", kAbsent}, Keyword{"after", kAfter}, Keyword{"always", kAlways},
    Keyword{"and", kAnd}, Keyword{"append", kAppend}, Keyword{"assert", kAssert},
    Keyword{"before", kBefore}, Keyword{"between", kBetween}, Keyword{"channel", kChannel},
    Keyword{"component", kComponent}, Keyword{"const", kConst},
    Keyword{"deadlockfree", kDeadlockFree}, Keyword{"dequeue", kDequeue},
    Keyword{"empty", kEmpty}, Keyword{"enqueue", kEnqueue}, Keyword{"extern", kExtern},
    Keyword{"false", kFalse}, Keyword{"first", kFirst}, Keyword{"for", kFor},
    Keyword{"function", kFunction}, Keyword{"infinitelyoften", kInfinitelyOften},
    Keyword{"is", kIs}, Keyword{"lasting", kLasting}, Keyword{"leadsto", kLeadsTo},
    Keyword{"length", kLength}, Keyword{"live", kLive}, Keyword{"ltl", kLtl},
    Keyword{"mortal", kMortal}, Keyword{"not", kNot}, Keyword{"null", kNull},
    Keyword{"or", kOr}, Keyword{"precedes", kPrecedes}, Keyword{"present", kPresent},
    Keyword{"process", kProcess}, Keyword{"property", kProperty}, Keyword{"release", kRelease},
    Keyword{"true", kTrue}, Keyword{"type", kType}, Keyword{"until", kUntil},
    Keyword{"within", kWithin},
};

// KeywordIndex finds words by hash whatever their order, so the order matters only to the
// assertions below.
constexpr bool sorted(const auto& table) {
  return std::is_sorted(table.begin(), table.end(),
                        [](const Keyword& a, const Keyword& b) { return a.word < b.word; });
}
// The array sizes are deduced from the initializers, so adding or removing a keyword means
// changing the count here too.
static_assert(kSourceKeywords.size() == 62 && sorted(kSourceKeywords));
static_assert(kPropertyKeywords.size() == 40 && sorted(kPropertyKeywords));

// The keywords of one mode in an open-addressing hash table, so that a word
// is compared with at most a few keywords of its own hash.
template <std::size_t N>
class KeywordIndex {
 public:
  // Keeps a reference to the table, which must outlive the index. N must stay below 256: entry
  // numbers plus one have to fit in a byte, and at least one slot must stay empty to end a probe.
  constexpr explicit KeywordIndex(const std::array<Keyword, N>& table) : table_(table) {
    for (std::size_t i = 0; i < N; ++i) {
      std::size_t h = hash(table[i].word);
      while (slots_[h] != 0) h = (h + 1) % kSlots;
      // Stored plus one, because 0 marks an empty slot.
      slots_[h] = static_cast<std::uint8_t>(i + 1);
    }
  }

  // Walks from the word's hash slot to the first empty one, the same path the constructor took, so
  // a keyword displaced by a collision is still met. The match is exact, so case matters. The word
  // must not be empty, since the hash reads its first and last bytes.
  const Keyword* find(std::string_view word) const {
    if (word.size() > kLongest) return nullptr;
    for (std::size_t h = hash(word); slots_[h] != 0; h = (h + 1) % kSlots) {
      const std::size_t i = slots_[h] - 1u;
      if (i < N && table_[i].word == word) return &table_[i];
    }
    return nullptr;
  }

 private:
  static constexpr std::size_t kSlots = 256;
  // Must grow with any longer keyword, which find would otherwise turn away before looking at the
  // table.
  static constexpr std::size_t kLongest = 15;  // "infinitelyoften"
  static constexpr std::size_t hash(std::string_view w) {
    const auto c = [&](std::size_t i) { return static_cast<std::size_t>(static_cast<unsigned char>(w[i])); };
    // Mixes the length with the first, last and middle bytes. For "if" that is 2 * 131 + 105 * 31
    // + 102 * 7 + 102 = 4333, and 4333 % 256 starts the probe at slot 237.
    return (w.size() * 131 + c(0) * 31 + c(w.size() - 1) * 7 + c(w.size() / 2)) % kSlots;
  }
  const std::array<Keyword, N>& table_;
  std::array<std::uint8_t, kSlots> slots_{};
};

constexpr KeywordIndex kSourceIndex(kSourceKeywords);
constexpr KeywordIndex kPropertyIndex(kPropertyKeywords);

// The Property-mode keywords that begin a declaration of Source text.
bool leavesPropertyMode(std::int32_t t) {
  // kProperty is not among these, so one property can follow another without leaving Property
  // mode.
  return t == kConst || t == kFunction || t == kExtern || t == kProcess || t == kComponent ||
         t == kChannel || t == kType;
}

// Takes an int so that the -1 peek gives past the end can be tested directly; it is neither a
// letter nor a digit. Only ASCII letters count, whatever the locale.
constexpr bool isLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool isDigit(int c) { return c >= '0' && c <= '9'; }

// The characters that continue a word, looked up once per character of every
// identifier.
constexpr std::array<bool, 256> kWordChars = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 256; ++c) table[c] = isLetter(c) || isDigit(c) || c == '_';
  return table;
}();

// Reads the rest of the input in steps that double, so that reading costs
// linear time whatever the stream reports of its size; the first step is
// what the stream has at hand (all of a text in memory).
std::string readAll(std::istream& in) {
  std::string text;
  const std::streamsize ready = in.rdbuf() ? in.rdbuf()->in_avail() : 0;
  // One byte more than is at hand makes the first read come up short when that was everything:
  // with 100 bytes ready, 101 are asked for, 100 arrive, and the loop ends after one pass.
  std::size_t step = ready > 0 ? static_cast<std::size_t>(ready) + 1 : 64 * 1024;
  for (;;) {
    const std::size_t old = text.size();
    text.resize(old + step);
    in.read(text.data() + old, static_cast<std::streamsize>(step));
    const std::streamsize n = in.gcount();
    text.resize(old + static_cast<std::size_t>(n > 0 ? n : 0));
    // A short read means the end of the input. It also leaves the stream's end and fail bits set,
    // so a caller that uses the stream again must clear them.
    if (static_cast<std::size_t>(n > 0 ? n : 0) < step) break;
    step *= 2;
  }
  return text;
}

}  // namespace

Lexer::Lexer(std::istream& in, const Options& options, PhaseContext phase)
    : options_(options), phase_(phase), buffer_(readAll(in)) {}

// Consumes nothing and changes no state, which is why repeated calls at the end keep giving EOF at
// the same position.
Token Lexer::eof() const {
  Token t;
  t.terminal = kEof;
  t.column = column_;
  t.line = line_;
  return t;
}

// Makes the token of the next `length` bytes and consumes them; the text of
// identifiers and strings is a view into the input.
Token Lexer::token(std::int32_t terminal, std::size_t length) {
  // Position and text must be taken before skip, which moves both pos_ and column_ past the token.
  Token t;
  t.terminal = terminal;
  t.column = column_;
  t.line = line_;
  t.length = static_cast<std::uint32_t>(length);
  t.text = buffer_.data() + pos_;
  skip(length);
  return t;
}

// Each pass either returns a token or consumes input and goes round again, so comments and bad
// characters never reach the caller.
Token Lexer::next() {
  for (;;) {
    switch (mode_) {
      case LexMode::BlockComment:
      case LexMode::PropertyBlockComment:
        // A comment still open at the end of the input gives EOF without a message.
        if (peek(0) < 0) return eof();
        blockComment();
        continue;
      case LexMode::LineComment:
      case LexMode::PropertyLineComment:
        if (peek(0) < 0) return eof();
        lineComment();
        continue;
      case LexMode::Source:
      case LexMode::Property:
        break;
    }
    const bool property = mode_ == LexMode::Property;
    skipBlanks();
    const int c = peek(0);
    if (c < 0) return eof();
    if (isLetter(c)) return word(property);
    if (isDigit(c)) return number();
    if (c == '/' && peek(1) == '*') {
      skip(2);
      ++depth_;
      mode_ = property ? LexMode::PropertyBlockComment : LexMode::BlockComment;
      continue;
    }
    if (c == '/' && peek(1) == '/') {
      skip(2);
      mode_ = property ? LexMode::PropertyLineComment : LexMode::LineComment;
      continue;
    }
    // Only Property text has strings; in Source text a quote matches no symbol and is reported as
    // a bad character.
    if (property && c == '"') {
      Token t = stringOrBadQuote();
      if (t.terminal == kString) return t;
      continue;
    }
    std::int32_t terminal = 0;
    std::size_t length = 0;
    if (property ? propertySymbol(c, terminal, length) : sourceSymbol(c, terminal, length)) {
      return token(terminal, length);
    }
    badCharacter();
  }
}

// Blanks and line ends, in one loop.
void Lexer::skipBlanks() {
  const std::size_t size = buffer_.size();
  while (pos_ < size) {
    const char c = buffer_[pos_];
    if (c == '\n') {
      newline();
    } else if (c == ' ' || c == '\t' || c == '\r') {
      skip(1);
    } else {
      break;
    }
  }
}

// An identifier or a keyword of the current mode.
Token Lexer::word(bool property) {
  // The caller has already seen a letter at pos_, so the scan starts at the second byte and the
  // word is never empty.
  const char* const first = buffer_.data() + pos_;
  const char* const end = buffer_.data() + buffer_.size();
  const char* last = first + 1;
  while (last < end && kWordChars[static_cast<unsigned char>(*last)]) ++last;
  const std::size_t n = static_cast<std::size_t>(last - first);
  std::string_view text(first, n);
  if (!property) {
    // "property" is not in the Source table, so with the option off it falls through to the lookup
    // and becomes an ordinary identifier.
    if (text == "property" && options_.properties) {
      mode_ = LexMode::Property;
      return token(kProperty, n);
    }
    const Keyword* k = kSourceIndex.find(text);
    return token(k ? k->terminal : kIdent, n);
  }
  const Keyword* k = kPropertyIndex.find(text);
  if (!k) return token(kIdent, n);
  // The switch takes effect from the next token on; the keyword itself was still looked up in the
  // Property table.
  if (leavesPropertyMode(k->terminal)) mode_ = LexMode::Source;
  return token(k->terminal, n);
}

// A natural, or digits "." digits for a decimal; digits followed by "." and
// no digit stay a natural.
Token Lexer::number() {
  std::size_t n = 1;
  while (isDigit(peek(n))) ++n;
  // Two characters of look-ahead keep ranges whole: "1..5" in Source text gives kNat, kTwoDot and
  // kNat, because the character after the first dot is not a digit.
  if (peek(n) == '.' && isDigit(peek(n + 1))) {
    n += 2;
    while (isDigit(peek(n))) ++n;
    double value = 0;
    const char* first = buffer_.data() + pos_;
    // from_chars leaves value unchanged when the result is out of range, hence the second
    // conversion, which needs a null-terminated copy.
    if (std::from_chars(first, first + n, value).ec == std::errc::result_out_of_range) {
      // Too large for a double, or too small: the nearest value under
      // round to nearest is then infinity or zero.
      value = std::strtod(std::string(first, n).c_str(), nullptr);
    }
    Token t = token(kDec, n);
    t.decimal = value;
    return t;
  }
  std::int64_t value = 0;
  for (std::size_t i = 0; i < n; ++i) {
    value = value * 10 + (buffer_[pos_ + i] - '0');
    // Testing after every digit keeps value far from overflowing 64 bits, however long the number.
    // 2147483647 passes; for 2147483648 the tenth digit takes value past the limit.
    if (value > INT32_MAX) {
      phase_.err() << "Error: lexical error at line " << line_ + 1 << "." << column_ + 1
                   << ": Natural number too large " << std::string_view(buffer_.data() + pos_, n)
                   << "\n";
      phase_.stop();
    }
  }
  Token t = token(kNat, n);
  t.natural = static_cast<std::int32_t>(value);
  return t;
}

// A string literal, or the bad character of a quote that no other quote
// follows (the text after it is then scanned again).
Token Lexer::stringOrBadQuote() {
  const char* from = buffer_.data() + pos_ + 1;
  // The search runs over the rest of the input, not just the line. The length counts both quotes,
  // so "ab" in quotes gives a token of 4 bytes.
  if (const void* q = std::memchr(from, '"', buffer_.size() - pos_ - 1)) {
    std::size_t length = static_cast<const char*>(q) - (buffer_.data() + pos_) + 1;
    return token(kString, length);
  }
  badCharacter();
  Token none;
  none.terminal = kEof;  // not a token: scanning goes on
  return none;
}

// Sets the terminal and length but consumes nothing; the caller does that on true. Longer symbols
// are tried first, and at the end of the input peek gives -1, which matches no second character.
bool Lexer::sourceSymbol(int c, std::int32_t& t, std::size_t& n) {
  const int d = peek(1);
  n = 1;
  switch (c) {
    case '!': t = kSend; return true;
    case '$': t = kCoerce; return true;
    case '%': t = kMod; return true;
    case '(': t = kLParen; return true;
    case ')': t = kRParen; return true;
    case '*': t = kMul; return true;
    case '+': t = kAdd; return true;
    case ',': t = kComma; return true;
    case '/': t = kDiv; return true;
    case '=': t = kEq; return true;
    case '?': t = kRcve; return true;
    case ']': t = kRBrack; return true;
    case '}': t = kRBrace; return true;
    case '#': t = kSharp; return true;
    case '&': t = kAmp; return true;
    case ';': t = kSemicolon; return true;
    case '-':
      if (d == '>') { t = kArrow; n = 2; } else { t = kSub; }
      return true;
    case '.':
      // Three dots must be tested before two, or "..." would split into kTwoDot and kDot.
      if (d == '.' && peek(2) == '.') { t = kInfty; n = 3; }
      else if (d == '.') { t = kTwoDot; n = 2; }
      else { t = kDot; }
      return true;
    case ':':
      if (d == '=') { t = kAssign; n = 2; } else { t = kColon; }
      return true;
    case '<':
      if (d == '=') { t = kLe; n = 2; }
      else if (d == '>') { t = kNe; n = 2; }
      else { t = kLt; }
      return true;
    case '>':
      if (d == '=') { t = kGe; n = 2; } else { t = kGt; }
      return true;
    case '[':
      // The two characters must touch: "[ ]" with a blank gives kLBrack and kRBrack instead of
      // kAlt.
      if (d == ']') { t = kAlt; n = 2; } else { t = kLBrack; }
      return true;
    case '{':
      if (d == '|') { t = kLQBrace; n = 2; } else { t = kLBrace; }
      return true;
    case '|':
      if (d == '|') { t = kDBar; n = 2; }
      else if (d == '}') { t = kRQBrace; n = 2; }
      else { t = kMid; }
      return true;
    default:
      return false;
  }
}

// Property text lacks "#", "&", ";", "->", "..", ":=", "||" and a lone "|";
// it adds "()" and "=>".
bool Lexer::propertySymbol(int c, std::int32_t& t, std::size_t& n) {
  // Pairs that are symbols only in Source text come apart here: "->" gives kSub and kGt, ":="
  // gives kColon and kEq.
  const int d = peek(1);
  n = 1;
  switch (c) {
    case '!': t = kSend; return true;
    case '$': t = kCoerce; return true;
    case '%': t = kMod; return true;
    case ')': t = kRParen; return true;
    case '*': t = kMul; return true;
    case '+': t = kAdd; return true;
    case ',': t = kComma; return true;
    case '-': t = kSub; return true;
    case '/': t = kDiv; return true;
    case ':': t = kColon; return true;
    case '?': t = kRcve; return true;
    case ']': t = kRBrack; return true;
    case '}': t = kRBrace; return true;
    case '(':
      if (d == ')') { t = kNext; n = 2; } else { t = kLParen; }
      return true;
    case '.':
      if (d == '.' && peek(2) == '.') { t = kInfty; n = 3; } else { t = kDot; }
      return true;
    case '=':
      if (d == '>') { t = kImp; n = 2; } else { t = kEq; }
      return true;
    case '<':
      if (d == '=') { t = kLe; n = 2; }
      else if (d == '>') { t = kNe; n = 2; }
      else { t = kLt; }
      return true;
    case '>':
      if (d == '=') { t = kGe; n = 2; } else { t = kGt; }
      return true;
    case '[':
      if (d == ']') { t = kAlt; n = 2; } else { t = kLBrack; }
      return true;
    case '{':
      if (d == '|') { t = kLQBrace; n = 2; } else { t = kLBrace; }
      return true;
    case '|':
      if (d == '}') { t = kRQBrace; n = 2; return true; }
      // Makes the caller report the bar as a bad character, so "||" gives two messages.
      return false;
    default:
      return false;
  }
}

// One step inside a block comment; comments nest.
void Lexer::blockComment() {
  const int c = peek(0);
  if (c == '\n') {
    newline();
  } else if (c == '/' && peek(1) == '*') {
    skip(2);
    ++depth_;
  } else if (c == '*' && peek(1) == '/') {
    skip(2);
    if (--depth_ == 0) mode_ = mode_ == LexMode::BlockComment ? LexMode::Source : LexMode::Property;
  } else {
    skip(1);
  }
}

// The rest of a line comment, up to and with its line end.
void Lexer::lineComment() {
  const char* from = buffer_.data() + pos_;
  const std::size_t left = buffer_.size() - pos_;
  // Jumps straight to the line end, so comment marks inside a line comment have no effect.
  if (const void* nl = std::memchr(from, '\n', left)) {
    skip(static_cast<const char*>(nl) - from);
    newline();
    mode_ = mode_ == LexMode::LineComment ? LexMode::Source : LexMode::Property;
    return;
  }
  // With no line end left, the mode stays as it is and the next pass of the main loop gives EOF.
  skip(left);
}

// Needs an unconsumed byte at pos_. Consuming exactly one guarantees progress, and a character
// encoded in several non-ASCII bytes gets a message for each byte.
void Lexer::badCharacter() {
  phase_.err() << "Error: lexical error at line " << line_ + 1 << "." << column_ + 1
               << ": Ignoring bad character " << buffer_[pos_] << "\n";
  skip(1);
}

}  // namespace velc
