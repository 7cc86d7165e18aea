#pragma once
// The storage side of the structure utilities.
//   printSharedStorage(name, ctx): after the four functions of a shared
//     record or array N, the functions its storage is initialised with
//     (compare_ref_N, pack_with_size_N, unpack_with_size_N, size_N) and the
//     pack_shared_N / unpack_shared_N macros, which store N apart under
//     SHARE and pack it in place otherwise. The storage's comparator takes
//     pointers, as compare_value does: initial() hands compare_ref_N, not
//     compare_N, to init_storage.
//   printStateUtils(record, ctx): the utilities of the state record "value"
//     (the record of the state variables, a norm::Record): compare_value, sprint_value,
//     sprint_state, sprint_json_state, pack_value, unpack_value,
//     pack_with_size_value, unpack_with_size_value, size_value. The size
//     prefix and the hash follow stateSizeBound, so the packed state fits
//     whether or not the file is compiled with SHARE.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "backend/c/c_type_utils.h"

namespace velc {

// gcc's time on one function grows faster than its length: above
// kStateFieldsInOneFunction state fields, the functions with a line per
// field (compare, print, pack, unpack, initial, observers) are cut into
// static helpers of kStateLinesPerHelper lines at most, called in order.
inline constexpr std::size_t kStateFieldsInOneFunction = 256;
inline constexpr std::size_t kStateLinesPerHelper = 64;
// gcc inlines a static function called once, which would make the one
// long function again.
inline constexpr const char* kStateHelper = "static __attribute__((noinline)) ";

// The [begin, end) ranges of `lines` lines that the helpers of a state of
// `fields` fields take in turn; none when the state is not cut.
std::vector<std::pair<std::size_t, std::size_t>> stateHelperRanges(std::size_t fields, std::size_t lines);

void printSharedStorage(const std::string& name, const NormType& type, TypeUtilsContext& ctx);
void printStateUtils(const NormType& record, TypeUtilsContext& ctx);

}  // namespace velc
