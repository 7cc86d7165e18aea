/*
 * Identifies a file by device and inode together, since inode numbers repeat across file systems;
 * a failed call gives nullopt.
 */
#include "driver/file_identity.h"

#include <sys/stat.h>

namespace velc {

std::optional<FileId> fileIdOf(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileId{st.st_dev, st.st_ino};
}

std::optional<FileId> fileIdOf(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return std::nullopt;
  return FileId{st.st_dev, st.st_ino};
}

}  // namespace velc
