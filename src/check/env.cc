/*
 * Builds the prefixed keys of the symbol table and stores and finds bindings by them.
 */
#include "check/env.h"

namespace velc {

std::string envKey(char space, std::string_view name) {
  // Only the first letter survives: space 'v' and name "x" give "v%x".
  std::string key(name.size() + 2, space);
  key[1] = '%';
  name.copy(key.data() + 2, name.size());
  return key;
}

void insertEnv(Env& env, std::string key, Binding binding) {
  env.insert_or_assign(std::move(key), std::move(binding));
}

const Binding* lookupEnv(const Env& env, std::string_view key) {
  auto it = env.find(key);
  return it == env.end() ? nullptr : &it->second;
}

}  // namespace velc
