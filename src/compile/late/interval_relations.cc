/*
 * Drops a transition that repeats an earlier one, records its name and lower list in the removed
 * relation, and keeps the survivors in their order. A hash of everything but the action first
 * singles out the transitions that may have a twin; those alone get a full byte key, and the key
 * decides. Hash and key both come from one TransitionKeys object, whose bound cache, scratch lists
 * and type numbers persist between calls. Keys are therefore comparable only when the same object
 * made them.
 */
#include "compile/late/interval_relations.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>

#include "base/internal_failure.h"
#include "base/short_name_hash.h"
#include "compile/norm/time_scale.h"

namespace velc {

namespace {

// Writes a transition as a string that two transitions share exactly when
// one duplicates the other. Every field is written with its length or a
// terminator and every node with its variant's tag, so no two different
// structures give the same text.
class TransitionKeys {
 public:
  TransitionKeys(std::int32_t digits, const PhaseContext& phase) : digits_(digits), phase_(phase) {}

  // The whole key; it stays valid until the next call.
  const std::string& key(const Trans& t) {
    // outer() clears the buffer and stm() appends to it, so the two cannot change places.
    outer(t);
    stm(*t.action);
    return out_;
  }
  // A hash of the key without the action, made without writing it: what
  // the key holds, each field with its size, so that equal keys hash alike.
  std::uint64_t outerHash(const Trans& t) {
    // Mix in nothing that the key does not also fix. A hash that saw more than the key could
    // differ for two equal transitions, and both would then be kept as having no twin.
    std::uint64_t h = 0;
    auto names = [&h](const std::vector<std::string>& xs) {
      h = mixHash(h, xs.size());
      for (const std::string& x : xs) h = mixHash(h, shortNameHash(x));
    };
    auto bound = [&](const TimeBound& b) {
      h = mixHash(h, b.node.index());
      // The scaled number is hashed, not the double, because the key holds the scaled number: two
      // doubles that scale alike must hash alike.
      if (const auto* c = std::get_if<Closed>(&b.node)) h = mixHash(h, static_cast<std::uint64_t>(scaled(c->value)));
      if (const auto* o = std::get_if<Open>(&b.node)) h = mixHash(h, static_cast<std::uint64_t>(scaled(o->value)));
    };
    names(t.sources);
    names(t.label.comms);
    h = mixHash(h, shortNameHash(t.label.port));
    bound(t.interval.left);
    bound(t.interval.right);
    // Hashing the sorted list without repetitions makes [b, a, b] and [a, b] agree, as they do in
    // the key.
    sortLower(t.lower);
    h = mixHash(h, lower_.size());
    for (const std::string* x : lower_) h = mixHash(h, shortNameHash(*x));
    return h;
  }

 private:
  void outer(const Trans& t) {
    out_.clear();
    names(t.sources);
    names(t.label.comms);
    text(t.label.port);
    bound(t.interval.left);
    bound(t.interval.right);
    lowerSet(t.lower);
  }

  // The lower list as a set: sorted, without repetitions.
  void lowerSet(const std::vector<std::string>& lower) {
    sortLower(lower);
    number(static_cast<std::int64_t>(lower_.size()));
    for (const std::string* x : lower_) text(*x);
  }
  // Fills lower_ with pointers into the given list instead of copies, so the result holds only
  // while that list is unchanged and until the next call.
  void sortLower(const std::vector<std::string>& lower) {
    lower_.clear();
    for (const std::string& x : lower) lower_.push_back(&x);
    std::sort(lower_.begin(), lower_.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
    auto same = [](const std::string* a, const std::string* b) { return *a == *b; };
    lower_.erase(std::unique(lower_.begin(), lower_.end(), same), lower_.end());
  }

  // Most bounds of a model are the same: the last one scaled is kept.
  std::int64_t scaled(double value) {
    // The optional tells an empty cache from a filled one; without it a first bound of 0 would
    // match the initial lastBound_ and read a value never computed.
    if (!lastScaled_ || lastBound_ != value) {
      lastScaled_ = scaleBound(value, digits_, phase_);
      lastBound_ = value;
    }
    return *lastScaled_;
  }

  // The tag is the alternative's position in its variant, written before the node's fields, so it
  // settles how the bytes after it are to be read.
  void tag(std::size_t index) { number(static_cast<std::int64_t>(index)); }
  // Zigzag, then seven bits a byte with the high bit on every byte but the
  // last: a prefix-free code, so a number always ends where it should.
  void number(std::int64_t n) {
    // Zigzag maps 0, -1, 1 to 0, 1, 2, so small negative numbers stay short too. For example 300
    // becomes 600 and is written as the bytes D8 04.
    std::uint64_t z = (static_cast<std::uint64_t>(n) << 1) ^ static_cast<std::uint64_t>(n >> 63);
    for (; z >= 0x80; z >>= 7) out_ += static_cast<char>(z | 0x80);
    out_ += static_cast<char>(z);
  }
  // With the length in front, the pair "ab", "c" cannot give the same bytes as "a", "bc", and a
  // name may contain any byte.
  void text(const std::string& s) {
    number(static_cast<std::int64_t>(s.size()));
    out_ += s;
  }
  void names(const std::vector<std::string>& xs) {
    number(static_cast<std::int64_t>(xs.size()));
    for (const std::string& x : xs) text(x);
  }

  void bound(const TimeBound& b) {
    tag(b.node.index());
    if (const auto* c = std::get_if<Closed>(&b.node)) number(scaled(c->value));
    if (const auto* o = std::get_if<Open>(&b.node)) number(scaled(o->value));
  }

  // Types are shared nodes, often large and repeated: each distinct
  // structure gets a number, found through its node after the first time.
  void type(NormTypeRef t) {
    // Type numbers start at 0, so -1 cannot be mistaken for one.
    if (!t) {
      number(-1);
      return;
    }
    auto known = typeByNode_.find(t);
    if (known == typeByNode_.end()) {
      // typeText() writes to out_, so the half-written key is set aside here and put back once the
      // structure text has been taken. Nested types pass through the same steps, each with its own
      // saved buffer.
      std::string saved;
      saved.swap(out_);
      typeText(*t);
      std::string structure;
      structure.swap(out_);
      out_.swap(saved);
      // The new number is the table's size before the insertion. If an equal structure was met
      // under another node, try_emplace leaves the table alone and yields the old number, so both
      // nodes share it.
      auto id = typeByText_.try_emplace(std::move(structure), static_cast<std::int64_t>(typeByText_.size())).first;
      // The iterator is assigned afresh because numbering the nested types may have inserted into
      // this map and invalidated it.
      known = typeByNode_.emplace(t, id->second).first;
    }
    number(known->second);
  }

  // Component types appear as their numbers, not their full text, and are numbered before the type
  // that holds them. If the first type met is an array of length 4, its element gets 0, the
  // array's text is its tag, 4, 0, and the array gets 1. A type that matches no branch is
  // described by its tag alone.
  void typeText(const NormType& t) {
    tag(t.node.index());
    if (const auto* n = t.as<norm::Queue>()) {
      number(n->capacity);
      type(n->element);
    } else if (const auto* n = t.as<norm::Array>()) {
      number(n->length);
      type(n->element);
    } else if (const auto* n = t.as<norm::Record>()) {
      number(static_cast<std::int64_t>(n->fields.size()));
      for (const StructEntry& f : n->fields) {
        text(f.name);
        type(f.type);
      }
    } else if (const auto* n = t.as<norm::Enum>()) {
      names(n->constants);
    } else if (const auto* n = t.as<norm::Union>()) {
      number(static_cast<std::int64_t>(n->constructors.size()));
      for (const norm::Constructor& c : n->constructors) {
        text(c.name);
        type(c.argument);
      }
    } else if (const auto* n = t.as<norm::Interval>()) {
      number(n->lo);
      number(n->hi);
    } else if (const auto* n = t.as<norm::Named>()) {
      // A named type is written by name without following its definition, so it equals no type
      // spelled out in full.
      text(n->name);
    }
  }

  void types(const NormTypeList& xs) {
    number(static_cast<std::int64_t>(xs.size()));
    for (NormTypeRef x : xs) type(x);
  }
  void exps(const NormExpList& xs) {
    number(static_cast<std::int64_t>(xs.size()));
    for (NormExpRef x : xs) exp(*x);
  }

  // Writes the node's tag, then its fields and subexpressions in a fixed order, so no closing mark
  // is needed. Subexpressions are dereferenced unchecked and must not be null. A new kind of
  // expression needs its own branch here: without one only its tag is written, and two different
  // nodes of that kind would look equal.
  void exp(const NormExp& e) {
    tag(e.node.index());
    if (const auto* n = e.as<norm::IntConst>()) {
      number(n->value);
      type(n->type);
    } else if (const auto* n = e.as<norm::Var>()) {
      text(n->name);
      type(n->type);
    } else if (const auto* n = e.as<norm::EnumConst>()) {
      text(n->name);
      type(n->type);
    } else if (const auto* n = e.as<norm::UnionConst>()) {
      text(n->name);
      type(n->type);
    } else if (const auto* n = e.as<norm::Construct>()) {
      text(n->constructor);
      exp(*n->argument);
      type(n->type);
    } else if (const auto* n = e.as<norm::Matches>()) {
      text(n->constructor);
      exp(*n->value);
    } else if (const auto* n = e.as<norm::Destr>()) {
      text(n->constructor);
      exp(*n->value);
    } else if (const auto* n = e.as<norm::Ref>()) {
      text(n->name);
      type(n->type);
    } else if (const auto* n = e.as<norm::Field>()) {
      exp(*n->record);
      text(n->field);
      type(n->type);
    } else if (const auto* n = e.as<norm::Index>()) {
      exp(*n->array);
      exp(*n->index);
      type(n->type);
    } else if (const auto* n = e.as<norm::Unary>()) {
      number(n->code);
      type(n->type);
      exp(*n->operand);
    } else if (const auto* n = e.as<norm::QueueBinary>()) {
      number(n->code);
      type(n->type);
      exp(*n->first);
      exp(*n->second);
    } else if (const auto* n = e.as<norm::Binary>()) {
      number(n->code);
      type(n->type);
      exp(*n->left);
      exp(*n->right);
    } else if (const auto* n = e.as<norm::Cond>()) {
      exp(*n->condition);
      exp(*n->ifTrue);
      exp(*n->ifFalse);
    } else if (const auto* n = e.as<norm::Call>()) {
      text(n->function);
      exps(n->args);
      // Calls with the same name and arguments but different argument types stay apart.
      types(n->argTypes);
      type(n->result);
    } else if (const auto* n = e.as<norm::ExternCall>()) {
      text(n->function);
      exps(n->args);
      types(n->argTypes);
      type(n->result);
    } else if (const auto* n = e.as<norm::QueueLit>()) {
      exps(n->elements);
      type(n->type);
    } else if (const auto* n = e.as<norm::ArrayLit>()) {
      exps(n->elements);
      type(n->type);
    } else if (const auto* n = e.as<norm::RecordLit>()) {
      number(static_cast<std::int64_t>(n->fields.size()));
      for (const norm::FieldValue& f : n->fields) {
        text(f.name);
        exp(*f.value);
      }
      type(n->type);
    } else if (const auto* n = e.as<norm::LetExp>()) {
      // An expression can hold a statement, so stm() may be entered here while an outer stm()
      // still has entries waiting on pending_.
      stm(*n->statement);
      exp(*n->result);
    } else if (const auto* n = e.as<norm::Wildcard>()) {
      exps(n->targets);
    }
  }

  // Sequences are written in prefix form along a loop, so a long chain
  // costs no stack; nested statements recurse, on top of the same stack.
  void stm(const NormStm& root) {
    std::vector<const NormStm*>& pending = pending_;
    // Entries below this mark belong to enclosing stm() calls; the loop must stop there and leave
    // them for their owners.
    const std::size_t base = pending.size();
    pending.push_back(&root);
    while (pending.size() > base) {
      // The reference is to the node, not to the stack slot, so it survives the pop and later
      // growth of the vector.
      const NormStm& s = *pending.back();
      pending.pop_back();
      tag(s.node.index());
      if (const auto* n = s.as<norm::Seq>()) {
        // The second part goes on first so that the first part is popped and written first. Seq(a,
        // Seq(b, c)) gives Seq a Seq b c, while Seq(Seq(a, b), c) gives Seq Seq a b c: the nesting
        // counts, not just the order of the steps.
        pending.push_back(n->second);
        pending.push_back(n->first);
      } else if (const auto* n = s.as<norm::MatchError>()) {
        number(n->n);
      } else if (const auto* n = s.as<norm::WaitRef>()) {
        number(n->k);
      } else if (const auto* n = s.as<norm::Located>()) {
        // The source position is part of the key, so actions that read alike but carry different
        // positions are not duplicates.
        number(n->location.line);
        number(n->location.column);
        stm(*n->statement);
      } else if (const auto* n = s.as<norm::Tag>()) {
        text(n->name);
      } else if (const auto* n = s.as<norm::Block>()) {
        number(static_cast<std::int64_t>(n->locals.size()));
        // Locals are compared by their actual names; two blocks that differ only in the naming of
        // a local get different keys.
        for (const norm::Local& l : n->locals) {
          text(l.name);
          type(l.type);
        }
        stm(*n->body);
      } else if (const auto* n = s.as<norm::Comm>()) {
        text(n->port);
        number(static_cast<std::int64_t>(n->targets.size()));
        for (const NormExpList& xs : n->targets) exps(xs);
      } else if (const auto* n = s.as<norm::Return>()) {
        exp(*n->value);
      } else if (const auto* n = s.as<norm::On>()) {
        exp(*n->condition);
      } else if (const auto* n = s.as<norm::Send>()) {
        text(n->port);
        types(n->profile);
        exps(n->values);
      } else if (const auto* n = s.as<norm::Receive>()) {
        text(n->port);
        types(n->profile);
        exps(n->targets);
      } else if (const auto* n = s.as<norm::Sync>()) {
        text(n->port);
      } else if (const auto* n = s.as<norm::Assign>()) {
        exp(*n->value);
        exp(*n->target);
      } else if (const auto* n = s.as<norm::Foreach>()) {
        exp(*n->variable);
        stm(*n->body);
      } else if (const auto* n = s.as<norm::While>()) {
        exp(*n->condition);
        stm(*n->body);
      } else if (const auto* n = s.as<norm::To>()) {
        names(n->targets);
      } else if (const auto* n = s.as<norm::Select>()) {
        // Both levels are counted, so the grouping shows: [[a, b], [c]] starts 2, 2, a while [[a],
        // [b, c]] starts 2, 1, a.
        number(static_cast<std::int64_t>(n->groups.size()));
        for (const NormStmList& group : n->groups) {
          number(static_cast<std::int64_t>(group.size()));
          for (NormStmRef alt : group) stm(*alt);
        }
      } else if (const auto* n = s.as<norm::If>()) {
        exp(*n->condition);
        stm(*n->thenPart);
        stm(*n->elsePart);
      }
    }
  }

  std::int32_t digits_;
  const PhaseContext& phase_;
  std::string out_;
  std::vector<const std::string*> lower_;
  std::optional<std::int64_t> lastScaled_;
  double lastBound_ = 0;
  // One stack serves all nested stm() calls, which saves an allocation per nested statement.
  std::vector<const NormStm*> pending_;
  std::unordered_map<NormTypeRef, std::int64_t> typeByNode_;
  // Entries are never removed, so a type number keeps its meaning in every later key of this
  // object.
  std::unordered_map<std::string, std::int64_t> typeByText_;
};

}  // namespace

std::vector<Trans> intervalRelations(std::vector<Trans> transitions, RemovedTransitions& relation,
                                     std::int32_t digits, const PhaseContext& phase) {
  // A dropped transition is recorded under its single label part, so the whole list is checked
  // before anything is moved or recorded.
  for (const Trans& t : transitions)
    if (t.label.parts.size() != 1) reportUnexpectedFailure("intervalRelations", phase);
  TransitionKeys keys(digits, phase);
  // Most transitions differ from all others outside their actions already.
  // One whose outer key hashes like no other's has no duplicate and keeps
  // no key; the others are told apart by their whole keys. Equal hashes of
  // different keys only cost the whole keys.
  std::vector<std::pair<std::uint64_t, std::size_t>> byHash;
  byHash.reserve(transitions.size());
  for (std::size_t i = 0; i < transitions.size(); ++i) byHash.emplace_back(keys.outerHash(transitions[i]), i);
  std::sort(byHash.begin(), byHash.end());
  std::vector<bool> alone(transitions.size(), true);
  // Equal hashes are now neighbours, and a run of two or more clears the flag of its members.
  // Sorted pairs (5, 1), (7, 0), (7, 3), (9, 2) leave transitions 1 and 2 alone and send 0 and 3
  // on to the key comparison.
  for (std::size_t k = 0; k < byHash.size();) {
    std::size_t end = k + 1;
    while (end < byHash.size() && byHash[end].first == byHash[k].first) ++end;
    if (end - k > 1)
      for (; k < end; ++k) alone[byHash[k].second] = false;
    k = end;
  }
  std::vector<std::pair<std::uint64_t, std::size_t>>().swap(byHash);  // freed before the whole keys
  // The kept transitions move up in place.
  std::unordered_set<std::string> kept;
  std::size_t count = 0;
  // Walking in the original order makes the first of several equal transitions the survivor. With
  // A, B, A, C the second A is recorded, C moves to slot 2, and the last slot is cut off.
  for (std::size_t i = 0; i < transitions.size(); ++i) {
    Trans& t = transitions[i];
    // The flag is tested first, so no key is built for a transition without a twin. insert()
    // copies the key, which the next call of key() overwrites.
    if (alone[i] || kept.insert(keys.key(t)).second) {
      // count never exceeds i, so a move cannot overwrite a transition not yet visited; the test
      // avoids moving one onto itself.
      if (count != i) transitions[count] = std::move(t);
      ++count;
    } else {
      // Pushing at the front puts the latest duplicate first. Kept transitions whose lower lists
      // name the dropped one are not changed here.
      relation.pushFront(t.label.parts.front(), t.lower);
    }
  }
  transitions.erase(transitions.begin() + static_cast<std::ptrdiff_t>(count), transitions.end());
  return transitions;
}

}  // namespace velc
