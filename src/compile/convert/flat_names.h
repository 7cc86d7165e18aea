#pragma once
// The flat names of the composed model. Every member of every instance gets
// a globally unique name built from its instance's prefix; instantiation,
// renaming, the JSON description and the writers all build them here so
// that they agree byte for byte.
//
// A mangled name never holds a single "_", so the single "_" separates the
// parts: prefix "_" kind-letter mangled-name.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace velc {

// The identifier with every "_" doubled; a character outside the printable
// ASCII range (identifiers hold none) becomes "\" and three decimal digits.
std::string mangleName(std::string_view name);

// What instances are counted by: the name up to its first ":".
std::string_view numberingKey(std::string_view declName);

// mangleName(key) "_" number: the prefix of the number-th instance.
std::string instancePrefix(std::string_view declName, std::int32_t number);

// The flat name of variable x of the number-th instance of declName:
// instancePrefix(declName, number) "_v" mangleName(x).
std::string flatVarName(std::string_view declName, std::int32_t number,
                        std::string_view variable);

// The members of the instance whose prefix is given.
std::string flatVariable(std::string_view prefix, std::string_view variable);  // "_v"
std::string flatState(std::string_view prefix, std::string_view state);        // "_s"
std::string flatLocalPort(std::string_view prefix, std::string_view port);     // "_p"
std::string flatEvent(std::string_view prefix, std::string_view port);         // "_p"
std::string flatTag(std::string_view prefix, std::string_view tag);            // "_"
std::string flatTransition(std::string_view prefix, std::string_view label);   // "_t"
// The variable holding a process instance's current state: prefix "_vstates".
std::string controlStateVariable(std::string_view prefix);

// "_ANON_" k: a parallel group nested directly in a branch of another.
std::string anonGroupName(std::int32_t k);
// "_main" n: the component made around the main process of a section.
std::string mainWrapperName(std::int32_t section);

// Numbers the instances of each declaration from 1, in the order they are
// met; names with the same numbering key share one count.
class InstanceCounter {
 public:
  // The number of a new instance of declName, or nothing when it would
  // not fit in 32 bits (the count is then left unchanged).
  std::optional<std::int32_t> next(std::string_view declName);

 private:
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::int32_t, KeyHash, std::equal_to<>> counts_;
};

}  // namespace velc
