/*
 * Writes the description of a compiled model as JSON in two passes over the same tree. Resolver
 * and transRecords first check what the text depends on, evaluate type sizes, look up the
 * transition ranges and scale the time bounds, all gathered in Resolved. Writer then walks the
 * tree again and takes those values by node address, so the description must stay in place and
 * unchanged between the passes. A new kind of type or node has to be added to both walks, or the
 * writer would look for an entry that was never made.
 */
#include "backend/json_writer.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "check/const_eval.h"
#include "compile/convert/flat_names.h"
#include "compile/norm/time_scale.h"
#include "syntax/tree/exp.h"
#include "syntax/tree/type_exp.h"

namespace velc {

namespace {

// Reached while resolving, so the exception leaves the output stream untouched.
[[noreturn]] void fail(const std::string& what) {
  throw JsonDescriptionFailure("JSON description: " + what);
}

// A composed transition as written: its positions among the records
// stand for its lower names, its bounds are scaled.
struct TransRecord {
  // Points into the run-wide transition list, which has to outlive the record.
  const GTransition* transition = nullptr;
  std::vector<std::int32_t> lower;
  std::int32_t left = 0;   // unused for an infinite bound
  std::int32_t right = 0;
};

// Everything the text needs beyond the description itself, resolved before
// the first byte is written, so the writing cannot fail half-way.
struct Resolved {
  std::int32_t digits = 0;
  // Keyed by the address of the expression node, not its content: two equal sizes written in
  // different places have an entry each.
  std::unordered_map<const Exp*, std::int32_t> sizes;  // type sizes and bounds
  std::unordered_map<const ProcessNode*, const ProcessRanges*> ranges;
  std::vector<TransRecord> records;  // in the order the priority step met them
};

class Resolver {
 public:
  Resolver(CheckState& checks, Resolved& resolved) : checks_(checks), r_(resolved) {}

  // Follows the nesting of the instances just as the writer does. The body test here is what lets
  // the writer dereference the body without asking again.
  void node(const JsonNode& n) {
    if (const auto* list = std::get_if<NodeList>(&n.node)) {
      for (const JsonNode& branch : list->nodes) node(branch);
      return;
    }
    const Instance& instance = std::get<Instance>(n.node);
    if (const auto* c = std::get_if<ComponentNode>(&instance.node)) {
      vars(c->vars);
      if (!c->body) fail("component instance " + c->flatName + " without body");
      node(*c->body);
      return;
    }
    const ProcessNode& p = std::get<ProcessNode>(instance.node);
    vars(p.vars);
    // The key is the address of the node inside the description, and the writer finds the entry
    // with the same address; a copied node would not be found.
    r_.ranges.emplace(&p, processRanges(p.transitions));
  }

  void type(const TypeExp* t) {
    if (!t) fail("a type is missing");
    // A type node reached from several variables is examined once, which also saves evaluating its
    // sizes again.
    if (!seenTypes_.insert(t).second) return;
    // A named type is written as its name alone, so its definition is not followed from here; the
    // definitions listed in deftyp are resolved on their own.
    if (t->is<IntTy>() || t->is<NatTy>() || t->is<BoolTy>() || t->is<NamedTy>()) return;
    if (const auto* q = t->as<QueueTy>()) {
      size(q->size);
      type(q->element);
    } else if (const auto* a = t->as<ArrayTy>()) {
      size(a->size);
      type(a->element);
    } else if (const auto* i = t->as<IntervalTy>()) {
      size(i->low);
      size(i->high);
    } else if (const auto* rec = t->as<RecordTy>()) {
      for (const NameGroup& g : rec->fields) type(g.type);
    } else if (const auto* u = t->as<UnionTy>()) {
      // noTy() marks constructors without argument. They have no type to resolve, and the writer
      // gives them an empty list.
      for (const NameGroup& g : u->constructors)
        if (g.type != noTy()) type(g.type);
    } else {
      // Refusing other types here is what allows the writer to treat whatever is left after its
      // tests as a union.
      fail("a type without written form");
    }
  }

 private:
  void vars(const std::vector<JsonVarEntry>& entries) {
    for (const JsonVarEntry& v : entries) type(v.varType);
  }

  void size(Exp* e) {
    if (!e) fail("a type size is missing");
    if (r_.sizes.count(e)) return;
    const IntExp* value = nullptr;
    // An expression that cannot be evaluated and one that gives something other than an integer
    // end alike: value stays null and the single failure below reports both.
    try {
      value = evalConstExp(e, checks_, Location{-1, -1})->as<IntExp>();
    } catch (const Undef&) {
    } catch (const TypeAbandon&) {
    }
    if (!value) fail("a type size or bound is no integer constant");
    r_.sizes.emplace(e, value->value);
  }

  const ProcessRanges* processRanges(const TransitionsRef& ref) {
    if (!ref.ranges) fail("process " + ref.process + " without transition ranges");
    // The index of a range list is built the first time the list is met and reused for later
    // processes, so the list is not searched again for each instance. Should a process name occur
    // twice, try_emplace keeps its first entry.
    auto [index, fresh] = rangeIndexes_.try_emplace(ref.ranges);
    if (fresh)
      for (const ProcessRanges& p : *ref.ranges) index->second.try_emplace(p.process, &p);
    auto it = index->second.find(ref.process);
    if (it == index->second.end()) fail("no transitions recorded for process " + ref.process);
    return it->second;
  }

  CheckState& checks_;
  Resolved& r_;
  std::unordered_set<const TypeExp*> seenTypes_;
  // The inner keys are views of the process names held in the range lists, so those lists must not
  // change while the resolver is in use.
  std::unordered_map<const TransitionRanges*,
                     std::unordered_map<std::string_view, const ProcessRanges*>>
      rangeIndexes_;
};

// Open and closed bounds scale alike; the writer tells them apart by the bound itself. An infinite
// bound gives 0, a filler that is never written.
std::int32_t scaled(const TimeBound& b, std::int32_t digits) {
  double v = 0;
  if (const auto* c = std::get_if<Closed>(&b.node))
    v = c->value;
  else if (const auto* o = std::get_if<Open>(&b.node))
    v = o->value;
  else
    return 0;
  auto n = scaledBound(v, digits);
  if (!n) fail("interval bound too large");
  return *n;
}

// Both run-wide lists are newest first; the records come oldest first, and
// a lower name stands for the first record of that name.
std::vector<TransRecord> transRecords(const GTransitionRefs& refs, std::int32_t digits) {
  if (!refs.transitions || !refs.lowers) fail("the global transition lists are missing");
  const GTransitionList& transitions = *refs.transitions;
  const GLowerList& lowers = *refs.lowers;
  if (transitions.size() != lowers.size()) fail("the global transition lists differ in length");
  const std::size_t n = transitions.size();
  // Filled completely before any lower name is looked up, because a transition may name one that
  // comes later. For a list c, b, a the positions are a = 0, b = 1, c = 2.
  std::unordered_map<std::string_view, std::int32_t> positions;
  for (std::size_t i = 0; i < n; ++i)
    positions.try_emplace(transitions[n - 1 - i].name, static_cast<std::int32_t>(i));
  std::vector<TransRecord> records(n);
  for (std::size_t i = 0; i < n; ++i) {
    // The index n - 1 - i reverses both lists in step, so a transition keeps its own lower names.
    // In the list c, b, a with "a" as the lower name of c, record 2 gets the position 0.
    const GTransition& t = transitions[n - 1 - i];
    TransRecord& rec = records[i];
    rec.transition = &t;
    for (const std::string& name : lowers[n - 1 - i]) {
      auto it = positions.find(name);
      if (it == positions.end()) fail("lower name " + name + " names no transition");
      rec.lower.push_back(it->second);
    }
    rec.left = scaled(t.interval.left, digits);
    rec.right = scaled(t.interval.right, digits);
  }
  return records;
}

Resolved resolve(const JsonDescription& d, CheckState& checks) {
  Resolved r;
  // The digits are needed to scale the bounds, so they are read before the records are built.
  if (!d.digits) fail("the time digits are missing");
  r.digits = *d.digits;
  Resolver resolver(checks, r);
  resolver.node(d.archVar);
  for (const TypeDefEntry& t : d.deftyp) resolver.type(t.type);
  r.records = transRecords(d.gtransitions, r.digits);
  return r;
}

// Looks up sizes and ranges with at(), relying on the resolver having visited each node written
// here. The members are written in a fixed order and spacing by hand, and each method that opens a
// brace says so in its own text or leaves it to its caller to close.
class Writer {
 public:
  Writer(std::ostream& out, const Resolved& resolved) : out_(out), r_(resolved) {}

  void description(const JsonDescription& d) {
    out_ << '{';
    key("arch_var");
    node(d.archVar);
    out_ << ", ";
    key("deftyp");
    list(d.deftyp, [&](const TypeDefEntry& t) {
      out_ << '{';
      key("name");
      str(t.name);
      out_ << ", ";
      key("loc");
      loc(t.loc);
      out_ << ", ";
      key("tdef");
      type(t.type);
      out_ << '}';
    });
    out_ << ", ";
    key("gtransitions");
    list(r_.records, [&](const TransRecord& rec) { trans(rec); });
    out_ << ", ";
    key("author");
    str(d.author);
    out_ << ", ";
    key("version");
    str(d.version);
    out_ << ", ";
    key("digits");
    num(r_.digits);
    out_ << ", ";
    key("flags");
    list(d.flags, [&](const std::string& f) { str(f); });
    out_ << '}';
  }

 private:
  void key(std::string_view k) { out_ << '"' << k << "\" : "; }
  void str(std::string_view v) { out_ << '"' << v << '"'; }
  void num(std::int64_t v) {
    // The longest value, the lowest int64, takes 20 characters, so the buffer is large enough.
    // to_chars ignores the stream's locale, which might otherwise put separators between the
    // digits.
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    out_.write(buf, res.ptr - buf);
  }

  // "[" the items separated by ", " "]".
  template <class List, class Item>
  void list(const List& items, Item&& item) {
    // The separator goes before each item but the first, so an empty list gives "[]" and no comma
    // is left at the end.
    out_ << '[';
    bool first = true;
    for (const auto& x : items) {
      if (!first) out_ << ", ";
      first = false;
      item(x);
    }
    out_ << ']';
  }

  void pos(const SourcePos& p) {
    out_ << '{';
    key("line");
    num(p.line);
    out_ << ", ";
    key("char");
    num(p.column);
    out_ << '}';
  }

  void loc(const SourceRange& range) {
    out_ << '{';
    key("from");
    pos(range.from);
    out_ << ", ";
    key("to");
    pos(range.to);
    out_ << '}';
  }

  // The members an instance of either kind begins with.
  template <class Node>
  void instanceHead(const Node& n) {
    // This brace stays open: the caller adds the members of its own kind and closes it.
    out_ << '{';
    key("name");
    str(n.name);
    out_ << ", ";
    key("flatname");
    str(n.flatName);
    out_ << ", ";
    key("loc");
    loc(n.loc);
    out_ << ", ";
    key("inst");
    num(n.inst);
    out_ << ", ";
    key("vars");
    list(n.vars, [&](const JsonVarEntry& v) {
      out_ << '{';
      key("sourcename");
      str(v.sourceName);
      out_ << ", ";
      key("flatname");
      str(v.flatName);
      out_ << ", ";
      key("loc");
      loc(v.loc);
      out_ << ", ";
      key("vartype");
      type(v.varType);
      out_ << '}';
    });
  }

  void node(const JsonNode& n) {
    // A list of nodes becomes a bare array, and a single instance an object, so the form of a body
    // depends on which of the two it holds.
    if (const auto* l = std::get_if<NodeList>(&n.node)) {
      list(l->nodes, [&](const JsonNode& branch) { node(branch); });
      return;
    }
    const Instance& instance = std::get<Instance>(n.node);
    if (const auto* c = std::get_if<ComponentNode>(&instance.node)) {
      instanceHead(*c);
      out_ << ", ";
      key("body");
      node(*c->body);
      out_ << '}';
      return;
    }
    const ProcessNode& p = std::get<ProcessNode>(instance.node);
    instanceHead(p);
    out_ << ", ";
    key("states");
    list(p.states, [&](const JsonStateEntry& s) {
      out_ << '{';
      key("sourcename");
      str(s.sourceName);
      out_ << ", ";
      key("flatname");
      str(s.flatName);
      out_ << ", ";
      key("loc");
      loc(s.loc);
      out_ << '}';
    });
    out_ << ", ";
    key("transitions");
    // Common to all the transitions of this instance, so it is built once; the process name and
    // instance number come from the transition reference, not from the node's own name.
    const std::string prefix =
        mangleName(p.transitions.process) + "_" + std::to_string(p.transitions.inst);
    list(r_.ranges.at(&p)->transitions, [&](const TransitionRange& t) {
      out_ << '{';
      key("name");
      str(flatTransition(prefix, std::to_string(t.number)));
      out_ << ", ";
      key("locations");
      list(t.ranges, [&](const SourceRange& range) { loc(range); });
      out_ << '}';
    });
    out_ << '}';
  }

  void size(const Exp* e) { num(r_.sizes.at(e)); }

  // A queue of length 4 with nat elements gives {"queue" : {"len" : 4, "elemtype" : "nat"}}. The
  // length is the evaluated constant, not the expression as written.
  void sized(std::string_view kind, const Exp* length, const TypeExp* element) {
    out_ << '{';
    key(kind);
    out_ << '{';
    key("len");
    size(length);
    out_ << ", ";
    key("elemtype");
    type(element);
    out_ << "}}";
  }

  // Recurses through the element, field and constructor types but stops at a named type, so a
  // definition that refers to itself by name still ends.
  void type(const TypeExp* t) {
    if (t->is<IntTy>()) return str("int");
    if (t->is<NatTy>()) return str("nat");
    if (t->is<BoolTy>()) return str("bool");
    if (const auto* n = t->as<NamedTy>()) return str(n->name);
    if (const auto* q = t->as<QueueTy>()) return sized("queue", q->size, q->element);
    if (const auto* a = t->as<ArrayTy>()) return sized("array", a->size, a->element);
    if (const auto* i = t->as<IntervalTy>()) {
      out_ << '{';
      key("interval");
      // The one place with the tight spacing.
      out_ << "{\"low\": ";
      size(i->low);
      out_ << ",\"high\": ";
      size(i->high);
      out_ << "}}";
      return;
    }
    if (const auto* rec = t->as<RecordTy>()) {
      out_ << '{';
      key("record");
      out_ << '{';
      // One flag for both loops, because the groups are flattened: fields x and y declared
      // together as nat give "x" : "nat", "y" : "nat", with the type written again for each name.
      bool first = true;
      for (const NameGroup& g : rec->fields)
        for (const std::string& field : g.names) {
          if (!first) out_ << ", ";
          first = false;
          key(field);
          type(g.type);
        }
      out_ << "}}";
      return;
    }
    // Dereferenced without a test, since the resolver has already refused types of any other form.
    const UnionTy& u = *t->as<UnionTy>();
    out_ << '{';
    key("union");
    out_ << '{';
    bool first = true;
    for (const NameGroup& g : u.constructors)
      for (const std::string& constructor : g.names) {
        if (!first) out_ << ", ";
        first = false;
        key(constructor);
        // The argument stands in a list so that its absence can be shown: a constructor without
        // one gives "[]", one with a nat argument gives ["nat"].
        out_ << '[';
        if (g.type != noTy()) type(g.type);
        out_ << ']';
      }
    out_ << "}}";
  }

  void bound(const TimeBound& b, std::int32_t value) {
    // The value is ignored for an infinite bound; otherwise it is the scaled integer, to be read
    // together with the "digits" member of the description.
    if (std::holds_alternative<Infinite>(b.node)) return str("infinite");
    out_ << '{';
    key(std::holds_alternative<Closed>(b.node) ? "closed" : "open");
    num(value);
    out_ << '}';
  }

  // After the list of local transitions the members are joined by "," alone.
  void trans(const TransRecord& rec) {
    const GTransition& t = *rec.transition;
    out_ << '{';
    key("name");
    str(t.name);
    out_ << ", ";
    key("transitions");
    list(t.parts, [&](const std::string& part) { str(part); });
    out_ << ',';
    key("interval");
    out_ << '{';
    key("left");
    bound(t.interval.left, rec.left);
    out_ << ',';
    key("right");
    bound(t.interval.right, rec.right);
    out_ << "},";
    key("lower");
    // These numbers count from 0 in the "gtransitions" array, so the order of the records and the
    // order of that array must stay the same.
    list(rec.lower, [&](std::int32_t i) { num(i); });
    out_ << '}';
  }

  std::ostream& out_;
  const Resolved& r_;
};

}  // namespace

void writeJsonDescription(std::ostream& out, const JsonDescription& description,
                          CheckState& checks) {
  // All failures that resolving can find are thrown here, before the writer exists. The result is
  // const and stays alive through the next line, as the writer keeps a reference to it.
  const Resolved resolved = resolve(description, checks);
  Writer(out, resolved).description(description);
  out.flush();
}

}  // namespace velc
