#pragma once
// The text of a generated file as it is written: the writers make many
// small insertions, which here are copies into a buffer that goes to the
// file's stream in large blocks. Insertions read as a stream's: integers
// in decimal, a bool as 0 or 1, characters and strings as they stand.
//   TextOut(&stream): text bound for stream, handed on from time to time,
//     by flush() and on destruction.
//   TextOut(): text kept in memory, read with str() or take().
#include <algorithm>
#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstring>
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
  explicit TextOut(std::ostream* sink) : sink_(sink) { text_.resize(kBlock); }
  TextOut(const TextOut&) = delete;
  TextOut& operator=(const TextOut&) = delete;
  ~TextOut() { drain(); }

  TextOut& operator<<(std::string_view s) {
    if (s.empty()) return *this;
    std::memcpy(room(s.size()), s.data(), s.size());
    size_ += s.size();
    return *this;
  }
  TextOut& operator<<(const char* s) { return *this << std::string_view(s); }
  TextOut& operator<<(const std::string& s) { return *this << std::string_view(s); }
  TextOut& operator<<(char c) {
    *room(1) = c;
    ++size_;
    return *this;
  }
  TextOut& operator<<(bool b) { return *this << (b ? '1' : '0'); }
  template <DecimalInteger T>
  TextOut& operator<<(T value) {
    constexpr std::size_t kDigits = 24;
    char* at = room(kDigits);
    size_ = static_cast<std::size_t>(std::to_chars(at, at + kDigits, value).ptr - text_.data());
    return *this;
  }

  // n blanks.
  TextOut& blanks(std::size_t n) {
    std::memset(room(n), ' ', n);
    size_ += n;
    return *this;
  }

  // Hands the text on and flushes the stream.
  void flush() {
    drain();
    if (sink_ != nullptr) sink_->flush();
  }

  // The text not yet handed on (all of it without a stream).
  std::string str() const { return std::string(text_.data(), size_); }
  std::string take() {
    text_.resize(size_);
    size_ = 0;
    return std::exchange(text_, std::string());
  }
  void clear() { size_ = 0; }

 private:
  static constexpr std::size_t kBlock = std::size_t{1} << 16;
  static constexpr std::size_t kFirstSize = 64;  // of a text kept in memory

  // Where the next n characters go: text_ is kept at its full size, the
  // text is its first size_ characters.
  char* room(std::size_t n) {
    if (text_.size() - size_ < n) makeRoom(n);
    return text_.data() + size_;
  }
  void makeRoom(std::size_t n) {
    drain();
    if (text_.size() - size_ < n) text_.resize(std::max({2 * text_.size(), size_ + n, kFirstSize}));
  }
  void drain() {
    if (sink_ == nullptr || size_ == 0) return;
    sink_->write(text_.data(), static_cast<std::streamsize>(size_));
    size_ = 0;
  }

  std::ostream* sink_ = nullptr;
  std::string text_;
  std::size_t size_ = 0;
};

}  // namespace velc
