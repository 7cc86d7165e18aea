/*
 * Flattens a state component into C expressions of type int, one per scalar inside it. The
 * collector descends the type, growing the Velmor and the C access path side by side and carrying
 * a guard that wraps whatever is read below; each leaf is read from the state, passed through the
 * guard and appended to the caller's list. The type alone, not a run-time value, decides how many
 * views there are.
 */
#include "backend/c/c_exp_text_views.h"

#include <cstdint>
#include <functional>

#include "base/internal_failure.h"

namespace velc {

namespace {

// A component: its path in Velmor spelling and in C.
struct Path {
  std::string name;
  std::string c;

  // For text spelled alike on both sides, such as .len or .at[0]; member() is for names that must
  // go through cName on the C side.
  Path operator+(const std::string& member) const { return Path{name + member, c + member}; }
  Path member(const std::string& m) const { return Path{name + "." + m, c + "." + cName(m)}; }
};

class ViewCollector {
 public:
  ViewCollector(const StructTable& structs, const CNames* names, const PhaseContext& phase, std::vector<IntView>& out)
      : structs_(structs), names_(names), phase_(phase), out_(out) {}

  // `guard` turns the expression of each view into its guarded form.
  using Guard = std::function<std::string(std::string)>;

  static bool isScalar(const NormType& type) {
    return type.is<norm::UnsignedShort>() || type.is<norm::Short>() || type.is<norm::UnsignedChar>() ||
           type.is<norm::Char>() || type.is<norm::Int>() || type.is<norm::Nat>() || type.is<norm::Bool>() ||
           type.is<norm::Enum>();
  }

  // `structName` names the structure of `type` when it came from the table.
  void views(const NormType& type, const Path& path, const Guard& guard, const std::string& structName = "") {
    if (isScalar(type)) {
      add(path, guard);
    } else if (const auto* q = type.as<norm::Queue>()) {
      Path length = path + ".len";
      std::string lengthText = read(length);
      // A queue of capacity 4 over a scalar gives five views, the length and every slot, whatever
      // the current length is.
      add(length, guard);
      for (std::int32_t i = 0; i < q->capacity; ++i) {
        std::string index = std::to_string(i);
        // The new test goes inside the outer guard, so outer conditions are evaluated first. Slot
        // 1 becomes (LEN > 1) ? (e) : 0, where LEN is the length's text. Capturing guard by
        // reference works because inner is used only during the recursive call below.
        Guard inner = [&guard, lengthText, index](std::string e) {
          return guard("(" + lengthText + " > " + index + ") ? (" + e + ") : 0");
        };
        views(component(q->element), path + (".at[" + index + "]"), inner);
      }
    } else if (const auto* a = type.as<norm::Array>()) {
      for (std::int32_t i = 0; i < a->length; ++i)
        views(component(a->element), path + (".at[" + std::to_string(i) + "]"), guard);
    } else if (const auto* r = type.as<norm::Record>()) {
      for (const StructEntry& f : r->fields) views(component(f.type), path.member(f.name), guard);
    } else if (const auto* u = type.as<norm::Union>()) {
      Path con = path + ".con";
      std::string conText = read(con);
      add(con, guard);
      for (const norm::Constructor& k : u->constructors) {
        // A constructor without an argument shows only through the .con view.
        if (k.argument == nullptr) continue;
        // structName is set only when the union was reached through a Named type; for a union met
        // directly the constants stay unqualified.
        std::string constant = this->constant(structName, k.name);
        Guard inner = [&guard, conText, constant](std::string e) {
          return guard("(" + conText + " == " + constant + ") ? (" + e + ") : 0");
        };
        views(component(k.argument), (path + ".arg").member(k.name), inner);
      }
    } else if (const auto* n = type.as<norm::Named>()) {
      NormTypeRef s = structs_.find(n->name);
      if (s == nullptr) fail();
      // Path and guard pass unchanged: a named type adds no level to the access path.
      views(*s, path, guard, n->name);
    } else {
      fail();
    }
  }

 private:
  [[noreturn]] void fail() const { reportUnexpectedFailure("emit c", phase_); }
  const NormType& component(NormTypeRef t) const {
    if (t == nullptr) fail();
    return *t;
  }
  static std::string read(const Path& path) {
    std::string text;
    text.reserve(path.c.size() + 10);
    text.append("(int)(v->").append(path.c).append(1, ')');
    return text;
  }
  void add(const Path& path, const Guard& guard) { out_.push_back(IntView{path.name, guard(read(path))}); }
  std::string constant(const std::string& structName, const std::string& k) const {
    if (names_ == nullptr || structName.empty()) return cName(k);
    return names_->constant(structName, k);
  }

  const StructTable& structs_;
  const CNames* names_;
  const PhaseContext& phase_;
  std::vector<IntView>& out_;
};

}  // namespace

bool isIntScalar(const NormType& type) { return ViewCollector::isScalar(type); }

void printIntViews(const StructTable& structs, const CNames* names, const NormType& type, std::string_view name,
                   const PhaseContext& phase, std::vector<IntView>& out) {
  // Most state variables are scalars: their one view is made in place,
  // without the paths and guards of the components.
  if (ViewCollector::isScalar(type)) {
    std::string expression;
    expression.reserve(name.size() + 12);  // room for cName's "_"
    expression.append("(int)(v->").append(cName(name)).push_back(')');
    out.push_back(IntView{std::string(name), std::move(expression)});
    return;
  }
  // The outermost guard is the identity, since the variable itself is present in every state.
  ViewCollector(structs, names, phase, out)
      .views(type, Path{std::string(name), cName(name)}, [](std::string e) { return e; });
}

}  // namespace velc
