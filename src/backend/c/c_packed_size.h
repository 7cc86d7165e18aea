#pragma once
// Byte sizes of the generated C layout and of packed values, and the choice
// of the structures kept in storages of their own ("-share").
//   SizeContext{structs, shared, phase}: what the sizes read; sizes of named
//     structures are remembered, so the shared list must not change while
//     one context is in use (chooseSharedStructures makes its own).
//   maxPackedSize(type, ctx): the most bytes that the pack function of the
//     type writes when the file is compiled with SHARE: a structure of the
//     shared list counts 8, the size of its key.
//   maxFlatSize(type, ctx): the bound used with "-flat": every boolean of an
//     array counts one byte.
//   typeByteSize(type, ctx): the size in the C layout of the structure
//     declarations (a queue's count takes 1, 2 or 4 bytes by its capacity).
//   stateSizeBound(state, ctx, share): the bound of the packed state record,
//     which holds whether or not the file is compiled with SHARE.
//   chooseSharedStructures(structs, stateVars, share, phase): the shared list.
//   storagePrefix(bound), statePrefix(bound): the C type of the size prefix
//     of a packed string, and whether a state is hashed.
// Sizes are 64-bit; one too large for that saturates, since anything above
// a few bytes already gives the widest prefix.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/phase_context.h"
#include "compile/late/struct_naming.h"
#include "compile/norm/norm_decl.h"
#include "compile/norm/norm_type.h"

namespace velc {

// The structures with a storage of their own, in the order of the table.
class SharedStructures {
 public:
  const std::vector<std::string>& names() const { return names_; }
  bool empty() const { return names_.empty(); }
  bool contains(const std::string& name) const { return set_.count(name) != 0; }
  void add(const std::string& name);
  void remove(const std::string& name);

 private:
  std::vector<std::string> names_;
  std::unordered_set<std::string> set_;
};

struct SizeContext {
  SizeContext(const StructTable* structs, const SharedStructures* shared, PhaseContext phase)
      : structs(structs), shared(shared), phase(phase) {}

  const StructTable* structs;
  const SharedStructures* shared;  // none: nothing is shared
  PhaseContext phase;
  // Sizes of named structures already measured, per measure.
  mutable std::unordered_map<std::string, std::int64_t> packed, flat, bytes;
};

std::int64_t maxPackedSize(const NormType& type, const SizeContext& ctx);
std::int64_t maxFlatSize(const NormType& type, const SizeContext& ctx);
std::int64_t typeByteSize(const NormType& type, const SizeContext& ctx);

// With share on, the largest of what pack_value writes with and without
// SHARE (without it a shared structure is packed whole); with "-flat",
// maxFlatSize.
std::int64_t stateSizeBound(const NormType& state, const SizeContext& ctx, bool share);

// The bound from which a structure is worth a storage: 25 bytes more than
// an unsigned int.
constexpr std::int64_t kShareThreshold = 29;

// With share off, empty. Otherwise, walking the table oldest first: an
// array of n elements of T when n * maxPackedSize(T) >= 29 (never an array
// of at most 32 booleans), a record of two fields or more whose fields sum
// to 29 or more; structures shared earlier count 8 in these sums. A lone
// state variable of a structure type is not shared: its structure is the
// state itself.
SharedStructures chooseSharedStructures(const StructTable& structs,
                                        const std::vector<VarEntry>& stateVars, bool share,
                                        const PhaseContext& phase);

struct SizePrefix {
  const char* type;  // "unsigned char", "unsigned short" or "unsigned int"
  bool hashed;       // states only: a 4-byte hash precedes the prefix
};

// The prefix of a shared structure's packed string: unsigned char up to a
// bound of 127, unsigned short up to 32766, else unsigned int.
SizePrefix storagePrefix(std::int64_t bound);
// The prefix of a packed state: hashed above 128 bytes; unsigned char up to
// 127, unsigned short up to 32764, else unsigned int.
SizePrefix statePrefix(std::int64_t bound);

}  // namespace velc
