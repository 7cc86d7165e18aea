#pragma once
// The checker's symbol table: names under a one-letter namespace ("v%" values,
// "t%" types and channels, "p%" ports, "c%" processes and components, "s%"
// states, "b%" properties) mapped to what they denote.
#include <cstdint>
#include <functional>
#include <map>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "syntax/tree/decl_items.h"

namespace velc {

struct Exp;
struct TypeExp;

struct PropertyBinding {};
struct StateBinding {};

struct ExternBinding {
  std::vector<const TypeExp*> params;
  const TypeExp* result = nullptr;
  std::string externalName;
};

struct FunctionBinding {
  std::vector<const TypeExp*> params;  // one per parameter name
  const TypeExp* result = nullptr;
};

// The checked channel of a port, kept in the run's arena and shared by every
// name of its declaration item, so that binding a name copies nothing.
struct PortBinding {
  const PortChannel* channel = nullptr;

  const std::vector<PortMode>& modes() const { return channel->modes; }
  const ChannelProfile& profile() const { return channel->profile; }  // empty for sync
};

struct VarBinding {
  // Nonzero for declared variables (as opposed to parameters); exempts a
  // component's own variables from the read-right check of its init.
  std::uint32_t attribute = 0;
  // Absent for a by-value name; the access rights of a by-reference one.
  std::optional<std::vector<ParamAttr>> sharing;
  const TypeExp* type = nullptr;
};

struct ProcessBinding {
  std::vector<PortBinding> ports;  // one per header port name, in order
  std::vector<VarBinding> params;  // one per parameter name, in order
};

struct ConstructorBinding {
  const TypeExp* argument = nullptr;  // nullptr for a constructor without one
  const TypeExp* unionType = nullptr;
};

struct TypeBinding {
  const TypeExp* type = nullptr;
};

struct ChannelBinding {
  ChannelProfile profile;
};

struct ConstBinding {
  const TypeExp* type = nullptr;
  Exp* value = nullptr;  // the evaluated literal
};

using Binding =
    std::variant<PropertyBinding, StateBinding, ExternBinding, FunctionBinding,
                 ProcessBinding, ConstructorBinding, TypeBinding,
                 ChannelBinding, PortBinding, VarBinding, ConstBinding>;

// Keys hashed as their bytes, looked up by string_view without building a
// string. Updated in place; nothing walks a table, so its order is free.
// FNV-1a: keys are a few bytes long, where it costs a fraction of the
// library's general-purpose hash.
struct EnvKeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view key) const {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : key) h = (h ^ c) * 1099511628211ull;
    return static_cast<std::size_t>(h);
  }
};
// Polymorphic, so that a scope that binds many names at once (a component
// with a port per instance) can take its nodes from one buffer.
using Env = std::pmr::unordered_map<std::string, Binding, EnvKeyHash, std::equal_to<>>;

// Namespace letters of the keys.
namespace ns {
inline constexpr char value = 'v';
inline constexpr char type = 't';
inline constexpr char port = 'p';
inline constexpr char process = 'c';
inline constexpr char state = 's';
inline constexpr char property = 'b';
}  // namespace ns

std::string envKey(char space, std::string_view name);

// Builds lookup keys in one buffer kept by the caller, so that a lookup
// repeated per instance or per port builds no string of its own.
class EnvKeyBuffer {
 public:
  std::string_view operator()(char space, std::string_view name) {
    const std::size_t n = name.size() + 2;
    char* out = short_;
    if (n > sizeof short_) {
      long_.resize(n);
      out = long_.data();
    }
    out[0] = space;
    out[1] = '%';
    name.copy(out + 2, name.size());
    return {out, n};
  }

 private:
  char short_[32] = {};
  std::string long_;
};

// Binds key, replacing an earlier binding of the same key.
void insertEnv(Env& env, std::string key, Binding binding);
const Binding* lookupEnv(const Env& env, std::string_view key);

template <class T>
const T* lookupAs(const Env& env, std::string_view key) {
  const Binding* b = lookupEnv(env, key);
  return b ? std::get_if<T>(b) : nullptr;
}

}  // namespace velc
