/*
 * Tracks which variables hold a value as control moves through a process or a component, and
 * prints a warning where one is read too early. Both checks begin with startSet and let
 * checkInitStm work out a statement's effect; its result maps jump targets to sets of names, with
 * the empty name for falling through. For a process, a worklist carries these sets from state to
 * state. A component runs its init statement once, then tests instance arguments against the set
 * left over. checkInitialization collects the parameters, then runs both checks and turns their
 * InitFailure exceptions into one report.
 */
#include "check/init_analysis.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "syntax/tree/stm.h"
#include "syntax/tree/transition.h"

namespace velc {

namespace {

using StateSet = std::set<std::string, std::less<>>;

// A by-value name always counts as set. Any other counts only when it may be read: with Read among
// its rights, or with no rights written at all.
bool isInitialised(const InitParamEntry& e) {
  if (std::holds_alternative<ByValueName>(e.name)) return true;
  return e.rights.empty() ||
         std::find(e.rights.begin(), e.rights.end(), ParamAttr::Read) != e.rights.end();
}

const std::string& paramName(const ParamName& n) {
  if (const auto* v = std::get_if<ByValueName>(&n)) return v->ident.name;
  return std::get<ByRefName>(n).ident.name;
}

// Flattens the items to one entry per name, in order, so that entry i belongs to argument i of an
// instance: an item with two names followed by one with a single name gives three entries.
std::vector<InitParamEntry> paramEntries(const std::vector<ParamDecl>& params) {
  std::vector<InitParamEntry> entries;
  for (const ParamDecl& item : params)
    for (const ParamName& n : item.names) entries.push_back(InitParamEntry{item.attrs, n});
  return entries;
}

std::string joinedNames(const NameSet& names) {
  return joinVariableNames(std::vector<std::string>(names.begin(), names.end()));
}

// The set the declaration starts with: the initialised parameters and
// every variable with an initial value. Initial values may read only
// parameters.
NameSet startSet(const std::vector<ParamDecl>& params, const std::vector<VarDecl>& vars,
                 const std::string& subject, Location at, const PrintEnv& env) {
  NameSet start;
  for (const InitParamEntry& e : paramEntries(params))
    if (isInitialised(e)) start.insert(paramName(e.name));
  NameSet reads;
  for (const VarDecl& item : vars)
    if (item.init) reads.merge(readVars(item.init));
  NameSet unset;
  for (const std::string& n : reads)
    if (!start.contains(n)) unset.insert(n);
  if (!unset.empty())
    printInitWarning(InitWarning{InitWarningKind::Uninit, at, subject, joinedNames(unset)}, env);
  // Added only after the reads were tested, so an initial value that reads another variable is
  // reported even if that variable is declared earlier with a value of its own.
  for (const VarDecl& item : vars)
    if (item.init)
      for (const Ident& n : item.names) start.insert(n.name);
  return start;
}

// Instances depth first, branches left to right.
std::vector<const InstanceComp*> instancesOf(const Composition* body) {
  std::vector<const InstanceComp*> found;
  std::vector<const Composition*> todo;
  if (body) todo.push_back(body);
  while (!todo.empty()) {
    const Composition* c = todo.back();
    todo.pop_back();
    if (const auto* inst = c->as<InstanceComp>()) {
      found.push_back(inst);
      continue;
    }
    // Whatever is not an instance is taken to be a parallel composition; a further kind would need
    // its own case here.
    const auto& branches = c->as<ParComp>()->branches;
    // Pushed in reverse because the stack pops from the back: the leftmost branch comes out first.
    for (auto it = branches.rbegin(); it != branches.rend(); ++it)
      todo.push_back(it->composition);
  }
  return found;
}

}  // namespace

void mergeNameSets(const StmResult& result, StateSet& work, StmResult& entry,
                   const StateSet& analysed) {
  for (const auto& [target, set] : result) {
    // Falling through enters no state, so there is nothing to queue.
    if (target.empty()) continue;
    if (!analysed.contains(target)) {
      entry.insert_or_assign(target, set);
      work.insert(target);
      continue;
    }
    auto it = entry.find(target);
    if (it == entry.end()) throw InitFailure{"Option"};
    NameSet& old = it->second;
    // Both sets are sorted, as std::includes requires. With old {a, b}, an incoming {a, b, c}
    // changes nothing, while {a, c} leaves {a} and queues the state again. An analysed state's set
    // can only shrink, which is what ends the caller's loop.
    if (std::includes(set.begin(), set.end(), old.begin(), old.end())) continue;
    std::erase_if(old, [&set = set](const std::string& n) { return !set.contains(n); });
    work.insert(target);
  }
}

void checkInitProcess(const ProcessDecl& p, const PrintEnv& env) {
  const Location at = p.position;
  NameSet start = startSet(p.params, p.vars, "process '" + p.name.name + "'", at, env);

  // The body of the first transition from each state.
  std::map<std::string, const Stm*, std::less<>> bodies;
  for (const Transition* t : p.transitions) bodies.try_emplace(t->source.name, t->body);

  // Without init statement the process starts in its first transition's
  // source state.
  ToStm firstJump{at, p.transitions.empty() ? std::string() : p.transitions[0]->source.name};
  // Declared at this level because `initial` may point to it for the whole loop.
  const Stm startJump{firstJump};
  const Stm* initial = nullStatement();
  if (p.init) initial = p.init->stm;
  else if (!p.transitions.empty()) initial = &startJump;

  StmResult entry;
  // The empty name is the key of the initial statement. mergeNameSets skips that name, so the
  // statement runs exactly once.
  entry.emplace("", std::move(start));
  StateSet work{""};
  StateSet analysed;
  while (!work.empty()) {
    std::string s = *work.begin();
    work.erase(work.begin());
    // Marked before the merge, so a state that jumps to itself is compared with its own set
    // instead of being treated as newly reached.
    analysed.insert(s);
    auto it = entry.find(s);
    if (it == entry.end()) throw InitFailure{"Option"};
    // A state without a transition keeps the null statement, which only falls through and so
    // queues nothing.
    const Stm* stm = nullStatement();
    if (s.empty()) {
      stm = initial;
    } else if (auto b = bodies.find(s); b != bodies.end()) {
      stm = b->second;
    }
    StmResult out = checkInitStm(stm, it->second, env);
    if (!out.empty()) mergeNameSets(out, work, entry, analysed);
  }

  for (const Ident& state : p.states)
    if (!analysed.contains(state.name))
      printInitWarning(InitWarning{InitWarningKind::UnreachableState, at, p.name.name, state.name},
                       env);
}

void checkInitComponent(const ComponentDecl& c, const ParamTable& params, const PrintEnv& env) {
  const Location at = c.position;
  NameSet start = startSet(c.params, c.vars, "component '" + c.name.name + "'", at, env);
  StmResult out = checkInitStm(c.init ? c.init->stm : nullStatement(), start, env);
  // An init statement may only fall through. If it can also jump, the warning is printed and the
  // check goes on with the fall-through set; if it can only jump, the lookup below fails as well.
  if (out.size() != 1 || !out.contains(""))
    printInitWarning(InitWarning{InitWarningKind::InvalidInitClause, at, c.name.name, ""}, env);
  auto done = out.find("");
  if (done == out.end()) throw InitFailure{"Option"};
  const NameSet& set = done->second;

  // A large body instantiates the same few processes over and over: the
  // entry last found is kept.
  auto entries = params.end();
  for (const InstanceComp* inst : instancesOf(c.body)) {
    if (entries == params.end() || entries->first != inst->name.name)
      entries = params.find(inst->name.name);
    if (entries == params.end()) throw InitFailure{"Option"};
    // Equal lengths keep the index into the parameter entries below in range.
    if (entries->second.size() != inst->valueArgs.size()) throw InitFailure{"UnequalLengths"};
    NameSet reads;
    for (std::size_t i = 0; i < inst->valueArgs.size(); ++i) {
      const Exp* arg = inst->valueArgs[i];
      if (const auto* ref = arg->as<RefExp>()) {
        // A variable handed to a write-only parameter needs no value.
        const InitParamEntry& e = entries->second[i];
        if (e.rights.empty() ||
            std::find(e.rights.begin(), e.rights.end(), ParamAttr::Read) != e.rights.end())
          reads.insert(ref->name);
      } else if (!arg->is<BoolExp>() && !arg->is<IntExp>()) {  // a literal reads nothing
        reads.merge(readVars(arg));
      }
    }
    NameSet unset;
    for (const std::string& n : reads)
      if (!set.contains(n)) unset.insert(n);
    if (!unset.empty())
      printInitWarning(InitWarning{InitWarningKind::ComponentUninit, inst->name.location,
                                   c.name.name, joinedNames(unset)},
                       env);
  }
}

void checkInitialization(const DeclList& decls, const Options& options, PhaseContext phase) {
  ParamTable params;
  // A separate pass over the whole list, so a component can instantiate something declared after
  // it.
  for (const Decl* d : decls) {
    if (const auto* p = d->as<ProcessDecl>())
      params.insert_or_assign(p->name.name, paramEntries(p->params));
    else if (const auto* c = d->as<ComponentDecl>())
      params.insert_or_assign(c->name.name, paramEntries(c->params));
  }
  const PrintEnv env{phase.streams, &options};
  // Filled by either handler. Success returns inside the try block, so the code after it runs only
  // on failure, for example ending the message with "UnequalLengths" when an instance has the
  // wrong number of arguments.
  std::string failure;
  try {
    if (options.verbose) phase.err() << "::Checking initialization of variables\n";
    for (const Decl* d : decls) {
      if (const auto* c = d->as<ComponentDecl>()) checkInitComponent(*c, params, env);
      else if (const auto* p = d->as<ProcessDecl>()) checkInitProcess(*p, env);
    }
    if (options.verbose) phase.err() << "::Done\n";
    return;
  } catch (const InitFailure& f) {
    failure = f.name;
  } catch (const std::exception& e) {
    failure = e.what();
  }
  phase.err() << "Internal error in initialization check: " << failure << "\n";
  phase.stop();
}

}  // namespace velc
