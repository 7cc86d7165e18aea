/*
 * Builds the flat names out of three pieces: a mangled name, an instance number and a short kind
 * separator. Instance names pass through instancePrefix, and the prefix it returns is what the
 * member functions extend with their own separator and the mangled member name. A caller first
 * takes a number from InstanceCounter, then builds the prefix once and reuses it for every member
 * of that instance.
 */
#include "compile/convert/flat_names.h"

#include <charconv>
#include <limits>

namespace velc {

namespace {

// Appends the mangled form of `name` to `out`, without a string of its own.
void appendMangled(std::string& out, std::string_view name) {
  for (char ch : name) {
    // Plain char may be signed; without the cast a byte above 127 would be negative and the digit
    // arithmetic below would go wrong.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '_') {
      out += "__";
    } else if (c >= 0x20 && c < 0x7f) {
      out += ch;
    } else {
      out += '\\';
      // Always three digits, zero-padded: byte 9 gives "\009" and byte 200 gives "\200".
      out += static_cast<char>('0' + c / 100);
      out += static_cast<char>('0' + c / 10 % 10);
      out += static_cast<char>('0' + c % 10);
    }
  }
}

}  // namespace

std::string mangleName(std::string_view name) {
  std::string out;
  out.reserve(name.size() + 4);
  appendMangled(out, name);
  return out;
}

std::string_view numberingKey(std::string_view declName) {
  return declName.substr(0, declName.find(':'));
}

std::string instancePrefix(std::string_view declName, std::int32_t number) {
  // Built in place: one prefix per instance.
  const std::string_view key = numberingKey(declName);
  // The longest 32-bit number takes 11 characters with its sign, so to_chars cannot run out of
  // room; it writes no terminator, hence the explicit length.
  char digits[16];
  const std::size_t length =
      static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, number).ptr - digits);
  std::string out;
  out.reserve(key.size() + 1 + length);
  appendMangled(out, key);
  out += '_';
  out.append(digits, length);
  return out;
}

std::string flatVarName(std::string_view declName, std::int32_t number,
                        std::string_view variable) {
  return flatVariable(instancePrefix(declName, number), variable);
}

namespace {

std::string member(std::string_view prefix, std::string_view kind, std::string_view name) {
  std::string out;
  out.reserve(prefix.size() + kind.size() + name.size());
  out += prefix;
  out += kind;
  appendMangled(out, name);
  return out;
}

}  // namespace

std::string flatVariable(std::string_view prefix, std::string_view variable) {
  return member(prefix, "_v", variable);
}

std::string flatState(std::string_view prefix, std::string_view state) {
  return member(prefix, "_s", state);
}

std::string flatLocalPort(std::string_view prefix, std::string_view port) {
  return member(prefix, "_p", port);
}

std::string flatEvent(std::string_view prefix, std::string_view port) {
  return member(prefix, "_p", port);
}

std::string flatTag(std::string_view prefix, std::string_view tag) {
  return member(prefix, "_", tag);
}

std::string flatTransition(std::string_view prefix, std::string_view label) {
  return member(prefix, "_t", label);
}

std::string controlStateVariable(std::string_view prefix) {
  return std::string(prefix) + "_vstates";
}

std::string anonGroupName(std::int32_t k) { return "_ANON_" + std::to_string(k); }

std::string mainWrapperName(std::int32_t section) { return "_main" + std::to_string(section); }

std::optional<std::int32_t> InstanceCounter::next(std::string_view declName) {
  const std::string_view key = numberingKey(declName);
  auto it = counts_.find(key);
  if (it == counts_.end()) {
    counts_.emplace(std::string(key), 1);
    return 1;
  }
  // Tested before the increment, since signed overflow is undefined.
  if (it->second == std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return ++it->second;
}

}  // namespace velc
