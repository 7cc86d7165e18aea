/*
 * Cuts the program at its mains and turns each section into one compose entry. convertProgram sets
 * the properties aside when they are on, has the remaining list cut into sections, and lets
 * checkMain resolve the main and convert the section's declarations. One context and one section
 * counter run through all sections, so the order counts: constants converted in one section are
 * known in the next, and the counter keeps wrapper names distinct.
 */
#include "compile/convert/compilation_entry.h"

#include <limits>
#include <unordered_map>

#include "base/internal_failure.h"
#include "compile/convert/closed_main.h"
#include "compile/convert/conv_decl.h"
#include "compile/norm/norm_decl.h"

namespace velc {

namespace {

// Empty for other kinds of declaration, so checkMain passes over a constant or type that bears the
// main's name.
std::string_view declName(const Decl* d) {
  if (const auto* p = d->as<ProcessDecl>()) return p->name.name;
  if (const auto* c = d->as<ComponentDecl>()) return c->name.name;
  return {};
}

// The wrapper around a process used as main: no ports, parameters,
// variables or priorities, one instance of the process in parallel.
NormDeclRef wrapperComponent(const std::string& name, const std::string& process, ConversionContext& cx) {
  // The empty port and argument lists fit only a process that takes neither, which checkMain has
  // verified before it calls.
  auto* instance = cx.arena->make<NormComposition>(NormComposition{norm::Instantiation{process, {}, {}}});
  auto* body = cx.arena->make<NormComposition>(NormComposition{norm::Par{{norm::ParBranch{instance, {}}}}});
  norm::ComponentDef c;
  c.name = name;
  c.init = normNull();
  c.body = body;
  return cx.arena->make<NormDecl>(NormDecl{std::move(c)});
}

}  // namespace

DeclList concatSections(const std::vector<DeclList>& lists) {
  DeclList out;
  std::size_t n = 0;
  for (const DeclList& l : lists) n += l.size();
  out.reserve(n);
  for (const DeclList& l : lists) out.insert(out.end(), l.begin(), l.end());
  return out;
}

std::vector<Section> dropMainlessSection(const DeclList& decls, const PhaseContext& phase) {
  std::vector<Section> sections;
  Section current;
  for (const Decl* d : decls) {
    if (const auto* m = d->as<MainDecl>()) {
      current.main = m;
      // The section has been moved from, so it is replaced by a fresh one; otherwise the old main
      // pointer would remain set.
      sections.push_back(std::move(current));
      current = Section{};
    } else {
      current.declarations.push_back(d);
    }
  }
  // Declarations P, main A, Q give one section holding P, and a warning for Q. A list that ends
  // with a main gives no warning, and one without a main gives no section.
  if (!current.declarations.empty()) {
    phase.err() << "warning: no main specified in last section, dropping the section\n";
    phase.err().flush();
  }
  return sections;
}

ComposeEntry checkMain(const Section& section, const DeclList& all, std::int32_t& sectionCounter,
                       ConversionContext& cx) {
  const std::string& mainName = section.main->mainName.name;
  const Decl* mainDecl = nullptr;
  // The search covers the whole program, not just this section, so a main can name a process
  // declared elsewhere; the first match wins.
  for (const Decl* d : all)
    if (declName(d) == mainName) {
      mainDecl = d;
      break;
    }
  if (!mainDecl) reportUnexpectedFailure("toTTS", cx.phase);
  const auto* process = mainDecl->as<ProcessDecl>();
  if (!isClosedSystem(*mainDecl)) {
    cx.phase.err() << "cannot compile: main not closed\n";
    cx.phase.stop();
  }
  std::string key = mainName;
  NormDeclRef wrapper = nullptr;
  if (process) {
    // The counter is read before it advances, and it advances for component mains too: a component
    // main followed by a process main gives the wrapper _main1.
    key = "_main" + std::to_string(sectionCounter);
    cx.wrappers.add(key, mainName);
    wrapper = wrapperComponent(key, mainName, cx);
  }
  std::vector<std::string> above;
  // The wrapper is registered above, before this renaming, so that a property naming this
  // section's main can already be matched against it.
  for (const Ident& n : section.main->propertyNames) above.push_back(cx.wrappers.rename(n.name));
  if (sectionCounter == std::numeric_limits<std::int32_t>::max()) reportUnexpectedFailure("toTTS", cx.phase);
  ++sectionCounter;

  ComposeEntry entry;
  entry.declaration = cx.arena->make<NormDecl>(NormDecl{norm::MainDef{key, std::move(above)}});
  entry.sectionKey = key;
  entry.declarations.reserve(section.declarations.size() + 1);
  // Declarations that convert to nothing are left out, and a wrapper goes in behind the section's
  // own declarations.
  for (const Decl* d : section.declarations)
    if (NormDeclRef n = convDecl(d, cx)) entry.declarations.push_back(n);
  if (wrapper) entry.declarations.push_back(wrapper);
  return entry;
}

ConvertedProgram convertProgram(const DeclList& decls, ConversionContext& cx) {
  std::int32_t sectionCounter = 0;
  DeclList heldBack, rest;
  bool properties = cx.options->properties != 0;
  for (const Decl* d : decls) {
    // With properties off, these declarations stay in their sections and are converted there like
    // the others.
    bool property = d->is<AssertDecl>() || d->is<PropertyDecl>();
    (properties && property ? heldBack : rest).push_back(d);
  }
  ConvertedProgram out;
  for (const Section& s : dropMainlessSection(rest, cx.phase))
    out.entries.push_back(checkMain(s, decls, sectionCounter, cx));
  if (properties) {
    // Added even when no property was held back. It is converted after the sections, so that the
    // constants they define are in the table by then.
    ComposeEntry entry;
    entry.declaration = cx.arena->make<NormDecl>(NormDecl{norm::AssertDef{}});
    entry.sectionKey = kPropertiesKey;
    for (const Decl* d : heldBack)
      if (NormDeclRef n = convDecl(d, cx)) entry.declarations.push_back(n);
    out.entries.push_back(std::move(entry));
  }
  // Gathers the declaration lists alone; the MainDef or AssertDef that heads an entry is not among
  // them.
  for (const ComposeEntry& e : out.entries)
    out.allDeclarations.insert(out.allDeclarations.end(), e.declarations.begin(), e.declarations.end());
  return out;
}

}  // namespace velc
