#include "compile/properties/property_translation_flatten.h"

#include "base/internal_failure.h"
#include "compile/convert/flat_names.h"
#include "compile/convert/norm_alloc.h"
#include "compile/instantiate/renaming.h"
#include "compile/properties/property_translation_walk.h"

namespace velc {

namespace {

constexpr std::string_view kResolveFailure = "renameProbe.instance";

// The component made around a process main of a section: the mangled form
// of "_main" N.
bool isMainWrapper(std::string_view root) {
  const std::string mangled = mangleName(root);
  return mangled.size() > 6 && mangled.starts_with("__main");
}

// Walks a path down the instance tree and, beside it, down the
// declarations, so that the process reached is known with its parameters.
class PathWalk {
 public:
  explicit PathWalk(const ProbeRenaming& cx) : cx_(cx) {}

  ResolvedInstance resolve(const AccessPath& path) {
    record_ = cx_.root(path.root);
    if (record_ == nullptr) fail();
    enter(cx_.declarations().find(path.root));
    if (isMainWrapper(path.root)) step(1);
    for (std::int32_t n : path.instances) step(n);
    return ResolvedInstance{record_, declaration_};
  }

 private:
  [[noreturn]] void fail() const { reportUnexpectedFailure(kResolveFailure, cx_.phase()); }

  // A component whose body is a single instance has no record of its own:
  // the instance stands for it, as it does in the instance tree.
  void enter(const NormDecl* d) {
    for (;;) {
      declaration_ = d;
      open_ = nullptr;
      const auto* c = d != nullptr ? d->as<norm::ComponentDef>() : nullptr;
      if (c == nullptr || c->body == nullptr) return;
      const auto* inst = c->body->as<norm::Instantiation>();
      if (inst == nullptr) {
        open_ = c->body;
        return;
      }
      d = cx_.declarations().find(inst->name);
    }
  }

  // The n-th part of the current component, counted from 1: one branch
  // of its parallel composition and the record made for that branch.
  void step(std::int32_t n) {
    const auto* par = open_ != nullptr ? open_->as<norm::Par>() : nullptr;
    if (par == nullptr || record_->kind != InstanceRecord::Kind::Component ||
        record_->parts.size() != par->branches.size() || n < 1 ||
        static_cast<std::size_t>(n) > par->branches.size())
      fail();
    const auto i = static_cast<std::size_t>(n) - 1;
    record_ = &record_->parts[i];
    NormCompRef branch = par->branches[i].composition;
    if (branch->is<norm::Par>()) {
      declaration_ = nullptr;
      open_ = branch;
      return;
    }
    const auto* inst = branch->as<norm::Instantiation>();
    if (inst == nullptr) fail();
    enter(cx_.declarations().find(inst->name));
  }

  const ProbeRenaming& cx_;
  const InstanceRecord* record_ = nullptr;
  const NormDecl* declaration_ = nullptr;
  NormCompRef open_ = nullptr;  // the parallel composition the next number selects in
};

class ObservableRenamer {
 public:
  explicit ObservableRenamer(const ProbeRenaming& cx) : cx_(cx) {}

  NormObsRef rename(const NormObservable& o) {
    return std::visit([&](const auto& n) { return node(n); }, o.node);
  }

 private:
  template <class T>
  NormObsRef make(T n) {
    return cx_.arena().make<NormObservable>(NormObservable{std::move(n)});
  }

  NormObsRef node(const norm::ObsNot& n) { return make(norm::ObsNot{rename(*n.operand)}); }
  NormObsRef node(const norm::ObsEnter& n) { return make(norm::ObsEnter{rename(*n.operand)}); }
  NormObsRef node(const norm::ObsLeave& n) { return make(norm::ObsLeave{rename(*n.operand)}); }
  template <class T>
  NormObsRef binary(const T& n) {
    NormObsRef left = rename(*n.left);
    return make(T{left, rename(*n.right)});
  }
  NormObsRef node(const norm::ObsImplies& n) { return binary(n); }
  NormObsRef node(const norm::ObsOr& n) { return binary(n); }
  NormObsRef node(const norm::ObsAnd& n) { return binary(n); }

  NormObsRef node(const norm::ObsState& n) {
    return make(norm::ObsState{n.path, flatState(processPrefix(n.path), n.state)});
  }
  NormObsRef node(const norm::ObsTag& n) {
    return make(norm::ObsTag{n.path, flatTag(processPrefix(n.path), n.tag)});
  }
  NormObsRef node(const norm::ObsEvent& n) {
    return make(norm::ObsEvent{n.path, flatEvent(resolveInstance(n.path, cx_).record->name, n.port)});
  }

  // The process's own variables take the instance's prefix; its
  // by-reference parameters are the shared variables the instance was
  // given, in parameter order.
  NormObsRef node(const norm::ObsValue& n) {
    ResolvedInstance at = process(n.path);
    LocalNames byReference;
    RenamingList shared;
    if (const auto* p = at.declaration != nullptr ? at.declaration->as<norm::ProcessDef>() : nullptr) {
      std::size_t next = 0;
      for (const ParamEntry& param : p->params) {
        if (param.kind != ParamKind::ByRef) continue;
        if (next == at.record->sharedVariables.size()) fail();
        byReference.insert(param.name);
        shared.pushBack(at.record->sharedVariables[next++], param.name);
      }
    }
    NormExpRef e = aliasvExpf(n.condition, at.record->name, byReference, cx_.arena(), cx_.phase());
    if (!shared.empty()) e = aliasvExp(e, shared, cx_.arena(), cx_.phase());
    return make(norm::ObsValue{n.path, e});
  }

  [[noreturn]] void fail() const { reportUnexpectedFailure(kResolveFailure, cx_.phase()); }

  // States, values and tags belong to a process instance.
  ResolvedInstance process(const AccessPath& path) const {
    ResolvedInstance at = resolveInstance(path, cx_);
    if (at.record->kind != InstanceRecord::Kind::Process) fail();
    return at;
  }
  const std::string& processPrefix(const AccessPath& path) const { return process(path).record->name; }

  const ProbeRenaming& cx_;
};

}  // namespace

ProbeRenaming::ProbeRenaming(const std::vector<ComposeEntry>& entries, const std::vector<InstanceRecord>& tree,
                             const NormDeclList& declarations, Arena& arena, const PhaseContext& phase)
    : declarations_(declarations), arena_(arena), phase_(phase) {
  std::size_t next = 0;
  for (const ComposeEntry& e : entries) {
    if (e.sectionKey == kPropertiesKey) continue;
    if (next == tree.size()) break;
    roots_.try_emplace(e.sectionKey, &tree[next++]);
  }
}

const InstanceRecord* ProbeRenaming::root(std::string_view key) const {
  auto it = roots_.find(key);
  return it == roots_.end() ? nullptr : it->second;
}

ResolvedInstance resolveInstance(const AccessPath& path, const ProbeRenaming& cx) {
  return PathWalk(cx).resolve(path);
}

NormObsRef renameProbe(const NormObservable& observable, const ProbeRenaming& cx) {
  return ObservableRenamer(cx).rename(observable);
}

norm::ProcessDef flattenPortObservables(norm::ProcessDef process, const ProbeRenaming& cx) {
  ObservableRenamer renamer(cx);
  for (LocalPortEntry& port : process.portDecls)
    if (port.observable != nullptr) port.observable = renamer.rename(*port.observable);
  return process;
}

NormPropRef flattenProperty(NormPropRef formula, const ProbeRenaming& cx) {
  ObservableRenamer renamer(cx);
  return rebuildProperty(
      formula, cx.arena(), [&](NormObsRef o) { return renamer.rename(*o); }, [](const auto&) {});
}

}  // namespace velc
