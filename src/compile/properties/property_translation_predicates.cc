/*
 * Decides by recursion over the expression tree whether a condition fits the simple predicate
 * grammar, and lists the variables such a condition reads. isSimplePredicate handles the boolean
 * level and passes comparison operands to isTerm, which leaves a minus sign to isSignedConstant.
 * predicateVariables is a separate walk that checks no grammar. Nothing here keeps state between
 * calls.
 */
#include "compile/properties/property_translation_predicates.h"

#include <unordered_set>

namespace velc {

namespace {

// Unary codes are compared after masking with unaryCode, binary codes as stored, so these values
// must stay in step with the codes held by the norm nodes.
enum UnaryCode : std::int32_t { kMinus = 0, kPlus = 1, kNot = 2 };
enum BinaryCode : std::int32_t {
  kTimes = 1,
  kAdd = 4,
  kNotEqual = 5,
  kEqual = 6,
  kGreaterEqual = 7,
  kGreater = 8,
  kLess = 9,
  kLessEqual = 10,
  kOr = 11,
  kAnd = 12,
};

// The low four bits hold a unary operator's code.
std::int32_t unaryCode(const norm::Unary& u) { return u.code & 0xF; }

// The checker reads a variable by its name only when it is a scalar.
bool readableVariable(const norm::Var& v) {
  // An untyped variable is refused here, because the tests below dereference the type.
  if (v.type == nullptr) return false;
  const NormType& t = *v.type;
  return t.is<norm::Int>() || t.is<norm::Nat>() || t.is<norm::Bool>() || t.is<norm::Enum>() ||
         t.is<norm::Interval>() || t.is<norm::UnsignedShort>() || t.is<norm::Short>() ||
         t.is<norm::UnsignedChar>() || t.is<norm::Char>();
}

bool isTerm(const NormExp& e) {
  if (const auto* v = e.as<norm::Var>()) return readableVariable(*v);
  if (e.is<norm::IntConst>()) return true;
  if (const auto* u = e.as<norm::Unary>()) {
    if (unaryCode(*u) == kPlus) return isTerm(*u->operand);
    // The minus goes to isSignedConstant, not back to isTerm: -3 and -(+3) pass, while -x and -(2
    // + 3) fail.
    if (unaryCode(*u) == kMinus) return isSignedConstant(*u->operand);
    return false;
  }
  if (const auto* b = e.as<norm::Binary>())
    return (b->code == kAdd || b->code == kTimes) && isTerm(*b->left) && isTerm(*b->right);
  return false;
}

bool isBoolean(NormTypeRef t) { return t != nullptr && t->is<norm::Bool>(); }

}  // namespace

bool isSignedConstant(const NormExp& e) {
  if (e.is<norm::IntConst>()) return true;
  const auto* u = e.as<norm::Unary>();
  return u != nullptr && (unaryCode(*u) == kMinus || unaryCode(*u) == kPlus) && isSignedConstant(*u->operand);
}

bool isSimplePredicate(const NormExp& e) {
  if (e.is<norm::Var>() || e.is<norm::True>() || e.is<norm::False>()) return true;
  if (const auto* u = e.as<norm::Unary>()) return unaryCode(*u) == kNot && isSimplePredicate(*u->operand);
  const auto* b = e.as<norm::Binary>();
  if (b == nullptr) return false;
  switch (b->code) {
    case kOr:
    case kAnd:
      return isSimplePredicate(*b->left) && isSimplePredicate(*b->right);
    case kLess:
    case kLessEqual:
    case kGreater:
    case kGreaterEqual:
      return isTerm(*b->left) && isTerm(*b->right);
    case kEqual:
    case kNotEqual:
      // The type on the comparison node picks the operand rule. With Bool, (x < 3) = b passes
      // through isSimplePredicate; with another type or none, x < 3 is no term and the comparison
      // is refused.
      if (isBoolean(b->type)) return isSimplePredicate(*b->left) && isSimplePredicate(*b->right);
      return isTerm(*b->left) && isTerm(*b->right);
    default:
      return false;
  }
}

std::vector<std::string> predicateVariables(const NormExp& e) {
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  std::vector<const NormExp*> pending{&e};
  while (!pending.empty()) {
    const NormExp& x = *pending.back();
    pending.pop_back();
    if (const auto* v = x.as<norm::Var>()) {
      if (seen.insert(v->name).second) out.push_back(v->name);
    } else if (const auto* u = x.as<norm::Unary>()) {
      pending.push_back(u->operand);
    } else if (const auto* b = x.as<norm::Binary>()) {
      // Right is pushed before left so that left is popped first: (y < x) and y gives y, x, the
      // second y being dropped by the set.
      pending.push_back(b->right);
      pending.push_back(b->left);
    }
  }
  return out;
}

}  // namespace velc
