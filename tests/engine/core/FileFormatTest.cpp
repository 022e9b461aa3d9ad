/*
 * Checks the engine's framed file format by writing files, comparing their raw bytes, damaging
 * them and opening them again. A save opens the file, writes the body in chosen pieces and closes
 * it through the format object; a load opens it, which verifies the header, and reads what
 * follows. Paths are resolved by the process-wide file manager, so the fixture installs one over a
 * temporary folder before each test and resets it after.
 */
#include "engine/core/FileFormat.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/FileError.h"
#include "engine/core/FileManager.h"
#include "engine/core/NativePath.h"
#include "platform/system/Utf8.h"
#include "tests/support/TempDir.h"

namespace CorvaneEngine {
namespace {

// Catches FileError alone; an exception of another type passes through and fails the test.
std::string MessageOf(const auto& action) {
    try {
        action();
    } catch (const FileError& error) {
        return Platform::ToUtf8(error.GetMessage());
    }
    return "<no error>";
}

// Puts the low byte first, as the header stores its numbers: 27 becomes 1b 00 00 00.
std::string U32(uint32_t value) {
    return {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
            static_cast<char>(value >> 24)};
}

class FileFormatTest : public ::testing::Test {
protected:
    // dir_ is a member, so it is ready before this body runs and still there when the destructor
    // resets the manager.
    FileFormatTest() {
        FileManager::Instance(
            new FileManager(FromNativePath(dir_.Native()), FromNativePath((dir_.Path() / "user").string()), false));
    }
    ~FileFormatTest() override { FileManager::Reset(); }

    // The save's path as the engine names it, relative to the install folder.
    static constexpr char16_t kSave[] = u"profiles\\p.upf";
    std::filesystem::path Disk() const { return dir_.Path() / "profiles" / "p.upf"; }
    // Messages name the file as the caller did; read failures come from the binary file, with its full path.
    static std::string Name() { return Platform::ToUtf8(kSave); }
    std::string FullName() const { return Platform::ToUtf8(FileManager::Instance()->GetFullPath(kSave)); }

    // Writes the body with the given write calls (sizes, and whether each asks for its count).
    void Save(FileFormat& format, const std::string& body, const std::vector<std::pair<uint32_t, bool>>& writes) {
        auto file = format.Open(kSave, true);
        std::size_t at = 0;
        for (auto [size, countAsked] : writes) {
            uint32_t written = 0;
            file->Write(body.data() + at, 1, size, countAsked ? &written : nullptr);
            at += size;
        }
        ASSERT_EQ(at, body.size());
        // The length and the sums depend on the whole body, so the header can be complete only
        // after the last write.
        format.Close(*file);
    }

    std::string Load(FileFormat& format) {
        auto file = format.Open(kSave, false);
        // Opening leaves the position just behind the header, so the rest of the file is the body.
        std::string body(file->GetSize() - file->GetPosition(), '\0');
        file->Read(body.data(), 1, static_cast<uint32_t>(body.size()));
        return body;
    }

    // Flips the lowest bit of one byte in place, so a second call with the same offset repairs the
    // file.
    void Corrupt(std::size_t offset) {
        std::string bytes = TestSupport::ReadFileBytes(Disk());
        bytes[offset] = static_cast<char>(bytes[offset] ^ 0x01);
        dir_.Write("profiles/p.upf", bytes);
    }

    TestSupport::TempDir dir_;
};

TEST_F(FileFormatTest, TheHeaderCarriesLengthMagicVersionAndTheBodySums) {
    // The magic takes five bytes: the sixth letter is dropped here, and a shorter one is padded
    // with zeros below. The length counts the whole file: 4 + 5 + 4 + 12 for three sums + 2 = 27,
    // or 4 + 5 + 4 + 3 = 16 without sums.
    FileFormat format("QM5PFX", 7, true);
    Save(format, "\x01\x02", {{2, false}});
    EXPECT_EQ(TestSupport::ReadFileBytes(Disk()),
              U32(27) + "QM5PF" + U32(7) + U32(3) + U32(1) + U32(2) + "\x01\x02");  // all, odd (offset 25), even (26)
    EXPECT_EQ(Load(format), "\x01\x02");

    FileFormat plain("STOR", 3, false);
    Save(plain, "abc", {{1, false}, {2, false}});
    EXPECT_EQ(TestSupport::ReadFileBytes(Disk()), U32(16) + std::string("STOR\0", 5) + U32(3) + "abc");
    EXPECT_EQ(Load(plain), "abc");
}

TEST_F(FileFormatTest, EveryWayOfWritingTheBodyIsSummed) {
    std::string body(100000, '\0');
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7 + i / 251);
    // Each plan adds up to the 100000 bytes of the body, as Save asserts.
    const std::vector<std::vector<std::pair<uint32_t, bool>>> plans = {
        {{40960, false}, {59040, false}},                          // single writes above 32 KB
        {{3, false}, {40960, false}, {1, false}, {59036, false}},  // odd offsets around them
        {{10, true}, {5, false}, {99985, true}},                   // writes that ask for the count
        {{32768, false}, {32768, false}, {32768, false}, {1696, false}},
    };
    for (const auto& plan : plans) {
        FileFormat format("QM5PF", 1, true);
        Save(format, body, plan);
        EXPECT_EQ(Load(format), body);
    }
}

TEST_F(FileFormatTest, DamagedFilesAreRejectedWithTheirMessages) {
    FileFormat format("QM5PF", 8, true);
    Save(format, std::string(300, 'b'), {{300, false}});
    const std::string name = Name();

    Corrupt(100);
    EXPECT_EQ(MessageOf([&] { format.Open(kSave, false); }), "Incorrect file '" + name + "' format (wrong checksum)!");
    Corrupt(100);
    EXPECT_EQ(Load(format), std::string(300, 'b'));
    // The sums fill bytes 13 to 24, so this hits the first one while the body is intact.
    Corrupt(14);  // a stored sum
    EXPECT_EQ(MessageOf([&] { format.Open(kSave, false); }), "Incorrect file '" + name + "' format (wrong checksum)!");
    Corrupt(14);

    std::string bytes = TestSupport::ReadFileBytes(Disk());
    dir_.Write("profiles/p.upf", bytes + "x");  // one byte more than the length says
    EXPECT_EQ(MessageOf([&] { format.Open(kSave, false); }), "Incorrect + '" + name + "' file format");
    dir_.Write("profiles/p.upf", bytes);
    Corrupt(8);  // the magic's last letter
    EXPECT_EQ(MessageOf([&] { format.Open(kSave, false); }), "Incorrect + '" + name + "' file format");
    Corrupt(8);

    FileFormat newer("QM5PF", 9, true);
    EXPECT_EQ(MessageOf([&] { newer.Open(kSave, false); }),
              "Incorrect '" + name + "' format version (8), current is 9");
    // Twenty bytes end inside the second sum (17 to 20). The read error shows that the header is
    // read before the length is compared with the file size.
    dir_.Write("profiles/p.upf", bytes.substr(0, 20));
    EXPECT_EQ(MessageOf([&] { format.Open(kSave, false); }), "Failed to read 4 bytes from '" + FullName() + "' file");
}

TEST_F(FileFormatTest, DataFilesOfAnyVersionOpenThroughTheFileSystem) {
    FileFormat pack("GFTPF", 103, false);
    {
        FileFormat older("GFTPF", 102, false);
        auto file = older.Open(u"data\\t.tp", true);
        file->Write("zz", 1, 2);
        older.Close(*file);
    }
    uint32_t version = 0;
    auto file = pack.OpenRead("data\\t.tp", version);
    EXPECT_EQ(version, 102u);
    EXPECT_EQ(file->GetPosition(), FileFormat::kHeaderSize);
    EXPECT_EQ(MessageOf([&] { pack.OpenRead("data\\missing.tp", version); }).rfind("Failed to open '", 0), 0u);
}

TEST_F(FileFormatTest, FilesAboveTheLoadThresholdAreNotSummed) {
    FileFormat format("QM5PF", 1, true);
    // With the header added, the file is larger than the threshold. It is then not held in memory,
    // and the flipped body bit does not stop it from opening.
    const std::string body(FileFormat::kLoadThreshold, 'q');
    Save(format, body, {{static_cast<uint32_t>(body.size()), false}});
    Corrupt(1000);
    auto file = format.Open(kSave, false);
    EXPECT_EQ(file->GetData(), nullptr);
    EXPECT_EQ(file->GetSize(), FileFormat::kLoadThreshold + FileFormat::kHeaderSizeWithSums);
}

}  // namespace
}  // namespace CorvaneEngine
