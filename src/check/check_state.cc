/*
 * Carries the reporting routines and the lookup tables that the checks share through CheckState.
 * Errors are counted, printed and turned into an exception, while warnings are just printed. The
 * tables fill as the run goes on: interval types and record fields on first demand, tag scopes and
 * checked declarations as they are entered, with a later entry of the same name taking over the
 * lookup.
 */
#include "check/check_state.h"

#include <limits>
#include <stdexcept>

#include "check/type_relations.h"

namespace velc {

void reportError(CheckState& state, const CheckError& error,
                 std::string_view context, Location location) {
  // Tested before the increment, since signed overflow is undefined. The exception is not a
  // TypeAbandon, so the guards around single units do not catch it.
  if (state.errorCount == std::numeric_limits<std::int32_t>::max())
    throw std::overflow_error("error counter");
  ++state.errorCount;
  printDiagnostic(error, location, state.print, "Error", context);
  throw TypeAbandon{};
}

void printWarning(CheckState& state, const CheckError& error,
                  std::string_view context, Location location) {
  printDiagnostic(error, location, state.print, "Warning", context);
}

const TypeExp* CheckState::literalInterval(std::int32_t lo, std::int32_t hi) {
  // The inner casts to 32 bits keep a negative bound from spreading into the other half: -1 and 2
  // give 0xFFFFFFFF00000002.
  const std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(lo)) << 32) |
                            static_cast<std::uint32_t>(hi);
  auto [it, fresh] = literalIntervals.try_emplace(key, nullptr);
  if (fresh) it->second = makeLiteralInterval(NodeMaker(*store), lo, hi);
  return it->second;
}

TagScope& CheckState::openTagScope(const std::string& process) {
  // The size before the insertion is the index of the new scope. An index stays right when the
  // vector moves its elements, which a pointer would not.
  latestTagScopes.insert_or_assign(process, tagScopes.size());
  return tagScopes.emplace_back(TagScope{{}, process});
}

const TagScope* CheckState::latestTagScope(std::string_view process) const {
  auto it = latestTagScopes.find(process);
  return it == latestTagScopes.end() ? nullptr : &tagScopes[it->second];
}

const FieldEntry* CheckState::findField(const RecordTy& record, std::string_view name) {
  auto [index, fresh] = fieldIndexes.try_emplace(&record);
  if (fresh)
    for (const NameGroup& g : record.fields)
      for (const std::string& n : g.names) {
        auto [entry, first] = index->second.try_emplace(n, FieldEntry{&g, true});
        // A name repeated inside one item stays unique; with the items (a, b) and (b), b keeps the
        // first item and loses the mark.
        if (!first && entry->second.item != &g) entry->second.unique = false;
      }
  auto it = index->second.find(name);
  return it == index->second.end() ? nullptr : &it->second;
}

void CheckState::recordChecked(const Decl* d) {
  checkedDecls.push_back(d);
  if (const auto* c = d->as<ComponentDecl>()) latestProcesses.insert_or_assign(c->name.name, d);
  else if (const auto* p = d->as<ProcessDecl>()) latestProcesses.insert_or_assign(p->name.name, d);
}

const Decl* CheckState::latestProcess(std::string_view name) const {
  auto it = latestProcesses.find(name);
  return it == latestProcesses.end() ? nullptr : it->second;
}

std::string unexpectedCaseText(std::string_view routine) {
  return "unexpected case in " + std::string(routine) + ", please report it";
}

void abandonUnexpectedCase(CheckState& state, std::string_view routine) {
  state.phase.err() << unexpectedCaseText(routine) << '\n';
  state.phase.err().flush();
  throw TypeAbandon{};
}

}  // namespace velc
