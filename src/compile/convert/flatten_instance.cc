/*
 * Turns declarations into the instance tree by mutual recursion: flattenInstance numbers an
 * instance and builds its node, a component's body goes to flattenComposition, and each instance
 * named there comes back to flattenInstance through flattenReferenced. Flat variable names travel
 * down the tree as a table per component, from which by-reference arguments are resolved.
 * StatementWalk is separate from that recursion and runs only when a process instance gets number
 * 1, to record the source ranges of its statements. The counter, the locations and the ranges in
 * FlattenContext are shared by the whole walk, so the order of visits decides the numbers.
 */
#include "compile/convert/flatten_instance.h"

#include <unordered_set>
#include <utility>

#include "syntax/tree/transition.h"

namespace velc {

namespace {

// The failure keeps only a view of the reason, so pass string literals, which outlive the
// unwinding.
[[noreturn]] void fail(std::string_view reason) { throw FlattenFailure{reason}; }

SourceRange checkedNameRange(Location at, std::size_t length) {
  auto range = nameRange(at, length);
  if (!range) fail("column overflow");
  return *range;
}

SourceRange checkedNameRange(const Ident& name) {
  return checkedNameRange(name.location, name.name.size());
}

SourceRange spanTo(Location from, Location end) {
  return SourceRange{sourcePos(from), sourcePos(end)};
}

// For a by-reference parameter flatName is the name of the variable passed in, which belongs to an
// enclosing instance; for the others it is built from this instance's own prefix.
struct FlatMember {
  std::string sourceName;
  std::string flatName;
  SourceRange loc;
  const TypeExp* type = nullptr;
};

// The variables of one instance: parameters first, then the declared
// variables, each in declaration order.
struct InstanceVars {
  std::vector<FlatMember> params;
  std::vector<FlatMember> vars;
};

// nextRef runs across all parameter groups and moves only on by-reference names. With parameters
// &a, b, &c and refNames {X, Y}, a takes X, c takes Y, and b gets a name of its own.
InstanceVars flattenVars(std::string_view declName, std::int32_t number,
                         const std::vector<ParamDecl>& params, const std::vector<VarDecl>& vars,
                         const std::vector<std::string>& refNames) {
  InstanceVars out;
  std::size_t nextRef = 0;
  for (const ParamDecl& item : params) {
    for (const ParamName& name : item.names) {
      if (const auto* ref = std::get_if<ByRefName>(&name)) {
        if (nextRef >= refNames.size()) fail("reference parameter without argument");
        out.params.push_back(FlatMember{ref->ident.name, refNames[nextRef++],
                                        checkedNameRange(ref->ident), item.type});
      } else {
        const Ident& id = std::get<ByValueName>(name).ident;
        out.params.push_back(FlatMember{id.name, flatVarName(declName, number, id.name),
                                        checkedNameRange(id), item.type});
      }
    }
  }
  for (const VarDecl& item : vars)
    for (const Ident& id : item.names)
      out.vars.push_back(FlatMember{id.name, flatVarName(declName, number, id.name),
                                    checkedNameRange(id), item.type});
  return out;
}

// A parameter that a declared variable of the same name hides is left out.
std::vector<JsonVarEntry> varEntries(const InstanceVars& iv) {
  // The views point into iv.vars, which stays unchanged while the set is in use.
  std::unordered_set<std::string_view> declared;
  for (const FlatMember& v : iv.vars) declared.insert(v.sourceName);
  std::vector<JsonVarEntry> out;
  out.reserve(iv.params.size() + iv.vars.size());
  for (const FlatMember& p : iv.params)
    if (!declared.contains(p.sourceName))
      out.push_back(JsonVarEntry{p.sourceName, p.flatName, p.loc, p.type});
  for (const FlatMember& v : iv.vars)
    out.push_back(JsonVarEntry{v.sourceName, v.flatName, v.loc, v.type});
  return out;
}

// Parameters go in first so that a declared variable of the same name overwrites them, the same
// hiding rule as in varEntries.
FlatVarTable varTable(const InstanceVars& iv) {
  FlatVarTable table;
  for (const FlatMember& p : iv.params) table[p.sourceName] = p.flatName;
  for (const FlatMember& v : iv.vars) table[v.sourceName] = v.flatName;
  return table;
}

std::vector<std::vector<StmLocation>> transitionLocations(const ProcessDecl& process, Location end) {
  std::vector<std::vector<StmLocation>> out;
  out.reserve(process.transitions.size());
  for (const Transition* t : process.transitions) {
    const SourceRange source = checkedNameRange(t->source);
    // The cell starts with the transition's own entry, from its "from" keyword to the end of the
    // source state's name. flattenStatement inserts in front of it, so it stays the last element.
    std::vector<StmLocation> cell{StmLocation{SourceRange{sourcePos(t->from), source.to}, t->from}};
    if (t->body) flattenStatement(end, *t->body, cell);
    out.push_back(std::move(cell));
  }
  return out;
}

ProcessNode flattenProcess(const ProcessDecl& p, Location end, std::int32_t number,
                           const std::vector<std::string>& refNames, FlattenContext& cx) {
  ProcessNode node;
  node.inst = number;
  node.name = p.name.name;
  node.flatName = instancePrefix(p.name.name, number);
  node.loc = spanTo(p.position, end);
  node.vars = varEntries(flattenVars(p.name.name, number, p.params, p.vars, refNames));
  node.states.reserve(p.states.size());
  for (const Ident& s : p.states)
    node.states.push_back(JsonStateEntry{s.name, flatState(node.flatName, s.name), checkedNameRange(s)});
  // The ranges depend only on the source text, so the instance numbered 1 records them and later
  // ones add nothing.
  if (number == 1) cx.locations.push_back(ProcessLocations{p.name.name, transitionLocations(p, end)});
  // Only the address of the ranges is stored, so they must outlive the tree; their contents are
  // read later, by process name.
  node.transitions = TransitionsRef{number, p.name.name, &cx.ranges};
  return node;
}

ComponentNode flattenComponent(const ComponentDecl& c, Location end, std::int32_t number,
                               const std::vector<std::string>& refNames, FlattenContext& cx) {
  ComponentNode node;
  node.inst = number;
  node.name = c.name.name;
  node.flatName = instancePrefix(c.name.name, number);
  node.loc = spanTo(c.position, end);
  const InstanceVars iv = flattenVars(c.name.name, number, c.params, c.vars, refNames);
  node.vars = varEntries(iv);
  if (!c.body) fail("component without body");
  // The node is held by pointer because a component contains a JsonNode, which can itself contain
  // a component. The body sees this component's table, not that of its parent.
  node.body = std::make_shared<const JsonNode>(flattenComposition(*c.body, varTable(iv), cx));
  return node;
}

// Arguments that are not references are skipped, which keeps refNames in step with the
// by-reference parameters. Names resolve through the parent's table, so a variable keeps its
// owner's flat name at any depth: if x of instance 1 of C is passed down as y, and y is passed on
// as z, both y and z map to "C_1_vx".
Instance flattenReferenced(const InstanceComp& inst, const FlatVarTable& parentVars, FlattenContext& cx) {
  std::vector<std::string> refNames;
  for (const Exp* arg : inst.valueArgs) {
    const auto* ref = arg ? arg->as<RefExp>() : nullptr;
    if (!ref) continue;
    auto it = parentVars.find(ref->name);
    if (it == parentVars.end()) fail("unknown shared variable");
    refNames.push_back(it->second);
  }
  const DeclElement* element = cx.findInstantiable(inst.name.name);
  if (!element) fail("instance of an unknown declaration");
  return flattenInstance(*element, refNames, cx);
}

// The statement walk. Pushes in walk order onto `out`; flattenStatement
// reverses that into the cell's front-first order.
class StatementWalk {
 public:
  explicit StatementWalk(std::vector<StmLocation>& out) : out_(out) {}

  void walk(Location end, const Stm* stm) {
    // Sequences nest to the right: follow the spine with a loop.
    while (const auto* seq = std::get_if<SeqStm>(&stm->node)) {
      // The first part ends at the ";", while the second keeps the end of the whole sequence. For
      // a; b; c with end E, a ends at the first ";", b at the second and c at E.
      walk(seq->location, seq->first);
      stm = seq->second;
    }
    std::visit([&](const auto& s) { one(end, s); }, stm->node);
  }

 private:
  void push(SourceRange range, Location position) { out_.push_back(StmLocation{range, position}); }
  void pushTo(Location from, Location end) { push(spanTo(from, end), from); }

  void one(Location end, const TagStm& s) { pushTo(s.location, end); }
  void one(Location end, const ReturnStm& s) { pushTo(s.location, end); }
  void one(Location end, const WaitStm& s) { pushTo(s.location, end); }
  void one(Location end, const OnStm& s) { pushTo(s.location, end); }
  void one(Location end, const SendStm& s) { pushTo(s.port.location, end); }
  void one(Location end, const ReceiveStm& s) { pushTo(s.port.location, end); }
  void one(Location, const SyncStm& s) { push(checkedNameRange(s.port), s.port.location); }
  void one(Location end, const AnyAssignStm& s) { pushTo(s.location, end); }
  void one(Location end, const AssignStm& s) { pushTo(s.location, end); }
  void one(Location end, const ToStm& s) { pushTo(s.location, end); }
  // std::visit needs an overload for every alternative, though the loop in walk() leaves no
  // sequence to reach this one.
  void one(Location, const SeqStm&) {}  // taken apart by walk()
  void one(Location, const NullStm& s) {
    // The range ends on the last letter of "null", three columns on.
    const Location at{s.column, s.line};
    // A "null" at column 5 gives the range 5 to 8. The position stays the statement's own, since
    // that is the key it is looked up by.
    push(checkedNameRange(at, 3), at);
  }

  // The compound statements record only their parts: the keyword
  // positions of "if", "case", "while" and "foreach" hold column 1, and an
  // entry there could hide a statement that starts at column 1 of the line.
  void one(Location, const ForeachStm& s) {
    if (s.body) walk(s.endLocation, s.body);
  }

  void one(Location, const WhileStm& s) {
    if (s.body) walk(s.endLocation, s.body);
  }

  void one(Location, const CaseStm& s) {
    for (std::size_t i = 0; i < s.branches.size(); ++i) {
      // A branch ends where the next one begins, even if that next branch has no statement; the
      // last ends at the closing keyword.
      const Location next = i + 1 < s.branches.size() ? s.branches[i + 1].location : s.endLocation;
      if (s.branches[i].branch.statement) walk(next, s.branches[i].branch.statement);
    }
  }

  void one(Location, const SelectStm& s) {
    // The groups are joined into one list so that the last branch of a group ends where the first
    // branch of the next group begins. With groups {b1, b2} and {b3}, b2 ends at b3's location and
    // b3 at the end of the select.
    std::vector<const SelectBranch*> branches;
    for (const auto& group : s.groups)
      for (const SelectBranch& b : group) branches.push_back(&b);
    for (std::size_t i = 0; i < branches.size(); ++i) {
      const Location next = i + 1 < branches.size() ? branches[i + 1]->location : s.endLocation;
      if (branches[i]->statement) walk(next, branches[i]->statement);
    }
  }

  void one(Location, const IfStm& s) {
    // The "then" part ends at whichever comes first in the source: the first "elsif", else the
    // "else", else the end. Each "elsif" part below follows the same rule from its own position.
    const Location afterThen = !s.elsifParts.empty() ? s.elsifParts.front().location
                               : s.elsePart            ? s.elsePart->location
                                                       : s.endLocation;
    if (s.thenPart.statement) walk(afterThen, s.thenPart.statement);
    for (std::size_t i = 0; i < s.elsifParts.size(); ++i) {
      const Location next = i + 1 < s.elsifParts.size() ? s.elsifParts[i + 1].location
                            : s.elsePart                ? s.elsePart->location
                                                        : s.endLocation;
      if (s.elsifParts[i].statement) walk(next, s.elsifParts[i].statement);
    }
    if (s.elsePart && s.elsePart->stm) walk(s.endLocation, s.elsePart->stm);
  }

  std::vector<StmLocation>& out_;
};

}  // namespace

FlattenContext::FlattenContext(std::span<const DeclElement> elements, InstanceCounter& counter,
                               TransitionLocations& locations, const TransitionRanges& ranges)
    : counter(counter), locations(locations), ranges(ranges) {
  // Processes and components share one table, and try_emplace keeps the first declaration of a
  // name. Keys and pointers refer into the elements and their declarations, which must therefore
  // outlive the context.
  for (const DeclElement& e : elements) {
    if (!e.decl) continue;
    if (const auto* p = e.decl->as<ProcessDecl>()) byName_.try_emplace(p->name.name, &e);
    else if (const auto* c = e.decl->as<ComponentDecl>()) byName_.try_emplace(c->name.name, &e);
  }
}

const DeclElement* FlattenContext::findInstantiable(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

Instance flattenInstance(const DeclElement& element, const std::vector<std::string>& refNames,
                         FlattenContext& cx) {
  if (!element.decl) fail("no declaration");
  const auto* process = element.decl->as<ProcessDecl>();
  const auto* component = element.decl->as<ComponentDecl>();
  if (!process && !component) fail("neither process nor component");
  const std::string& name = process ? process->name.name : component->name.name;
  // The number is taken before the body is entered, so a component is numbered ahead of the
  // instances inside it. The kind is checked first, so that a declaration that cannot be
  // instantiated uses up no number.
  const auto number = cx.counter.next(name);
  if (!number) fail("instance number overflow");
  if (process) return Instance{flattenProcess(*process, element.end, *number, refNames, cx)};
  return Instance{flattenComponent(*component, element.end, *number, refNames, cx)};
}

JsonNode flattenComposition(const Composition& composition, const FlatVarTable& parentVars,
                            FlattenContext& cx) {
  if (const auto* inst = composition.as<InstanceComp>())
    return JsonNode{flattenReferenced(*inst, parentVars, cx)};
  const ParComp& par = std::get<ParComp>(composition.node);
  NodeList list;
  list.nodes.reserve(par.branches.size());
  for (const ParBranch& b : par.branches) {
    if (!b.composition) fail("empty branch");
    // A parallel group declares no variables, so its branches get the parent's table unchanged.
    // Branches must be visited left to right, because each visit advances the shared counter.
    list.nodes.push_back(flattenComposition(*b.composition, parentVars, cx));
  }
  return JsonNode{std::move(list)};
}

// The walk collects in source order and the reversed copy goes in front in one insertion. A cell
// holding [from] and a statement a; b; c give [c, b, a, from].
void flattenStatement(Location end, const Stm& stm, std::vector<StmLocation>& cell) {
  std::vector<StmLocation> met;
  StatementWalk(met).walk(end, &stm);
  cell.insert(cell.begin(), met.rbegin(), met.rend());
}

}  // namespace velc
