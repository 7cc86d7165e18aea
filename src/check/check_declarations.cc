/*
 * Checks the input's declarations in one pass in source order, binding names in the global scope
 * so that a later declaration can refer to an earlier one. DeclarationChecker picks an overload by
 * the kind of declaration; those for types, channels, constants and externs check the parts first,
 * then refuse a taken name, then bind it and build a new node. Asserts and mains are only examined
 * and stay as parsed. The loop in checkDeclarations catches an abandoned check per declaration and
 * goes on, and the shared error count decides at the end whether a list is returned.
 */
#include "check/check_declarations.h"

#include <algorithm>
#include <string>
#include <type_traits>

#include "check/declaration_checks.h"
#include "check/declaration_routines.h"

namespace velc {

namespace {

// The key space is part of the key, so only names in the same space clash. Types and channels
// share ns::type, and constants and externs share ns::value: a channel named like an earlier type
// is refused. `kind` only supplies the word for the message.
void requireFree(CheckState& state, char space, const Ident& name, const char* kind,
                 const char* context, Location position) {
  if (lookupEnv(state.global, envKey(space, name.name)))
    reportError(state, err::declaredTwice(kind, name.name), context, position);
}

class DeclarationChecker {
 public:
  // The context's local scope is the global scope itself, since these declarations have no
  // enclosing scope.
  explicit DeclarationChecker(CheckState& state)
      : s_(state), cx_{state, &state.global} {}

  const Decl* check(const Decl* d) {
    // The final else needs a `checked` overload for every other alternative of the node, so a new
    // kind of declaration without one does not compile.
    return std::visit(
        [&](const auto& node) -> const Decl* {
          using T = std::decay_t<decltype(node)>;
          if constexpr (std::is_same_v<T, AssertDecl> || std::is_same_v<T, MainDecl>) {
            accept(node);  // kept as they are
            return d;
          } else {
            return checked(node);
          }
        },
        d->node);
  }

 private:
  template <class T>
  const Decl* wrap(T node) {
    return s_.store->make(Decl{std::move(node)});
  }

  const Decl* checked(const TypeDecl& d) {
    // The name is bound only after its body is checked, so a type that mentions itself cannot find
    // its own binding.
    const TypeExp* t = checkType(d.type, cx_, s_.global, d.position);
    requireFree(s_, ns::type, d.name, "type", "declaration", d.position);
    insertEnv(s_.global, envKey(ns::type, d.name.name), TypeBinding{t});
    return wrap(TypeDecl{d.position, d.name, t});
  }

  const Decl* checked(const ChannelDecl& d) {
    ChannelProfile p = resolveProfile(d.profile, cx_, d.position);
    requireFree(s_, ns::type, d.name, "channel", "declaration", d.position);
    // The binding takes its copy of the profile before the move into the node; in the other order
    // it would get a moved-from profile.
    insertEnv(s_.global, envKey(ns::type, d.name.name), ChannelBinding{p});
    return wrap(ChannelDecl{d.position, d.name, std::move(p)});
  }

  const Decl* checked(const ConstDecl& d) {
    const TypeExp* t = checkType(d.type, cx_, s_.global, d.position);
    // The value is checked against the checked type `t`, not the parsed one; the binding and the
    // new node then share both results.
    Exp* v = checkConstDecl(d.value, t, cx_, d.position);
    requireFree(s_, ns::value, d.name, "constant", "constant declaration", d.position);
    insertEnv(s_.global, envKey(ns::value, d.name.name), ConstBinding{t, v});
    return wrap(ConstDecl{d.position, d.name, t, v});
  }

  const Decl* checked(const ExternDecl& d) {
    const TypeExp* result = checkType(d.resultType, cx_, s_.global, d.position);
    std::vector<const TypeExp*> params;
    params.reserve(d.paramTypes.size());
    for (const TypeExp* t : d.paramTypes)
      params.push_back(checkType(t, cx_, s_.global, d.position));
    requireFree(s_, ns::value, d.name, "extern", "declaration", d.position);
    // `params` is copied here and moved only afterwards, so binding and node each have the full
    // list.
    insertEnv(s_.global, envKey(ns::value, d.name.name),
              ExternBinding{params, result, d.externalName});
    return wrap(ExternDecl{d.position, d.name, std::move(params), result, d.externalName});
  }

  const Decl* checked(const FunctionDecl& d) { return wrap(checkFunctionDecl(d, s_)); }
  const Decl* checked(const ProcessDecl& d) { return wrap(checkProcessDecl(d, s_)); }
  // No name is bound here: checkComponentDecl declares its own, after its body has been checked.
  const Decl* checked(const ComponentDecl& d) { return wrap(checkComponentDecl(d, s_)); }
  const Decl* checked(const PropertyDecl& d) { return wrap(checkPropertyDecl(d, s_)); }

  void accept(const AssertDecl& d) {
    const std::string& name = d.name.name;
    if (lookupEnv(s_.global, envKey(ns::property, name))) return;
    // With the qev option this one name is accepted without a declared property.
    if (s_.options->qev && name == "timed_events") return;
    reportError(s_, err::unbound("property", name), "main", d.position);
  }

  void accept(const MainDecl& d) {
    const Ident& m = d.mainName;
    if (s_.isMain(m.name))
      reportError(s_, err::duplicateMains(m.name), "main entry point", m.location);
    if (!lookupEnv(s_.global, envKey(ns::process, m.name)))
      reportError(s_, err::unbound("component", m.name), "main", m.location);
    // The names listed must belong to mains recorded earlier. This main is recorded last, so
    // listing its own name is an error.
    for (const Ident& n : d.propertyNames)
      if (!s_.isMain(n.name))
        reportError(s_, err::unknownEntryPoint(n.name), "main entry point", m.location);
    s_.recordMain(m.name);
  }

  CheckState& s_;
  ExpContext cx_;
};

}  // namespace

DeclList checkDeclarations(const DeclList& decls, CheckState& state) {
  if (state.options->verbose) state.phase.err() << "::Typechecking\n";
  // Looks at the parsed list, so a main whose own check fails still counts and does not bring a
  // NoMain report as well.
  const bool hasMain = std::any_of(decls.begin(), decls.end(), [](const Decl* d) {
    return std::holds_alternative<MainDecl>(d->node);
  });
  DeclarationChecker checker(state);
  DeclList result;
  result.reserve(decls.size());
  for (const Decl* d : decls) {
    const Decl* checked = d;
    try {
      checked = checker.check(d);
    } catch (const TypeAbandon&) {
      checked = d;
    }
    state.recordChecked(checked);
    result.push_back(checked);
  }
  if (!hasMain) {
    if (state.options->mode == OutputMode::TtsDirectory) {
      // No declaration is left to abandon here, so the signal is dropped; the error count stops
      // the run below.
      try {
        reportError(state, err::noMain(), "program", Location{-1, -1});
      } catch (const TypeAbandon&) {
      }
    } else {
      // A warning leaves errorCount alone, so a run without a main can still return its list.
      ++state.warningCount;
      printWarning(state, err::noMain(), "program", Location{-1, -1});
    }
  }
  if (state.options->verbose) state.phase.err() << "::Done\n";
  if (state.errorCount > 0) state.phase.stop();
  return result;
}

}  // namespace velc
