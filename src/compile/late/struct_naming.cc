/*
 * Turns a type into a canonical structure bottom-up: components are named first, then the
 * structure around them is looked up in the table's ordered index, which either yields an existing
 * name, widening its entry, or hands out the next number. Namer carries this through expressions,
 * statements and declarations, rebuilding a node only when something below it changed, so that
 * pointer equality means "unchanged" all the way up. The StructTable is the state shared by these
 * calls, and the order in which types are visited decides their numbers. Since a later type can
 * still widen an earlier entry, entries are final only after the last naming call.
 */
#include "compile/late/struct_naming.h"

#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "compile/convert/seq_walk.h"

namespace velc {

namespace {

// The first key of compareTypes. The integer types share rank 2, and compareTypes has no further
// test for that rank, so they end up equal. Interval has no rank of its own; nameUncached replaces
// intervals by Char, Short or Int before the structure around them is compared.
int rank(const NormType& t) {
  return std::visit(
      [](const auto& n) {
        using T = std::decay_t<decltype(n)>;
        if constexpr (std::is_same_v<T, norm::Bool>) return 1;
        else if constexpr (std::is_same_v<T, norm::Int> || std::is_same_v<T, norm::Nat> ||
                           std::is_same_v<T, norm::Char> || std::is_same_v<T, norm::Short> ||
                           std::is_same_v<T, norm::UnsignedChar> ||
                           std::is_same_v<T, norm::UnsignedShort>)
          return 2;
        else if constexpr (std::is_same_v<T, norm::Named>) return 3;
        else if constexpr (std::is_same_v<T, norm::Enum>) return 4;
        else if constexpr (std::is_same_v<T, norm::Union>) return 5;
        else if constexpr (std::is_same_v<T, norm::Record>) return 6;
        else if constexpr (std::is_same_v<T, norm::Array>) return 7;
        else if constexpr (std::is_same_v<T, norm::Queue>) return 8;
        else return 20;
      },
      t.node);
}

// Brings the result of compare, whose size is unspecified, to -1, 0 or 1.
int compareStrings(const std::string& a, const std::string& b) {
  int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Compares instead of subtracting, because a difference such as -2147483648 - 1 would overflow.
int compareInts(std::int32_t a, std::int32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Lexicographic over two lists with `each` comparing one pair.
template <class List, class Each>
int compareLists(const List& a, const List& b, Each each) {
  std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i)
    if (int c = each(a[i], b[i]); c != 0) return c;
  // With equal common parts the shorter list comes first: {A, B} sorts before {A, B, C}, and two
  // empty lists are equal.
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// Char < Short < Int; the unsigned forms count with their signed width.
int integerWidth(const NormType& t) {
  if (t.is<norm::Char>() || t.is<norm::UnsignedChar>()) return 1;
  if (t.is<norm::Short>() || t.is<norm::UnsignedShort>()) return 2;
  return 3;
}

// Makes a new node on each call, so two results with the same content still differ as pointers.
// Callers that report "unchanged" must therefore hand back the old node instead of an equal new
// one.
template <class T>
NormTypeRef makeType(Arena& arena, T node) {
  return arena.make<NormType>(NormType{std::move(node)});
}

}  // namespace

int compareTypes(const NormType& a, const NormType& b) {
  int ra = rank(a);
  int rb = rank(b);
  // From here on both types have the same rank, and ranks 3 to 8 stand for one kind each. That is
  // why the casts of b below are dereferenced without a test.
  if (ra != rb) return ra < rb ? -1 : 1;
  if (const auto* x = a.as<norm::Named>()) return compareStrings(x->name, b.as<norm::Named>()->name);
  if (const auto* x = a.as<norm::Enum>())
    return compareLists(x->constants, b.as<norm::Enum>()->constants, compareStrings);
  if (const auto* x = a.as<norm::Union>()) {
    return compareLists(x->constructors, b.as<norm::Union>()->constructors,
                        [](const norm::Constructor& p, const norm::Constructor& q) {
                          if (int c = compareStrings(p.name, q.name); c != 0) return c;
                          // A constructor without an argument sorts before one of the same name
                          // that has one: compareInts(0, 1) gives -1. When both lack it, the
                          // result is 0 and the next pair decides; only two present arguments
                          // reach the recursive call.
                          if (p.argument == nullptr || q.argument == nullptr)
                            return compareInts(p.argument != nullptr, q.argument != nullptr);
                          return compareTypes(*p.argument, *q.argument);
                        });
  }
  if (const auto* x = a.as<norm::Record>()) {
    return compareLists(x->fields, b.as<norm::Record>()->fields,
                        [](const StructEntry& p, const StructEntry& q) {
                          // Field names count as well as field types, and so does their order:
                          // records {x, y} and {y, x} get different names even when the types
                          // agree.
                          if (int c = compareStrings(p.name, q.name); c != 0) return c;
                          return compareTypes(*p.type, *q.type);
                        });
  }
  if (const auto* x = a.as<norm::Array>()) {
    const auto* y = b.as<norm::Array>();
    // The length is part of the structure: arrays of 4 and of 8 elements never share a name, while
    // arrays of 4 chars and of 4 ints do.
    if (int c = compareInts(x->length, y->length); c != 0) return c;
    return compareTypes(*x->element, *y->element);
  }
  if (const auto* x = a.as<norm::Queue>()) {
    const auto* y = b.as<norm::Queue>();
    if (int c = compareInts(x->capacity, y->capacity); c != 0) return c;
    return compareTypes(*x->element, *y->element);
  }
  // Two integer types arrive here whatever their widths, as do two Bools.
  return 0;
}

NormTypeRef intervalRepresentation(std::int32_t lo, std::int32_t hi) {
  // The lower bound is -127, so -128..0 already takes a short. Only signed types are chosen:
  // 0..200 becomes short and 0..40000 becomes int.
  if (lo >= -127 && hi <= 127) return normChar();
  if (lo >= -32768 && hi <= 32767) return normShort();
  return normInt();
}

// Returns `stored` itself when nothing in it has to grow, and copies only the levels above a
// widened component. The shape, that is names, lengths and constructors, is taken from `stored`;
// `found` contributes only wider integer types. With equal widths `stored` wins, so a Char is not
// replaced by an UnsignedChar.
NormTypeRef widenStructType(Arena& arena, NormTypeRef stored, NormTypeRef found) {
  if (rank(*stored) == 2 && rank(*found) == 2)
    return integerWidth(*found) > integerWidth(*stored) ? found : stored;
  if (const auto* s = stored->as<norm::Record>()) {
    const auto* f = found->as<norm::Record>();
    // A guard for the indexing below, which walks both field lists with one index. Field names are
    // not compared here; the caller must pass structures that compareTypes calls equal.
    if (f == nullptr || f->fields.size() != s->fields.size()) return stored;
    norm::Record out = *s;
    bool changed = false;
    for (std::size_t i = 0; i < out.fields.size(); ++i) {
      NormTypeRef w = widenStructType(arena, s->fields[i].type, f->fields[i].type);
      changed = changed || w != s->fields[i].type;
      out.fields[i].type = w;
    }
    return changed ? makeType(arena, std::move(out)) : stored;
  }
  if (const auto* s = stored->as<norm::Array>()) {
    const auto* f = found->as<norm::Array>();
    if (f == nullptr) return stored;
    NormTypeRef w = widenStructType(arena, s->element, f->element);
    return w == s->element ? stored : makeType(arena, norm::Array{s->length, w});
  }
  if (const auto* s = stored->as<norm::Queue>()) {
    const auto* f = found->as<norm::Queue>();
    if (f == nullptr) return stored;
    NormTypeRef w = widenStructType(arena, s->element, f->element);
    return w == s->element ? stored : makeType(arena, norm::Queue{s->capacity, w});
  }
  if (const auto* s = stored->as<norm::Union>()) {
    const auto* f = found->as<norm::Union>();
    if (f == nullptr || f->constructors.size() != s->constructors.size()) return stored;
    norm::Union out = *s;
    bool changed = false;
    for (std::size_t i = 0; i < out.constructors.size(); ++i) {
      NormTypeRef a = s->constructors[i].argument;
      NormTypeRef b = f->constructors[i].argument;
      // Without an argument on both sides there is nothing to widen, and the copy keeps what
      // `stored` had.
      if (a == nullptr || b == nullptr) continue;
      NormTypeRef w = widenStructType(arena, a, b);
      changed = changed || w != a;
      out.constructors[i].argument = w;
    }
    return changed ? makeType(arena, std::move(out)) : stored;
  }
  // Named components end here too. A nested structure is widened through its own table entry when
  // it is named, not through the structure that contains it.
  return stored;
}

namespace {

// Looks the canonical structure up, widening the entry found, or makes
// the next name with `letter`.
NormTypeRef nameStructure(Arena& arena, StructTable& table, NormTypeRef canonical, char letter) {
  // The lookup goes by compareTypes, not by node. Example: an array of 10 elements in 0..100 is
  // first stored as a0 with Char elements; an array of 10 elements in 0..1000 then finds a0, its
  // entry becomes an array of Short, and the counter stays at 1.
  if (auto it = table.index.find(canonical); it != table.index.end()) {
    StructEntry& entry = table.entries[table.byName.at(it->second)];
    // Only the entry changes; the key in `index` remains the first canonical form. The map stays
    // in order because compareTypes ignores integer widths, so the old key still equals the
    // widened type.
    entry.type = widenStructType(arena, entry.type, canonical);
    return makeType(arena, norm::Named{it->second});
  }
  std::string name = letter + std::to_string(table.counter);
  ++table.counter;
  // The position must be taken before the push_back, while size() is still the index that the new
  // entry will get. Components were named earlier, so their entries stand before this one.
  table.byName.emplace(name, table.entries.size());
  table.entries.push_back(StructEntry{name, canonical});
  table.index.emplace(canonical, name);
  return makeType(arena, norm::Named{std::move(name)});
}

// The canonical structure of a structured type, its components named.
NormTypeRef nameUncached(Arena& arena, StructTable& table, NormTypeRef type) {
  // Integer components get their C type before any lookup, so the index never sees a Nat or an
  // Interval as a component of a union, record, array or queue.
  if (type->is<norm::Nat>()) return normInt();
  if (const auto* i = type->as<norm::Interval>()) return intervalRepresentation(i->lo, i->hi);
  if (type->is<norm::Enum>()) return nameStructure(arena, table, type, 'e');
  if (const auto* u = type->as<norm::Union>()) {
    // Works on a copy, since type nodes are shared and the table's `named` map is keyed by the
    // original node.
    norm::Union out = *u;
    for (norm::Constructor& c : out.constructors)
      if (c.argument != nullptr) c.argument = nameStructType(arena, table, c.argument);
    return nameStructure(arena, table, makeType(arena, std::move(out)), 'u');
  }
  if (const auto* r = type->as<norm::Record>()) {
    norm::Record out = *r;
    for (StructEntry& f : out.fields) f.type = nameStructType(arena, table, f.type);
    return nameStructure(arena, table, makeType(arena, std::move(out)), 'r');
  }
  if (const auto* a = type->as<norm::Array>()) {
    NormTypeRef element = nameStructType(arena, table, a->element);
    return nameStructure(arena, table, makeType(arena, norm::Array{a->length, element}), 'a');
  }
  if (const auto* q = type->as<norm::Queue>()) {
    NormTypeRef element = nameStructType(arena, table, q->element);
    return nameStructure(arena, table, makeType(arena, norm::Queue{q->capacity, element}), 'q');
  }
  // Bool, the C integer types and Named come back as the same node. Naming a tree that is already
  // named therefore finds these types unchanged.
  return type;
}

// The kinds that get a table entry. Only these go through the `named` cache; for the rest
// nameUncached is at most a small choice and needs no map lookup.
bool isStructure(const NormType& t) {
  return t.is<norm::Enum>() || t.is<norm::Union>() || t.is<norm::Record>() || t.is<norm::Array>() ||
         t.is<norm::Queue>();
}

}  // namespace

NormTypeRef nameStructType(Arena& arena, StructTable& table, NormTypeRef type) {
  // Null stays null, so callers can pass an absent type without a test.
  if (type == nullptr) return nullptr;
  if (!isStructure(*type)) return nameUncached(arena, table, type);
  // Naming the same node again would only widen its entry by itself.
  if (auto it = table.named.find(type); it != table.named.end()) return it->second;
  // This call may recurse and add components to `named`, so the result is stored by a fresh
  // emplace, not through the iterator from the search above. The cached Named node stays right
  // when its entry is widened later, as the name does not change.
  NormTypeRef out = nameUncached(arena, table, type);
  table.named.emplace(type, out);
  return out;
}

namespace {

// The recursive rebuild. Its methods return the node they were given when nothing below it
// changed, and parents test for that by pointer. The order of the visits in each branch is part of
// the result: a type met first gets the lower number, so swapping two calls can rename structures
// in the output.
struct Namer {
  Arena& arena;
  StructTable& table;
  // The walk's stack, one buffer for every statement.
  SeqTreeStack seqStack = {};

  template <class T>
  NormExpRef exp(T node) {
    return arena.make<NormExp>(NormExp{std::move(node)});
  }
  template <class T>
  NormStmRef stm(T node) {
    return arena.make<NormStm>(NormStm{std::move(node)});
  }
  NormTypeRef type(NormTypeRef t) { return nameStructType(arena, table, t); }

  // Names each expression of the list in order; true when one changed.
  bool list(NormExpList& items) {
    // Changes the list in place, so callers pass the list of their own copy of a node, never that
    // of a shared node.
    bool changed = false;
    for (NormExpRef& e : items) {
      NormExpRef n = expression(e);
      changed = changed || n != e;
      e = n;
    }
    return changed;
  }

  NormExpRef expression(NormExpRef e) {
    // Optional children need no test in the branches below: null comes back as null and compares
    // as unchanged.
    if (e == nullptr) return nullptr;
    return std::visit([&](const auto& n) { return rebuild(e, n); }, e->node);
  }

  // Among the types that expression nodes carry, only the result of a call and the type of a
  // Binary with code 5 or 6 are named. The others, such as those of Unary, Field, Index or
  // Construct, are carried over as they were and add nothing to the table.
  template <class T>
  NormExpRef rebuild(NormExpRef self, const T& n) {
    if constexpr (std::is_same_v<T, norm::Binary>) {
      // Named before the operands, so a new structure here gets a lower number than those first
      // met inside `left` and `right`.
      NormTypeRef t = (n.code == 5 || n.code == 6) ? type(n.type) : n.type;
      NormExpRef l = expression(n.left);
      NormExpRef r = expression(n.right);
      if (t == n.type && l == n.left && r == n.right) return self;
      return exp(norm::Binary{n.code, t, l, r});
    } else if constexpr (std::is_same_v<T, norm::Call> || std::is_same_v<T, norm::ExternCall>) {
      T out = n;
      out.result = type(n.result);
      bool changed = list(out.args);
      if (!changed && out.result == n.result) return self;
      return exp(std::move(out));
    } else if constexpr (std::is_same_v<T, norm::LetExp>) {
      NormStmRef s = statement(n.statement);
      NormExpRef r = expression(n.result);
      if (s == n.statement && r == n.result) return self;
      return exp(norm::LetExp{s, r});
    } else if constexpr (std::is_same_v<T, norm::Unary>) {
      NormExpRef o = expression(n.operand);
      return o == n.operand ? self : exp(norm::Unary{n.code, n.type, o});
    } else if constexpr (std::is_same_v<T, norm::QueueBinary>) {
      NormExpRef a = expression(n.first);
      NormExpRef b = expression(n.second);
      if (a == n.first && b == n.second) return self;
      return exp(norm::QueueBinary{n.code, n.type, a, b});
    } else if constexpr (std::is_same_v<T, norm::Field>) {
      NormExpRef r = expression(n.record);
      return r == n.record ? self : exp(norm::Field{r, n.field, n.type});
    } else if constexpr (std::is_same_v<T, norm::Index>) {
      NormExpRef a = expression(n.array);
      NormExpRef i = expression(n.index);
      if (a == n.array && i == n.index) return self;
      return exp(norm::Index{a, i, n.type});
    } else if constexpr (std::is_same_v<T, norm::Cond>) {
      NormExpRef c = expression(n.condition);
      NormExpRef a = expression(n.ifTrue);
      NormExpRef b = expression(n.ifFalse);
      if (c == n.condition && a == n.ifTrue && b == n.ifFalse) return self;
      return exp(norm::Cond{c, a, b});
    } else if constexpr (std::is_same_v<T, norm::Matches> || std::is_same_v<T, norm::Destr>) {
      NormExpRef v = expression(n.value);
      return v == n.value ? self : exp(T{n.constructor, v});
    } else if constexpr (std::is_same_v<T, norm::Construct>) {
      NormExpRef a = expression(n.argument);
      return a == n.argument ? self : exp(norm::Construct{n.constructor, a, n.type});
    } else if constexpr (std::is_same_v<T, norm::QueueLit> || std::is_same_v<T, norm::ArrayLit>) {
      T out = n;
      return list(out.elements) ? exp(std::move(out)) : self;
    } else if constexpr (std::is_same_v<T, norm::RecordLit>) {
      norm::RecordLit out = n;
      bool changed = false;
      for (norm::FieldValue& f : out.fields) {
        NormExpRef v = expression(f.value);
        changed = changed || v != f.value;
        f.value = v;
      }
      return changed ? exp(std::move(out)) : self;
    } else {
      // Other kinds are returned without a look at anything they hold.
      return self;
    }
  }

  NormStmRef statement(NormStmRef s) {
    if (s == nullptr) return nullptr;
    // The leaf can come back into statement, for example through the body of a Block or a While,
    // and such an inner walk is handed the same seqStack.
    auto leaf = [&](NormStmRef x) { return std::visit([&](const auto& n) { return rebuildStm(x, n); }, x->node); };
    return mapSeqTree(
        s, seqStack, leaf, [&](NormStmRef node, const norm::Seq& q, NormStmRef a, NormStmRef b) {
          return a == q.first && b == q.second ? node : stm(norm::Seq{a, b});
        });
  }

  template <class T>
  NormStmRef rebuildStm(NormStmRef self, const T& n) {
    if constexpr (std::is_same_v<T, norm::Block>) {
      norm::Block out = n;
      bool changed = false;
      // Locals are named before the body, so their structures are numbered ahead of those first
      // met in it.
      for (norm::Local& l : out.locals) {
        NormTypeRef t = type(l.type);
        changed = changed || t != l.type;
        l.type = t;
      }
      out.body = statement(n.body);
      return changed || out.body != n.body ? stm(std::move(out)) : self;
    } else if constexpr (std::is_same_v<T, norm::Return>) {
      NormExpRef v = expression(n.value);
      return v == n.value ? self : stm(norm::Return{v});
    } else if constexpr (std::is_same_v<T, norm::On>) {
      NormExpRef c = expression(n.condition);
      return c == n.condition ? self : stm(norm::On{c});
    } else if constexpr (std::is_same_v<T, norm::Assign>) {
      // The value goes before the target, which matters for the numbers when both bring in new
      // structures.
      NormExpRef v = expression(n.value);
      NormExpRef t = expression(n.target);
      if (v == n.value && t == n.target) return self;
      return stm(norm::Assign{v, t});
    } else if constexpr (std::is_same_v<T, norm::Foreach>) {
      NormStmRef b = statement(n.body);
      return b == n.body ? self : stm(norm::Foreach{n.variable, b});
    } else if constexpr (std::is_same_v<T, norm::While>) {
      NormExpRef c = expression(n.condition);
      NormStmRef b = statement(n.body);
      if (c == n.condition && b == n.body) return self;
      return stm(norm::While{c, b});
    } else if constexpr (std::is_same_v<T, norm::If>) {
      NormExpRef c = expression(n.condition);
      NormStmRef a = statement(n.thenPart);
      NormStmRef b = statement(n.elsePart);
      if (c == n.condition && a == n.thenPart && b == n.elsePart) return self;
      return stm(norm::If{c, a, b});
    } else {
      return self;
    }
  }

  // The entry's type, then its value, named into `type` and `value`; true
  // when one of them changed.
  bool entry(const VarEntry& v, NormTypeRef& type, NormExpRef& value) {
    // The parameter `type` hides the method of that name, hence `this->`. Both outputs are set
    // even when the result is false.
    type = this->type(v.type);
    value = expression(v.value);
    return type != v.type || value != v.value;
  }

  // Names every entry in place; true when one changed.
  bool entries(std::vector<VarEntry>& items) {
    bool changed = false;
    for (VarEntry& v : items) {
      NormTypeRef type;
      NormExpRef value;
      if (!entry(v, type, value)) continue;
      v.type = type;
      v.value = value;
      changed = true;
    }
    return changed;
  }
};

// Stores `named` in `slot`; true when it differs from what was there.
template <class T>
bool rename(T named, T& slot) {
  // The comparison must come before the assignment, which would make both sides equal.
  bool changed = named != slot;
  slot = named;
  return changed;
}

// A process whose naming changes nothing comes back as it is: a large
// model is copied only from its first change on, and the naming runs in
// the same order either way.
NormDeclRef nameProcess(Namer& namer, NormDeclRef decl, const norm::ProcessDef& p) {
  std::optional<norm::ProcessDef> out;
  // Makes the copy at the first change and returns the same one afterwards. The loops below keep
  // reading from `p`, which is never modified, and write to the copy at the same index.
  auto copy = [&]() -> norm::ProcessDef& {
    if (!out) out.emplace(p);
    return *out;
  };
  using Entries = std::vector<VarEntry> norm::ProcessDef::*;
  // The order consts, tmps, vars, then transitions fixes the numbers of the structures in a
  // process.
  for (Entries list : {&norm::ProcessDef::consts, &norm::ProcessDef::tmps, &norm::ProcessDef::vars}) {
    const std::vector<VarEntry>& items = p.*list;
    for (std::size_t i = 0; i < items.size(); ++i) {
      NormTypeRef type;
      NormExpRef value;
      if (!namer.entry(items[i], type, value)) continue;
      VarEntry& v = (copy().*list)[i];
      v.type = type;
      v.value = value;
    }
  }
  for (std::size_t i = 0; i < p.transitions.size(); ++i) {
    NormStmRef action = namer.statement(p.transitions[i].action);
    // Only the action of a transition is walked; its other parts reach the copy as they are.
    if (action != p.transitions[i].action) copy().transitions[i].action = action;
  }
  return out ? namer.arena.make<NormDecl>(NormDecl{std::move(*out)}) : decl;
}

}  // namespace

NormExpRef nameExpTypes(Arena& arena, StructTable& table, NormExpRef exp) {
  // The Namer lives for this one call. What has to last between calls is in `table`, so nodes
  // whose names must agree have to be named with the same table.
  return Namer{arena, table}.expression(exp);
}

NormStmRef nameStmTypes(Arena& arena, StructTable& table, NormStmRef stm) {
  return Namer{arena, table}.statement(stm);
}

NormDeclRef nameProgramTypes(Arena& arena, StructTable& table, NormDeclRef decl) {
  Namer namer{arena, table};
  if (const auto* p = decl->as<norm::ProcessDef>()) return nameProcess(namer, decl, *p);
  if (const auto* f = decl->as<norm::FunctionDef>()) {
    norm::FunctionDef out = *f;
    bool changed = false;
    // rename stands to the left of || so that it runs for each parameter. With `changed` first,
    // the naming would stop after the first change and leave later types unnamed. The lines below
    // follow the same rule.
    for (FunParamEntry& param : out.params) changed = rename(namer.type(param.type), param.type) || changed;
    changed = rename(namer.type(out.result), out.result) || changed;
    changed = namer.entries(out.locals) || changed;
    changed = rename(namer.statement(out.body), out.body) || changed;
    return changed ? arena.make<NormDecl>(NormDecl{std::move(out)}) : decl;
  }
  if (const auto* x = decl->as<norm::ExternDef>()) {
    norm::ExternDef out = *x;
    bool changed = false;
    // Argument types are numbered before the result, as for the parameters of a function.
    for (NormTypeRef& t : out.argTypes) changed = rename(namer.type(t), t) || changed;
    changed = rename(namer.type(out.result), out.result) || changed;
    return changed ? arena.make<NormDecl>(NormDecl{std::move(out)}) : decl;
  }
  return decl;
}

}  // namespace velc
