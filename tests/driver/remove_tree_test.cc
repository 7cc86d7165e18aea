/*
 * Checks what removeTree deletes and what it leaves, using real files in a temporary directory. A
 * directory goes when it is empty or its entries are all named from the base and a known
 * extension; one entry that does not fit keeps everything in it. Links are removed as links, while
 * the input file, devices, and the working directory with its ancestors stay. Refusals are read
 * from the text that remove returns, but an empty text can also go with a path that stays, so the
 * tests look at the disk as well.
 */
#include "driver/remove_tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace velc {
namespace {

// Each test works in a fresh directory, which is also the working
// directory while it runs.
class RemoveTreeTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "velc-rm-XXXXXX").string();
    // The call writes the final name over the X characters, so the pattern must be a writable
    // string and root_ is taken from it afterwards.
    ASSERT_TRUE(::mkdtemp(pattern.data()));
    root_ = pattern;
    previous_ = fs::current_path();
    fs::current_path(root_);
  }
  void TearDown() override {
    // Leaves the directory before deleting it, so the next test does not start in a working
    // directory that is gone.
    fs::current_path(previous_);
    fs::remove_all(root_);
  }
  static void touch(const fs::path& p, const std::string& text = "x") {
    // A bare name such as "file.txt" has an empty parent path, so "." stands in for it.
    fs::create_directories(p.parent_path().empty() ? "." : p.parent_path());
    std::ofstream(p) << text;
  }
  std::string remove(const std::string& path, const std::string& base,
                     std::optional<FileId> input = std::nullopt) {
    std::ostringstream out;
    removeTree(path, RemovalGuard{base, input}, out);
    return out.str();
  }
  fs::path root_, previous_;
};

TEST_F(RemoveTreeTest, NothingAtThePath) {
  EXPECT_EQ(remove("out.tts", "out"), "");
  EXPECT_FALSE(fs::exists("out.tts"));
}

TEST_F(RemoveTreeTest, EarlierRunAndEmptyDirectory) {
  for (const char* e : {".net", ".c", ".h", ".vlm", ".json", ".ltl", ".mmc"}) {
    touch(std::string("out.tts/out") + e);
  }
  EXPECT_EQ(remove("out.tts", "out"), "");
  EXPECT_FALSE(fs::exists("out.tts"));
  fs::create_directory("empty");
  EXPECT_EQ(remove("empty", "empty"), "");
  EXPECT_FALSE(fs::exists("empty"));
}

TEST_F(RemoveTreeTest, ForeignEntriesLeaveEverything) {
  // With the base "out", two of these have a different base, "out.cc" has an unlisted extension
  // and "out" has none.
  const char* foreign[] = {"notes.txt", ".out.c", "out.cc", "other.c", "out"};
  for (const char* name : foreign) {
    fs::remove_all("d");
    touch("d/out.c");
    touch(fs::path("d") / name);
    EXPECT_EQ(remove("d", "out"), "cannot remove directory d\n") << name;
    // The fitting out.c must survive too, so a refusal may not come after part of the directory is
    // deleted.
    EXPECT_TRUE(fs::exists("d/out.c")) << name;
    EXPECT_TRUE(fs::exists(fs::path("d") / name)) << name;
  }
}

TEST_F(RemoveTreeTest, SubdirectoryUnderVelcNameStays) {
  touch("d/out.net");
  // The name fits but the entry is a directory, and that alone is enough to refuse.
  fs::create_directories("d/out.h");
  EXPECT_EQ(remove("d", "out"), "cannot remove directory d\n");
  EXPECT_TRUE(fs::exists("d/out.net"));
  EXPECT_TRUE(fs::is_directory("d/out.h"));
}

TEST_F(RemoveTreeTest, LinksAreRemovedNeverTheirTargets) {
  touch("target/keep.txt");
  touch("file.txt");
  fs::create_directory_symlink("target", "link.tts");
  EXPECT_EQ(remove("link.tts", "link"), "");
  // Looks at the link itself; a plain exists would follow it and also be false for a link left
  // dangling.
  EXPECT_FALSE(fs::exists(fs::symlink_status("link.tts")));
  EXPECT_TRUE(fs::exists("target/keep.txt"));

  fs::create_directory("d");
  fs::create_symlink("../file.txt", "d/out.c");
  EXPECT_EQ(remove("d", "out"), "");
  EXPECT_FALSE(fs::exists("d"));
  EXPECT_TRUE(fs::exists("file.txt"));

  fs::create_symlink("missing", "dangling");
  EXPECT_EQ(remove("dangling", "dangling"), "");  // cannot be opened: stays, silently
  EXPECT_TRUE(fs::is_symlink("dangling"));
}

TEST_F(RemoveTreeTest, PlainFileAndNamedPipe) {
  touch("out", "old");
  EXPECT_EQ(remove("out", "out"), "");
  EXPECT_FALSE(fs::exists("out"));
  ASSERT_EQ(::mkfifo("pipe", 0666), 0);
  EXPECT_EQ(remove("pipe", "pipe"), "");  // does not wait for a writer
  EXPECT_FALSE(fs::exists(fs::symlink_status("pipe")));
}

TEST_F(RemoveTreeTest, WorkingDirectoryAndAncestorsStay) {
  touch("in.vlm");
  // The last path names the working directory by way of its parent, so comparing the spelling with
  // "." or the absolute path would not be enough.
  for (const std::string& path : {std::string("."), std::string(".."), std::string("/"),
                                  root_.string(), std::string("../") + root_.filename().string()}) {
    EXPECT_EQ(remove(path, "x"), "cannot remove directory " + path + "\n") << path;
  }
  EXPECT_TRUE(fs::exists("in.vlm"));
}

TEST_F(RemoveTreeTest, InputIsNeverRemoved) {
  touch("m.tts/m.vlm");
  touch("m.tts/m.net");
  auto input = fileIdOf(std::string("m.tts/m.vlm"));
  ASSERT_TRUE(input);
  // The name m.vlm fits the base, so only the file identity protects it; the message names the
  // file, and m.net stays as well.
  EXPECT_EQ(remove("m.tts", "m", input), "cannot write over the input file m.tts/m.vlm\n");
  EXPECT_TRUE(fs::exists("m.tts/m.vlm"));
  EXPECT_TRUE(fs::exists("m.tts/m.net"));

  touch("in.vlm");
  EXPECT_EQ(remove("in.vlm", "in", fileIdOf(std::string("in.vlm"))),
            "cannot write over the input file in.vlm\n");
  EXPECT_TRUE(fs::exists("in.vlm"));
}

TEST_F(RemoveTreeTest, DeviceFilesStay) {
  fs::create_symlink("/dev/null", "null.tts");
  EXPECT_EQ(remove("null.tts", "null"), "");  // the link itself goes
  EXPECT_FALSE(fs::exists(fs::symlink_status("null.tts")));
  EXPECT_TRUE(fs::exists("/dev/null"));
  // Making a device node usually needs special rights, so without them the rest is skipped, not
  // failed.
  if (::mknod("null", S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "cannot make a device";
  EXPECT_EQ(remove("null", "null"), "");
  EXPECT_TRUE(fs::exists("null"));
}

}  // namespace
}  // namespace velc
