#pragma once
// Streams over POSIX file descriptors: the driver opens its files itself so
// that it can refuse special files and directories without blocking.
#include <istream>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

namespace velc {

// Buffered output to a descriptor it owns; write errors set badbit.
class FdOutBuf : public std::streambuf {
 public:
  explicit FdOutBuf(int fd);
  ~FdOutBuf() override;
  FdOutBuf(const FdOutBuf&) = delete;
  FdOutBuf& operator=(const FdOutBuf&) = delete;

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  bool drain();
  int fd_;
  std::vector<char> buffer_;
};

class FdOutStream : public std::ostream {
 public:
  explicit FdOutStream(int fd) : std::ostream(nullptr), buf_(fd) { rdbuf(&buf_); }

 private:
  FdOutBuf buf_;
};

// Reads a text held in memory; the text must outlive the stream.
class MemoryInBuf : public std::streambuf {
 public:
  explicit MemoryInBuf(const std::string& text);
};

class MemoryInStream : public std::istream {
 public:
  explicit MemoryInStream(const std::string& text) : std::istream(nullptr), buf_(text) {
    rdbuf(&buf_);
  }

 private:
  MemoryInBuf buf_;
};

// Reads the descriptor to its end; false on a read error.
bool readAll(int fd, std::string& text);

}  // namespace velc
