/*
 * Builds the JSON description of a program from its declarations. Each declaration is first paired
 * with its end position; the mains are then resolved through one FlattenContext, checked to be
 * closed and flattened into instance trees. The result holds pointers to the transition cells and
 * the digits cell, so these must outlive it.
 */
#include "compile/convert/json_data_step.h"

#include <type_traits>
#include <utility>
#include <variant>

#include "compile/convert/closed_main.h"
#include "compile/convert/flatten_instance.h"

namespace velc {

namespace {

// A main is placed by the location of its name, the other kinds by their own position; the element
// before a main therefore ends at that name.
Location declPosition(const Decl& decl) {
  return std::visit(
      [](const auto& d) -> Location {
        if constexpr (std::is_same_v<std::decay_t<decltype(d)>, MainDecl>) return d.mainName.location;
        else return d.position;
      },
      decl.node);
}

std::vector<TypeDefEntry> typeDefinitions(const DeclList& decls) {
  std::vector<TypeDefEntry> out;
  for (const Decl* d : decls) {
    const auto* t = d->as<TypeDecl>();
    if (!t) continue;
    auto range = nameRange(t->name.location, t->name.name.size());
    if (!range) throw FlattenFailure{"column overflow"};
    out.push_back(TypeDefEntry{t->name.name, *range, t->type});
  }
  return out;
}

}  // namespace

std::vector<DeclElement> declElements(const DeclList& decls) {
  std::vector<DeclElement> out(decls.size());
  Location end{-1, -1};
  for (std::size_t i = decls.size(); i-- > 0;) {
    out[i] = DeclElement{end, decls[i]};
    end = declPosition(*decls[i]);
  }
  return out;
}

std::vector<std::string> commandLineFlags(const std::vector<std::string>& arguments) {
  std::vector<std::string> out;
  // The empty test guards front(), which is undefined on an empty string. From "-o", "out" only
  // "-o" is kept.
  for (const std::string& a : arguments)
    if (!a.empty() && a.front() == '-') out.push_back(a);
  return out;
}

std::optional<JsonDescription> buildJsonDescription(const DeclList& decls, JsonStepCells& cells,
                                                    const std::int32_t& digits,
                                                    const std::vector<std::string>& arguments,
                                                    CreationStamp stamp, const PhaseContext& phase) {
  const std::vector<DeclElement> elements = declElements(decls);
  std::vector<const MainDecl*> mains;
  for (const Decl* d : decls)
    if (const auto* m = d->as<MainDecl>()) mains.push_back(m);
  if (mains.empty()) {
    phase.err() << "Error: missing main, cannot emit json description\n";
    phase.stop();
  }

  FlattenContext cx(elements, cells.instanceCounter, cells.transitionLocations,
                    cells.transitionRanges);
  std::vector<const DeclElement*> named;
  named.reserve(mains.size());
  // All mains are resolved and checked before the first is flattened, so a return without
  // description happens before any flattenInstance call.
  for (const MainDecl* m : mains) {
    const DeclElement* element = cx.findInstantiable(m->mainName.name);
    if (!element) throw FlattenFailure{"main names no process or component"};
    if (!isClosedSystem(*element->decl)) return std::nullopt;
    named.push_back(element);
  }
  NodeList roots;
  roots.nodes.reserve(named.size());
  // The same cx serves all mains, so its counter and transition cells carry on from one instance
  // tree to the next.
  for (const DeclElement* element : named) roots.nodes.push_back(JsonNode{flattenInstance(*element, {}, cx)});

  JsonDescription out;
  out.archVar = mains.size() == 1 ? std::move(roots.nodes.front()) : JsonNode{std::move(roots)};
  out.deftyp = typeDefinitions(decls);
  // Addresses, not copies: what is put into the cells after this step shows up in the description.
  out.gtransitions = GTransitionRefs{&cells.gTransitions, &cells.gLowers};
  out.author = "Created ";
  out.author += stamp.date;
  out.author += " by VELC version ";
  out.author += stamp.version;
  out.flags = commandLineFlags(arguments);
  out.digits = &digits;
  return out;
}

}  // namespace velc
