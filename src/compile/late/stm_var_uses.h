#pragma once
// How a transition's action uses the variables of the model, for the
// variable pass: which variables must survive from one transition to the
// next, which are temporaries, which are only read and which are unused.
//
// Entry points:
//   stmVarUses(s, uses)    updates `uses` by the accesses of s, in execution
//                          order; only the variables that `uses` tracks count
//   stmVarUses(s, items)   the same over a list of items: the same names in
//                          the same order, each with its updated kind
//   nextVarUse(kind, use)  the kind after one more access
//   joinVarUses(a, b)      the kind after an "if" whose parts left a and b
//
// Accesses: a read of a variable (its Var in a guard, a condition, an
// assigned value, an index of a target) is use 4; an assignment to the
// variable itself is use 3, to a field or an element of it use 2; the loop
// variable of a foreach is use 1. A reference (&x, passed to a function
// that may change x) is use 0: the value from before may matter and may
// change. A statement expression is walked as its statement, then its
// result. Communications and the other statements make no access.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/short_name_hash.h"
#include "compile/norm/norm_stm.h"

namespace velc {

// The kinds of use; a variable starts at kUnused.
namespace var_use {
inline constexpr std::uint8_t kState = 0;          // read before written: its old value matters
inline constexpr std::uint8_t kTemporary = 1;      // written as a whole, then read
inline constexpr std::uint8_t kPartlyWritten = 2;  // written on some paths or in part, not read
inline constexpr std::uint8_t kWritten = 3;        // written as a whole, not read afterwards
inline constexpr std::uint8_t kRead = 4;           // read, never written
inline constexpr std::uint8_t kUnused = 5;
}  // namespace var_use

std::uint8_t nextVarUse(std::uint8_t kind, std::uint8_t use);
std::uint8_t joinVarUses(std::uint8_t a, std::uint8_t b);

struct VarUseItem {
  std::uint8_t kind = var_use::kUnused;
  std::string name;
};

// The kinds of the tracked variables before a statement; the names it
// views must outlive it. One array with open addressing: the variable pass
// tracks every variable of a large model, and a node per name would cost
// an allocation each. A name is told apart by its text, and an entry keeps
// the view it was added with. A slot is 16 bytes, so that the table of a
// large model stays within reach of the caches, and keeps a part of its
// name's hash: a probe that meets another name then rarely reads that
// name's text, which lies in another cache line.
class VarUseStart {
 public:
  struct Entry {
    std::string_view name;
    std::uint8_t kind = var_use::kUnused;
  };

  VarUseStart() = default;
  VarUseStart(std::initializer_list<Entry> entries);

  void reserve(std::size_t count);
  // Adds the name unless it is there already; true when it was added.
  bool add(std::string_view name, std::uint8_t kind);
  // The entry of the name, none for an untracked one.
  std::optional<Entry> find(std::string_view name) const;
  std::size_t size() const { return size_; }

 private:
  struct Slot {
    const char* data = nullptr;
    std::uint32_t size = 0;
    std::uint16_t tag = 0;
    std::uint8_t kind = var_use::kUnused;
    bool used = false;

    std::string_view name() const { return {data, size}; }
  };
  static std::uint16_t tagOf(std::uint64_t hash) { return static_cast<std::uint16_t>(hash >> 48); }
  std::size_t home(std::uint64_t hash) const { return static_cast<std::size_t>(hash) & (slots_.size() - 1); }
  // The slot of the name, or the empty slot where it would go.
  std::size_t slotOf(std::string_view name, std::uint64_t hash) const;
  void grow(std::size_t capacity);

  std::vector<Slot> slots_;  // a power of two of them, at most half used
  std::size_t size_ = 0;
};

// The uses of one statement, kept sparse: only the tracked variables that
// the statement touches get an entry, so walking a small action costs
// nothing for the many variables it leaves alone.
class VarUses {
 public:
  using Touched = std::vector<std::pair<std::string_view, std::uint8_t>>;

  // `start` must outlive this object; the names it views are the tracked ones.
  explicit VarUses(const VarUseStart& start) : start_(&start) {}

  bool tracks(std::string_view name) const { return start_->find(name).has_value(); }
  // Forgets the accesses so far, to walk another statement from the start.
  void clear();
  // The current kind of a tracked variable.
  std::uint8_t kindOf(std::string_view name) const;
  // The tracked variables touched so far, each once, with their current
  // kinds; the keys are those of `start`.
  const Touched& touched() const { return touched_; }

 private:
  friend class VarUseWalker;
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // Where touched_ holds a key, which must be one of `start`: keys are
  // told apart by where their text is.
  std::size_t position(std::string_view key) const;
  void append(std::string_view key, std::uint8_t kind);
  void truncate(std::size_t size);

  const VarUseStart* start_;
  Touched touched_;
  // Positions in touched_ by the text of their keys, kept once touched_ is
  // too long to scan.
  std::unordered_map<const char*, std::size_t> index_;
  std::vector<const NormStm*> pending_;  // the walk's stack, kept for the next walk
};

void stmVarUses(const NormStm& s, VarUses& uses);
std::vector<VarUseItem> stmVarUses(const NormStm& s, std::vector<VarUseItem> items);

}  // namespace velc
