#include "platform/system/File.h"

#include "tests/support/TempDir.h"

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
    out.Close();

    File in;
    ASSERT_TRUE(in.Open(path, File::Access::Read));
    EXPECT_EQ(in.Size(), 10);
    EXPECT_EQ(in.Seek(-4, File::Origin::End), 6);
    char buffer[8] = {};
    EXPECT_EQ(in.Read(buffer, sizeof buffer), 4u);  // only what is left
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_EQ(in.Seek(2, File::Origin::Begin), 2);
    EXPECT_EQ(in.Seek(3, File::Origin::Current), 5);
    EXPECT_EQ(in.Tell(), 5);
    EXPECT_EQ(in.Seek(-100, File::Origin::Current), -1);
    EXPECT_EQ(in.Tell(), 5);
}

TEST(File, OpeningForWritingEmptiesTheFile) {
    TestSupport::TempDir dir;
    auto path = dir.Write("old.txt", "old contents");
    File out;
    ASSERT_TRUE(out.Open(path.string(), File::Access::Write));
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

}  // namespace
