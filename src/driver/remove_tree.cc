/*
 * Clears an output path, telling files apart by device and inode rather than by the spelling of
 * their names. A path that is itself a directory goes through a scan that must accept each entry
 * before the first unlink; anything else is handled as a single file. Refusals are written to the
 * given stream and the functions return normally, so the caller learns of them only from what is
 * still at the path.
 */
#include "driver/remove_tree.h"

#include <array>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace velc {

namespace {

void report(std::ostream& out, std::string_view prefix, const std::string& path) {
  out << prefix << path << '\n';
  out.flush();
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool isInput(const struct stat& st, const RemovalGuard& guard) {
  return guard.input && guard.input->device == st.st_dev && guard.input->inode == st.st_ino;
}

// Climbs through ".", "./..", "./../.." and compares identities at each step, so links in the
// target's spelling do not matter. From /a/b, the target /a matches at the second step and /a/c at
// none; the climb ends at the root, which is its own parent.
bool isWorkingDirectoryOrAncestor(const struct stat& target) {
  std::string up = ".";
  struct stat here;
  if (::stat(up.c_str(), &here) != 0) return true;  // cannot tell: keep it
  for (;;) {
    if (sameFile(here, target)) return true;
    std::string next = up + "/..";
    struct stat parent;
    if (::stat(next.c_str(), &parent) != 0) return true;
    if (sameFile(parent, here)) return false;  // passed the root
    up = std::move(next);
    here = parent;
  }
}

// With base "m", the name "m.net" passes, while "m" and "m.net.bak" do not.
bool isTtsFileName(std::string_view name, const std::string& base) {
  static constexpr std::array<std::string_view, 7> extensions{".net", ".c",   ".h",  ".vlm",
                                                              ".json", ".ltl", ".mmc"};
  if (name.size() <= base.size() || name.substr(0, base.size()) != base) return false;
  std::string_view extension = name.substr(base.size());
  for (std::string_view e : extensions) {
    if (extension == e) return true;
  }
  return false;
}

std::string childPath(const std::string& path, const std::string& name) {
  return path == "/" ? "/" + name : path + "/" + name;
}

void removeFile(const std::string& path, const struct stat* st, const RemovalGuard& guard,
                std::ostream& out) {
  if (st && (S_ISCHR(st->st_mode) || S_ISBLK(st->st_mode))) return;
  struct stat target;
  // stat follows a link, so a link to the input is refused too, although unlink would take only
  // the link.
  if (::stat(path.c_str(), &target) == 0 && isInput(target, guard)) {
    report(out, "cannot write over the input file ", path);
    return;
  }
  // O_NONBLOCK: a named pipe without a writer must not hold the run.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return;
  ::close(fd);
  if (::unlink(path.c_str()) != 0) report(out, "cannot remove file ", path);
}

void removeDirectory(const std::string& path, const struct stat& st, const RemovalGuard& guard,
                     std::ostream& out) {
  if (isWorkingDirectoryOrAncestor(st)) return report(out, "cannot remove directory ", path);
  DIR* dir = ::opendir(path.c_str());
  if (!dir) return report(out, "cannot remove directory ", path);
  std::vector<std::string> entries;
  bool removable = true;
  bool holdsInput = false;
  std::string inputEntry;
  for (;;) {
    // readdir returns null both at the end and on an error; only an errno cleared beforehand tells
    // them apart.
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (!entry) {
      if (errno != 0 && errno != ENOENT) removable = false;
      break;
    }
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat es;
    // es is filled only once the name has passed, and a link is judged as itself, not by its
    // target.
    if (!isTtsFileName(name, guard.baseName) ||
        ::fstatat(dirfd(dir), name.c_str(), &es, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(es.st_mode)) {
      removable = false;
      break;
    }
    if (isInput(es, guard)) {
      holdsInput = true;
      inputEntry = childPath(path, name);
      break;
    }
    entries.push_back(std::move(name));
  }
  ::closedir(dir);
  if (holdsInput) return report(out, "cannot write over the input file ", inputEntry);
  if (!removable) return report(out, "cannot remove directory ", path);
  for (const std::string& name : entries) {
    if (::unlink(childPath(path, name).c_str()) != 0) {
      return report(out, "cannot remove directory ", path);
    }
  }
  if (::rmdir(path.c_str()) != 0) report(out, "cannot remove directory ", path);
}

}  // namespace

void removeTree(const std::string& path, const RemovalGuard& guard, std::ostream& out) {
  struct stat st;
  // lstat keeps a link to a directory out of removeDirectory: the link is handled as a file.
  bool known = ::lstat(path.c_str(), &st) == 0;
  if (known && S_ISDIR(st.st_mode)) {
    removeDirectory(path, st, guard, out);
  } else {
    removeFile(path, known ? &st : nullptr, guard, out);
  }
}

}  // namespace velc
