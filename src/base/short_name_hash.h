#pragma once
// A hash for the short names of a model (variables, states, ports), eight
// bytes a step and mixed as in MurmurHash3's finaliser: cheaper than the
// library's hash, which costs a call and more work per byte.
//
// Entry points:
//   shortNameHash(name)    the hash of the bytes of name
//   mixHash(h, x)          h with x folded in, for hashes of several parts
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace velc {

inline std::uint64_t mixHash(std::uint64_t h, std::uint64_t x) {
  h ^= x;
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  return h ^ (h >> 33);
}

inline std::uint64_t shortNameHash(std::string_view name) {
  std::uint64_t h = name.size() * 0x9e3779b97f4a7c15ULL;
  std::size_t at = 0;
  for (; at + 8 <= name.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, name.data() + at, 8);
    h = mixHash(h, word);
  }
  if (at == name.size()) return h;
  // The last eight bytes, overlapping the words before: a load of a fixed
  // size, which needs no call.
  std::uint64_t tail = 0;
  if (name.size() >= 8) {
    std::memcpy(&tail, name.data() + name.size() - 8, 8);
  } else {
    for (std::size_t i = 0; i < name.size(); ++i) tail = tail << 8 | static_cast<unsigned char>(name[i]);
  }
  return mixHash(h, tail);
}

}  // namespace velc
