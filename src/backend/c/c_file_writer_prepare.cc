/*
 * Prepares the parts that the other section writers read. prepareCFile names the program's types,
 * refuses externs whose names cannot be used, chooses the shared structures, gathers the
 * identifiers that constructors could meet and then fills the expression context. The steps build
 * on one another: sizes need the shared structures, constructor names need both the finished
 * structure table and all identifiers, and the search for failing functions needs the named
 * declarations.
 */
#include "backend/c/c_file_writer_parts.h"

#include "backend/c/c_exp_text_failures.h"
#include "base/internal_failure.h"

namespace velc {

namespace {

// The ordinary identifiers of the file that a constructor's enum constant
// could meet: globals, locals and parameters, and the externs. State
// variables are members of the state record and meet nothing.
class Identifiers {
 public:
  std::unordered_set<std::string> names;

  void variables(const std::vector<VarEntry>& vars) {
    for (const VarEntry& v : vars) names.insert(cName(v.name));
  }

  // Collects the locals of blocks at any depth. The last substatement is followed by the loop and
  // only the others by recursion, so a long sequence nested to the right does not deepen the
  // stack. A null statement, such as a missing else part, ends the walk.
  void statement(NormStmRef s) {
    while (s != nullptr) {
      if (const auto* q = s->as<norm::Seq>()) {
        statement(q->first);
        s = q->second;
        continue;
      }
      if (const auto* b = s->as<norm::Block>()) {
        for (const norm::Local& l : b->locals) names.insert(cName(l.name));
        s = b->body;
        continue;
      }
      if (const auto* i = s->as<norm::If>()) {
        statement(i->thenPart);
        s = i->elsePart;
        continue;
      }
      if (const auto* w = s->as<norm::While>()) {
        s = w->body;
        continue;
      }
      if (const auto* f = s->as<norm::Foreach>()) {
        s = f->body;
        continue;
      }
      if (const auto* sel = s->as<norm::Select>()) {
        for (const NormStmList& group : sel->groups)
          for (NormStmRef alternative : group) statement(alternative);
      }
      return;
    }
  }

  void declaration(const NormDecl& d) {
    if (const auto* f = d.as<norm::FunctionDef>()) {
      for (const FunParamEntry& p : f->params) names.insert(cName(p.name));
      variables(f->locals);
      statement(f->body);
    } else if (const auto* e = d.as<norm::ExternDef>()) {
      // An extern enters under its own name, without cName, since that is how it is written in the
      // C text.
      names.insert(e->name);
    }
  }
};

}  // namespace

// Dereferences sizes, so it can be called only after prepareCFile has made them. The context
// points into the parts, which must outlive it.
TypeUtilsContext CFileParts::utilities(bool share) {
  return TypeUtilsContext{&c, *sizes, share, &loops, &names};
}

void prepareCFile(CFileParts& parts, const std::vector<ComposeEntry>& lateList, CWriterCells& cells,
                  const Options& options) {
  Arena& arena = *cells.arena;
  StructTable& structs = *cells.structs;
  const ComposeEntry& entry = lateList.front();
  // Naming order: the other declarations, the model, the value probes.
  for (NormDeclRef d : entry.declarations) parts.declarations.push_back(nameProgramTypes(arena, structs, d));
  // The named model is only read: the naming may as well hand back the
  // model itself.
  parts.model = nameProgramTypes(arena, structs, entry.declaration)->as<norm::ProcessDef>();
  if (parts.model == nullptr) reportUnexpectedFailure("emit c", parts.phase);
  // The named statement replaces the probe's own in its cell, where writeInitial later finds it;
  // empty cells stay empty.
  for (const ValueProbeEntry& probe : *cells.valueProbes)
    if (*probe.statement != nullptr) *probe.statement = nameStmTypes(arena, structs, *probe.statement);
  parts.arena = &arena;
  parts.structs = &structs;

  for (NormDeclRef d : parts.declarations)
    if (const auto* e = d->as<norm::ExternDef>(); e != nullptr && externNameClashes(e->name)) {
      parts.phase.err() << "cannot compile: " << e->name << "\n";
      parts.phase.stop();
    }

  parts.shared = chooseSharedStructures(structs, parts.model->vars, options.share != 0, parts.phase);
  parts.sizes = std::make_unique<SizeContext>(&structs, &parts.shared, parts.phase);

  Identifiers identifiers;
  for (NormDeclRef d : parts.declarations) identifiers.declaration(*d);
  identifiers.variables(parts.model->consts);
  identifiers.variables(parts.model->tmps);
  for (const Trans& t : parts.model->transitions) identifiers.statement(t.action);
  // Built only now because the constructor decides at once which constants need qualifying; an
  // identifier added later would not be seen.
  parts.names = CNames(structs, identifiers.names);

  CExpContext& exp = parts.exp;
  // The context keeps pointers to members of the parts, so the parts must stay where they are from
  // here on.
  exp.out = &parts.c;
  exp.phase = parts.phase;
  exp.structs = &structs;
  exp.names = &parts.names;
  exp.failingFunctions = failingFunctions(parts.declarations, &structs, parts.phase);
}

}  // namespace velc
