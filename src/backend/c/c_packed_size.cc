/*
 * Measures types by one recursive walk, Sizer, which the packed, flat and C layout sizes share;
 * they differ in boolean arrays, queue counts and shared structures. Sizes of named structures are
 * remembered in the SizeContext, in one map per measure. The packed size drives the choice of
 * shared structures, which is built up while the same context measures later ones. The last two
 * functions turn a bound into the C type of a size prefix.
 */
#include "backend/c/c_packed_size.h"

#include <algorithm>
#include <limits>

#include "base/internal_failure.h"

namespace velc {

namespace {

// Far below the 64-bit limit, so that the prefix arithmetic cannot overflow
// either; any size this large already asks for the widest prefix.
constexpr std::int64_t kSizeCap = std::int64_t{1} << 60;

// Both operands are already at most kSizeCap, so the plain sum stays within 2^61 and cannot
// overflow before it is clamped.
std::int64_t add(std::int64_t a, std::int64_t b) { return std::min(kSizeCap, a + b); }

// The early return for zero or less also keeps the division below from dividing by zero. Comparing
// with a quotient avoids forming a product that overflows: for n = 3 and size = 2^60, size exceeds
// 2^60 / 3 and the cap is returned.
std::int64_t times(std::int64_t n, std::int64_t size) {
  if (n <= 0 || size <= 0) return 0;
  return size > kSizeCap / n ? kSizeCap : n * size;
}

// The tag of n constants or constructors.
std::int64_t tagSize(std::size_t n) { return n <= 255 ? 1 : (n <= 65535 ? 2 : 4); }

enum class Measure { Packed, Flat, Bytes };

struct Sizer {
  const SizeContext& ctx;
  Measure measure;

  // One map per measure, since a name can have a different size in each: an array of 20 booleans
  // is 4 packed but 20 flat. The maps are mutable, so they can be filled through the const
  // context.
  std::unordered_map<std::string, std::int64_t>& cache() const {
    switch (measure) {
      case Measure::Packed: return ctx.packed;
      case Measure::Flat: return ctx.flat;
      case Measure::Bytes: break;
    }
    return ctx.bytes;
  }

  std::int64_t of(NormTypeRef t) const {
    if (t == nullptr) reportUnexpectedFailure("emit c", ctx.phase);
    return of(*t);
  }

  std::int64_t of(const NormType& t) const {
    if (t.is<norm::Bool>() || t.is<norm::Char>() || t.is<norm::UnsignedChar>()) return 1;
    if (t.is<norm::Short>() || t.is<norm::UnsignedShort>()) return 2;
    if (t.is<norm::Int>() || t.is<norm::Nat>()) return 4;
    if (const auto* e = t.as<norm::Enum>()) return tagSize(e->constants.size());
    if (const auto* r = t.as<norm::Record>()) {
      std::int64_t sum = 0;
      for (const StructEntry& f : r->fields) sum = add(sum, of(f.type));
      return sum;
    }
    if (const auto* a = t.as<norm::Array>()) {
      // Up to 32 booleans count as one bit set: 9 of them take 2 bytes, while 33 fall through and
      // take 33.
      if (a->element != nullptr && a->element->is<norm::Bool>() && a->length <= 32 &&
          measure != Measure::Flat)
        return a->length <= 8 ? 1 : (a->length <= 16 ? 2 : 4);
      return times(a->length, of(a->element));
    }
    if (const auto* q = t.as<norm::Queue>()) {
      // A negative capacity is raised to 0 before the cast, which would otherwise make it a huge
      // unsigned number. With capacity 300 the count takes 2 bytes in the C layout and 4 in the
      // other measures.
      std::int64_t count = measure == Measure::Bytes ? tagSize(static_cast<std::size_t>(
                                                           std::max<std::int32_t>(q->capacity, 0)))
                                                     : 4;
      return add(count, times(q->capacity, of(q->element)));
    }
    // Constructors share the space of their argument, so the largest counts: three constructors
    // with arguments of 4, 2 and no bytes give 1 + 4 = 5.
    if (const auto* u = t.as<norm::Union>()) {
      std::int64_t largest = 0;
      for (const norm::Constructor& k : u->constructors)
        if (k.argument != nullptr) largest = std::max(largest, of(k.argument));
      return add(tagSize(u->constructors.size()), largest);
    }
    if (const auto* n = t.as<norm::Named>()) {
      // Tested before the remembered sizes, so a shared structure gives its key size whatever the
      // map holds.
      if (measure != Measure::Flat && ctx.shared != nullptr && ctx.shared->contains(n->name))
        return 8;
      auto& known = cache();
      if (auto it = known.find(n->name); it != known.end()) return it->second;
      NormTypeRef entry = ctx.structs != nullptr ? ctx.structs->find(n->name) : nullptr;
      if (entry == nullptr) reportUnexpectedFailure("emit c", ctx.phase);
      // The recursion may insert into the same map. The reference to the map survives that,
      // whereas an iterator into it might not.
      std::int64_t size = of(*entry);
      known.emplace(n->name, size);
      return size;
    }
    reportUnexpectedFailure("emit c", ctx.phase);
  }
};

// The limits must stay the same as in prefixType, or the width added to a total would not be that
// of the type chosen.
std::int64_t prefixWidth(std::int64_t d) { return d <= 255 ? 1 : (d <= 65535 ? 2 : 4); }

const char* prefixType(std::int64_t total) {
  if (total <= 255) return "unsigned char";
  if (total <= 65535) return "unsigned short";
  return "unsigned int";
}

}  // namespace

void SharedStructures::add(const std::string& name) {
  if (set_.insert(name).second) names_.push_back(name);
}

// The set and the list hold the same names, so once the set has given up the name, find is sure to
// hit and erase gets a valid position.
void SharedStructures::remove(const std::string& name) {
  if (set_.erase(name) == 0) return;
  names_.erase(std::find(names_.begin(), names_.end(), name));
}

std::int64_t maxPackedSize(const NormType& type, const SizeContext& ctx) {
  return Sizer{ctx, Measure::Packed}.of(type);
}

std::int64_t maxFlatSize(const NormType& type, const SizeContext& ctx) {
  return Sizer{ctx, Measure::Flat}.of(type);
}

std::int64_t typeByteSize(const NormType& type, const SizeContext& ctx) {
  return Sizer{ctx, Measure::Bytes}.of(type);
}

// The second measurement needs a context of its own: sizes remembered in ctx count shared
// structures as 8. A shared record of 40 bytes adds 8 to the first figure and 40 to the second.
std::int64_t stateSizeBound(const NormType& state, const SizeContext& ctx, bool share) {
  if (!share) return maxFlatSize(state, ctx);
  SizeContext whole(ctx.structs, nullptr, ctx.phase);
  return std::max(maxPackedSize(state, ctx), maxPackedSize(state, whole));
}

SharedStructures chooseSharedStructures(const StructTable& structs,
                                        const std::vector<VarEntry>& stateVars, bool share,
                                        const PhaseContext& phase) {
  SharedStructures shared;
  if (!share) return shared;
  // A structure only holds structures named before it, whose choice is
  // made by then, so the sizes remembered on the way stay right.
  SizeContext ctx(&structs, &shared, phase);
  for (const StructEntry& entry : structs.entries) {
    if (entry.type == nullptr) reportUnexpectedFailure("emit c", phase);
    // Stays below the threshold for what is not measured: enums, unions, records of fewer than two
    // fields and bit sets.
    std::int64_t size = -1;
    if (const auto* a = entry.type->as<norm::Array>()) {
      bool bitSet = a->element != nullptr && a->element->is<norm::Bool>() && a->length <= 32;
      if (!bitSet) size = maxPackedSize(*entry.type, ctx);
    } else if (const auto* r = entry.type->as<norm::Record>()) {
      if (r->fields.size() >= 2) size = maxPackedSize(*entry.type, ctx);
    }
    // Takes effect for the entries that follow. An array of 8 four-byte integers measures 32 and
    // is shared; a later record of that array and one such integer then measures 8 + 4 = 12 and is
    // not.
    if (size >= kShareThreshold) shared.add(entry.name);
  }
  if (stateVars.size() == 1 && stateVars.front().type != nullptr)
    if (const auto* n = stateVars.front().type->as<norm::Named>()) shared.remove(n->name);
  return shared;
}

// The total includes the prefix itself: a bound of 127 gives 254 + 1 = 255, still unsigned char,
// while 128 gives 256 + 2 = 258 and needs unsigned short. Capping first keeps the doubling from
// overflowing.
SizePrefix storagePrefix(std::int64_t bound) {
  std::int64_t d = 2 * std::min(bound, kSizeCap);
  return SizePrefix{prefixType(d + prefixWidth(d)), false};
}

// The hash counts towards the total as well: 32764 gives 65528 + 4 + 2 = 65534, unsigned short,
// while 32765 gives 65536 and needs unsigned int.
SizePrefix statePrefix(std::int64_t bound) {
  std::int64_t d = 2 * std::min(bound, kSizeCap);
  bool hashed = d > 256;
  std::int64_t x = hashed ? d + 4 : d;
  return SizePrefix{prefixType(x + prefixWidth(x)), hashed};
}

}  // namespace velc
