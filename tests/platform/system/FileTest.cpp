/*
 * Exercises Platform::File on real paths in a temporary folder: writing, reading, seeking, the
 * error numbers left by a failed open, and the refusal of paths that are not regular files. Each
 * test first puts what it needs on disk, then opens it through File and checks results and
 * positions. Where several paths are tried, a table of cases runs through one loop that names the
 * path on failure. The last test does its opens in child processes and learns the outcome from
 * their exit codes.
 */
#include "platform/system/File.h"

#include "platform/system/Folders.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <cstdio>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using Platform::File;

TEST(File, WritesReadsSeeksAndFlushes) {
    TestSupport::TempDir dir;
    std::string path = dir.Native() + "/data.bin";
    File out;
    ASSERT_TRUE(out.Open(path, File::Access::Write));
    EXPECT_EQ(out.Write("0123456789", 10), 10u);
    EXPECT_TRUE(out.Flush());
    // Closed before the second File opens the same path, so the reading half starts from a
    // finished file of 10 bytes.
    out.Close();

    File in;
    ASSERT_TRUE(in.Open(path, File::Access::Read));
    EXPECT_EQ(in.Size(), 10);
    // A negative offset steps back from the end: 10 - 4 = 6. Four bytes are left there, so the
    // 8-byte read below returns 4 and is not a failure.
    EXPECT_EQ(in.Seek(-4, File::Origin::End), 6);
    char buffer[8] = {};
    EXPECT_EQ(in.Read(buffer, sizeof buffer), 4u);  // only what is left
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_EQ(in.Seek(2, File::Origin::Begin), 2);
    EXPECT_EQ(in.Seek(3, File::Origin::Current), 5);
    EXPECT_EQ(in.Tell(), 5);
    // 5 - 100 lies before the start. The seek answers -1 and leaves the position at 5, so a caller
    // can go on reading after a refused seek.
    EXPECT_EQ(in.Seek(-100, File::Origin::Current), -1);
    EXPECT_EQ(in.Tell(), 5);
}

TEST(File, OpeningForWritingEmptiesTheFile) {
    TestSupport::TempDir dir;
    auto path = dir.Write("old.txt", "old contents");
    File out;
    ASSERT_TRUE(out.Open(path.string(), File::Access::Write));
    // Checked before the first write: the open alone has already dropped the 12 old bytes.
    EXPECT_EQ(out.Size(), 0);
    out.Write("x", 1);
    out.Close();
    EXPECT_EQ(TestSupport::ReadFileBytes(path), "x");
}

TEST(File, FailuresCarryTheEngineErrorNumbers) {
    TestSupport::TempDir dir;
    dir.Write("plain", "x");
    struct Case {
        std::string path;
        File::Access access;
        int error;
    };
    // A missing last name gives 2, while a missing folder on the way gives 3, for reading and
    // writing alike. A plain file used as a folder also counts as 3, and opening a folder itself
    // gives 5.
    const Case cases[] = {
        {dir.Native() + "/missing.dat", File::Access::Read, 2},
        {dir.Native() + "/no-folder/missing.dat", File::Access::Read, 3},
        {dir.Native() + "/no-folder/new.dat", File::Access::Write, 3},
        {dir.Native() + "/plain/below", File::Access::Read, 3},
        {dir.Native(), File::Access::Read, 5},
    };
    for (const Case& c : cases) {
        File file;
        EXPECT_FALSE(file.Open(c.path, c.access)) << c.path;
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(file.LastError(), c.error) << c.path;
    }
}

// A pipe, a device or a socket where a file is expected is refused at once; opening a
// pipe used to wait for a writer that never came. The opens run in a child, so that a
// wait shows as a hang instead of stopping the tests.
TEST(File, PipesDevicesAndSocketsAreRefusedWithoutWaiting) {
    TestSupport::TempDir dir;
    const std::string pipe = dir.Native() + "/settings.ini";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string socketPath = dir.Native() + "/socket.dat";
    const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    // Binding creates the socket's entry in the folder, which is all the test needs; nothing ever
    // connects to it.
    ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    struct Case {
        std::string path;
        File::Access access;
    };
    const Case cases[] = {
        {pipe, File::Access::Read},        {pipe, File::Access::Write},      {"/dev/null", File::Access::Read},
        {"/dev/zero", File::Access::Read}, {socketPath, File::Access::Read},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_FALSE(Platform::IsFile(c.path));
        EXPECT_TRUE(Platform::IsOtherThanFileOrFolder(c.path));
        const pid_t child = TestSupport::StartChild([&] {
            File file;
            // The condition covers both calls: 3 if the open succeeded or the file counts as open,
            // 0 if it was cleanly refused. _exit skips the exit handlers and stream buffers the
            // child inherited from the test program.
            _exit(file.Open(c.path, c.access) || file.IsOpen() ? 3 : 0);
        });
        const TestSupport::ChildEnd end = TestSupport::WaitForChild(child);
        EXPECT_TRUE(end.exited && end.code == 0) << end.Describe();
    }
    close(listening);
    // The counterparts: a regular file is still accepted as one, and a folder does not count as
    // something other than a file or folder.
    EXPECT_TRUE(Platform::IsFile(dir.Write("plain.dat", "x").string()));
    EXPECT_FALSE(Platform::IsOtherThanFileOrFolder(dir.Native()));
}

}  // namespace
