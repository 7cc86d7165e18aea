#pragma once
// The text of a generated file as it is written: the writers make many
// small insertions, which here are appends to a string that goes to the
// file's stream in large blocks. Insertions read as a stream's: integers
// in decimal, a bool as 0 or 1, characters and strings as they stand.
//   TextOut(&stream): text bound for stream, handed on from time to time,
//     by flush() and on destruction.
//   TextOut(): text kept in memory, read with str() or take().
#include <charconv>
#include <concepts>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace velc {

template <class T>
concept DecimalInteger = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
                         !std::same_as<T, signed char> && !std::same_as<T, unsigned char>;

class TextOut {
 public:
  TextOut() = default;
  explicit TextOut(std::ostream* sink) : sink_(sink) { text_.reserve(kBlock + kBlock / 4); }
  TextOut(const TextOut&) = delete;
  TextOut& operator=(const TextOut&) = delete;
  ~TextOut() { drain(); }

  TextOut& operator<<(std::string_view s) {
    text_.append(s);
    return spill();
  }
  TextOut& operator<<(const char* s) { return *this << std::string_view(s); }
  TextOut& operator<<(const std::string& s) { return *this << std::string_view(s); }
  TextOut& operator<<(char c) {
    text_.push_back(c);
    return spill();
  }
  TextOut& operator<<(bool b) { return *this << (b ? '1' : '0'); }
  template <DecimalInteger T>
  TextOut& operator<<(T value) {
    char digits[24];
    auto r = std::to_chars(digits, digits + sizeof digits, value);
    text_.append(digits, static_cast<std::size_t>(r.ptr - digits));
    return spill();
  }

  // n blanks.
  TextOut& blanks(std::size_t n) {
    text_.append(n, ' ');
    return spill();
  }

  // Hands the text on and flushes the stream.
  void flush() {
    drain();
    if (sink_ != nullptr) sink_->flush();
  }

  // The text not yet handed on (all of it without a stream).
  const std::string& str() const { return text_; }
  std::string take() { return std::exchange(text_, std::string()); }
  void clear() { text_.clear(); }

 private:
  static constexpr std::size_t kBlock = std::size_t{1} << 16;

  TextOut& spill() {
    if (sink_ != nullptr && text_.size() >= kBlock) drain();
    return *this;
  }
  void drain() {
    if (sink_ == nullptr || text_.empty()) return;
    sink_->write(text_.data(), static_cast<std::streamsize>(text_.size()));
    text_.clear();
  }

  std::ostream* sink_ = nullptr;
  std::string text_;
};

}  // namespace velc
