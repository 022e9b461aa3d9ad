/*
 * Checks opening files for writing: a plain file is truncated or appended to, a missing one is
 * made, and a link, FIFO or folder under the name gives -1 with a reason. Descriptors from the
 * successful opens go to WriteThrough, which closes them before the bytes are read back.
 */
#include "platform/system/RegularFile.h"

#include "tests/support/TempDir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace {

using Platform::RegularFile;

// Takes over the descriptor and closes it after the write. A refused open arrives as -1, which
// makes write fail and the assertion report it; ASSERT_EQ returns from this helper only, so the
// caller still goes on to compare the file.
void WriteThrough(int fd, const std::string& bytes) {
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
}

TEST(RegularFile, TruncatesOrAppendsAPlainFileAndMakesAMissingOne) {
    TestSupport::TempDir dir;
    const auto path = dir.Write("log.html", "old lines\n");
    WriteThrough(RegularFile::OpenForWriting(path.c_str(), RegularFile::Mode::Append), "more\n");
    EXPECT_EQ(TestSupport::ReadFileBytes(path), "old lines\nmore\n");
    WriteThrough(RegularFile::OpenForWriting(path.c_str(), RegularFile::Mode::Truncate), "new\n");
    EXPECT_EQ(TestSupport::ReadFileBytes(path), "new\n");

    const std::string missing = dir.Native() + "/made.txt";
    WriteThrough(RegularFile::OpenForWriting(missing.c_str(), RegularFile::Mode::Truncate), "x");
    EXPECT_EQ(TestSupport::ReadFileBytes(missing), "x");
}

// What lies under the file's name instead of a plain file is left as it is, and the
// caller learns why at once: nothing blocks on a FIFO without a reader or with one.
TEST(RegularFile, RefusesWhatIsNotARegularFileWithoutWaiting) {
    TestSupport::TempDir dir;
    const auto target = dir.Write("other.txt", "the user's own file");
    const std::string link = dir.Native() + "/link.html";
    std::filesystem::create_symlink(target, link);
    const std::string fifo = dir.Native() + "/fifo.html";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = dir.Native() + "/folder.html";
    std::filesystem::create_directory(folder);
    // The folder "none" is not made, so a missing parent must fail the open, unlike a missing
    // file.
    const std::string noFolder = dir.Native() + "/none/log.html";

    struct Case {
        std::string path;
        const char* reason;  // null: the system's own words
    };
    for (const Case& c : {Case{link, "it is a symbolic link"}, Case{fifo, nullptr}, Case{folder, nullptr},
                          Case{noFolder, "No such file or directory"}}) {
        // Both modes are tried because the refusal must not depend on whether the old contents
        // would be kept.
        for (RegularFile::Mode mode : {RegularFile::Mode::Truncate, RegularFile::Mode::Append}) {
            SCOPED_TRACE(c.path);
            std::string problem;
            EXPECT_EQ(RegularFile::OpenForWriting(c.path.c_str(), mode, &problem), -1);
            EXPECT_FALSE(problem.empty());
            if (c.reason != nullptr) {
                EXPECT_EQ(problem, c.reason);
            }
            // The problem argument may be left out, and the result must be the same.
            EXPECT_EQ(RegularFile::OpenForWriting(c.path.c_str(), mode), -1);
        }
    }
    // Following the link in Truncate mode would have emptied this file.
    EXPECT_EQ(TestSupport::ReadFileBytes(target), "the user's own file");

    // A FIFO with a reader opens without blocking, and is refused all the same.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    // The reader has to stay open across the call below, or the FIFO would again be one without a
    // reader, as in the loop above.
    ASSERT_GE(reader, 0);
    std::string problem;
    EXPECT_EQ(RegularFile::OpenForWriting(fifo.c_str(), RegularFile::Mode::Append, &problem), -1);
    // The system has no error to report here, since the open itself succeeds, so the refusal rests
    // on the file's type.
    EXPECT_EQ(problem, "not a regular file");
    close(reader);
}

}  // namespace
