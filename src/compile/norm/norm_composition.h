#pragma once
// Normalised component bodies.
#include <string>
#include <variant>
#include <vector>

#include "compile/norm/norm_exp.h"

namespace velc {

struct NormComposition;
using NormCompRef = const NormComposition*;

// One priority item: the port names after ">" (lower) and before it
// (higher), in the order the source item holds them.
struct PriorityPair {
  std::vector<std::string> lower;
  std::vector<std::string> higher;
};

namespace norm {

struct Priority {
  std::vector<PriorityPair> pairs;
  NormCompRef composition = nullptr;
};
struct Instantiation {
  std::string name;
  std::vector<std::string> portArgs;
  NormExpList valueArgs;
};
struct ParBranch {
  NormCompRef composition = nullptr;
  std::vector<std::string> syncPorts;
};
struct Par {
  std::vector<ParBranch> branches;
};
struct RenamePair {
  std::string newName;
  std::string oldName;
};
struct Renaming {
  std::vector<RenamePair> pairs;
  NormCompRef composition = nullptr;
};

}  // namespace norm

struct NormComposition {
  std::variant<norm::Priority, norm::Instantiation, norm::Par, norm::Renaming> node;

  template <class T>
  bool is() const { return std::holds_alternative<T>(node); }
  template <class T>
  const T* as() const { return std::get_if<T>(&node); }
};

}  // namespace velc
