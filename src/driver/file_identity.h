#pragma once
// Device and inode of a file, to tell when two names reach one file.
#include <optional>
#include <string>
#include <sys/types.h>

namespace velc {

struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  friend bool operator==(const FileId&, const FileId&) = default;
};

// Follows symbolic links; nothing when the name reaches no file.
std::optional<FileId> fileIdOf(const std::string& path);
std::optional<FileId> fileIdOf(int fd);

}  // namespace velc
