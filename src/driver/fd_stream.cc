/*
 * Moves bytes between POSIX descriptors and C++ streams. Output collects in a buffer that drain
 * empties when it fills up, on a flush and at destruction; input is either read whole by readAll
 * or served from a string without copying.
 */
#include "driver/fd_stream.h"

#include <cerrno>
#include <unistd.h>

namespace velc {

namespace {
constexpr std::size_t bufferSize = 1 << 16;
}

FdOutBuf::FdOutBuf(int fd) : fd_(fd), buffer_(bufferSize) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

// A write error found here is reported to nobody, so flush first where it matters.
FdOutBuf::~FdOutBuf() {
  drain();
  // Descriptors 0 to 2 belong to the process and stay open.
  if (fd_ > 2) ::close(fd_);
}

bool FdOutBuf::drain() {
  const char* p = pbase();
  while (p < pptr()) {
    ssize_t n = ::write(fd_, p, static_cast<std::size_t>(pptr() - p));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The unwritten bytes are dropped, so a later drain does not send them again.
      setp(buffer_.data(), buffer_.data() + buffer_.size());
      return false;
    }
    p += n;
  }
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return true;
}

FdOutBuf::int_type FdOutBuf::overflow(int_type c) {
  if (!drain()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

int FdOutBuf::sync() { return drain() ? 0 : -1; }

MemoryInBuf::MemoryInBuf(const std::string& text) {
  char* begin = const_cast<char*>(text.data());
  setg(begin, begin, begin + text.size());
}

bool readAll(int fd, std::string& text) {
  char chunk[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    text.append(chunk, static_cast<std::size_t>(n));
  }
}

}  // namespace velc
