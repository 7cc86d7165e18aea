#pragma once
// Names for the structured types of the C generation and of the "-G"
// printout: every enum, union, record, array and queue becomes a Named
// type whose name is a kind letter (e, u, r, a, q) and a number shared by
// all kinds; structures that differ only in the widths of their integer
// components share one name, whose entry holds the widest components.
// Integer intervals become the C integer type that holds them, nat int.
//   nameStructType(arena, table, type) -> the type as the C text sees it
//   nameExpTypes / nameStmTypes / nameProgramTypes(arena, table, node)
//     -> the node rebuilt with the types that the C text needs named (the
//     same node when nothing changes); new structures go into the table.
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/arena.h"
#include "compile/norm/norm_decl.h"
#include "compile/norm/norm_exp.h"
#include "compile/norm/norm_stm.h"
#include "compile/norm/norm_type.h"

namespace velc {

// The total order of canonical structures: negative, zero or positive.
// All integer types compare equal, so integer widths never split a name.
int compareTypes(const NormType& a, const NormType& b);

struct TypeOrder {
  bool operator()(NormTypeRef a, NormTypeRef b) const { return compareTypes(*a, *b) < 0; }
};

// The named structures of a run; created once, only grows.
struct StructTable {
  std::map<NormTypeRef, std::string, TypeOrder> index;  // canonical form -> name
  std::int32_t counter = 0;                             // number of the next name
  std::vector<StructEntry> entries;                     // in naming order, oldest first
  std::unordered_map<std::string, std::size_t> byName;  // name -> position in entries
  // Types already named, by node: the program shares type nodes widely.
  // The nodes belong to the run's arena and outlive the table's use.
  std::unordered_map<NormTypeRef, NormTypeRef> named;

  // The structure of that name; nullptr when the table never made it.
  NormTypeRef find(const std::string& name) const {
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : entries[it->second].type;
  }
};

// The C integer type of an interval: char from -127 to 127, else short
// from -32768 to 32767, else int.
NormTypeRef intervalRepresentation(std::int32_t lo, std::int32_t hi);

// A type holding the values of both structures, which compareTypes calls
// equal: each integer component the wider of the two.
NormTypeRef widenStructType(Arena& arena, NormTypeRef stored, NormTypeRef found);

NormTypeRef nameStructType(Arena& arena, StructTable& table, NormTypeRef type);
NormExpRef nameExpTypes(Arena& arena, StructTable& table, NormExpRef exp);
NormStmRef nameStmTypes(Arena& arena, StructTable& table, NormStmRef stm);
// Processes, functions and externs; other declarations come back as they are.
NormDeclRef nameProgramTypes(Arena& arena, StructTable& table, NormDeclRef decl);

}  // namespace velc
