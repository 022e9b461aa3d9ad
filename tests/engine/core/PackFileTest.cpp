/*
 * Mounts packs from real files in a temporary folder and checks what can be read from them, what
 * is logged and which inputs are refused. Each pack is built in memory by the writer, sometimes
 * damaged or put behind other bytes, written to disk and opened by engine path. The log lives in
 * one shared message manager, which the fixture installs before a pack is opened and resets
 * afterwards, so messages do not pass from one test to the next.
 */
#include "engine/core/PackFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/PackWriter.h"
#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/MessageManager.h"
#include "engine/core/NativePath.h"
#include "tests/engine/core/FileTestHelpers.h"
#include "tests/support/TempDir.h"

namespace {

using FileTestHelpers::Engine;

using CorvaneEngine::Error;
using CorvaneEngine::MessageManager;
using CorvaneEngine::PackFile;

// Gives four folders counting the root, with exactly one file in each; the expected log below
// relies on that.
std::string ThreeFolders() {
    Authoring::PackWriter writer;
    writer.AddFile("scenes\\a.xml", "<a/>");
    writer.AddFile("scenes\\room\\b.xml", "<b/>");
    writer.AddFile("sounds\\c.ogg", "ogg");
    writer.AddFile("top.txt", "top");
    return writer.Build();
}

// A path that is not found gives the text "<missing>" instead of a crash, so a failed lookup shows
// up as an ordinary mismatch.
std::string ReadEntry(const PackFile& pack, const char* path) {
    const CorvaneEngine::PackFileEntry* entry = pack.FindFile(path);
    if (entry == nullptr) return "<missing>";
    CorvaneEngine::FileBinary file(pack.OpenEntry(*entry));
    return std::string(reinterpret_cast<const char*>(file.GetData()), file.GetSize());
}

class PackFileTest : public ::testing::Test {
protected:
    void SetUp() override { MessageManager::Instance(new MessageManager(u"test", u"", false, false, u"")); }
    void TearDown() override { MessageManager::Reset(); }

    std::vector<std::u16string> Log() const {
        std::vector<std::u16string> lines;
        for (const auto& message : MessageManager::Instance()->GetMessages()) lines.push_back(message.text);
        return lines;
    }

    TestSupport::TempDir dir_;
};

TEST_F(PackFileTest, OpensAPackLoggingEveryFolderAndReadsItsEntries) {
    std::u16string path = Engine(dir_.Write("p.pak", ThreeFolders()));
    PackFile pack(path, 0, 0);
    EXPECT_EQ(pack.FileCount(), 4u);
    EXPECT_EQ(ReadEntry(pack, "scenes\\room\\b.xml"), "<b/>");
    EXPECT_EQ(ReadEntry(pack, "top.txt"), "top");
    std::u16string count1 = u"file count in pak = 1";
    // One count line is expected per folder (root, scenes, scenes\room, sounds), each with its own
    // files only, and then the total of 4.
    EXPECT_EQ(Log(), (std::vector<std::u16string>{u"...Pack file " + path + u" found...", count1, count1, count1,
                                                  count1, u"......It contains 4 files..."}));
}

TEST_F(PackFileTest, RejectsABadHeaderWithTheFormatsMessages) {
    std::string good = ThreeFolders();
    // Works on a copy, so each case differs from a valid pack in a single byte.
    auto withByte = [&](size_t at, char value) {
        std::string bytes = good;
        bytes[at] = value;
        return bytes;
    };
    struct Case {
        const char* what;
        std::string bytes;
        std::u16string logged;
    };
    // The total size is at byte 0, the magic at 4, the version at 9 and the index size at 13, with
    // the index itself from 17. Setting byte 16 to 1 changes the highest byte of the index size,
    // adding 16 MiB. Byte 17 is the low byte of the root's file count, so 9 claims nine files
    // where one is stored. Sixteen bytes end one short of the full header.
    std::vector<Case> cases{
        {"total size one more", withByte(0, static_cast<char>(good[0] + 1)), u"Incorrect pack file format"},
        {"total size one less", withByte(0, static_cast<char>(good[0] - 1)), u"Incorrect pack file format"},
        {"wrong magic", withByte(4, 'X'), u"Incorrect pack file format"},
        {"version 202", withByte(9, static_cast<char>(202)), u"Incorrect pack file version, current is 201"},
        {"version 200", withByte(9, static_cast<char>(200)), u"Incorrect pack file version, current is 201"},
        {"index past the pack", withByte(16, 1), u"Incorrect pack file format"},
        {"entry count past the index", withByte(17, 9), u"Incorrect pack file format"},
        {"only a header", good.substr(0, 16), u"Incorrect pack file format"},
    };
    for (const Case& c : cases) {
        // Without this, the last message could be one left by the case before.
        MessageManager::Instance()->ClearMessageList();
        std::u16string path = Engine(dir_.Write("bad.pak", c.bytes));
        try {
            PackFile pack(path, 0, 0);
            ADD_FAILURE() << c.what << " was mounted";
        } catch (const Error& error) {
            // The exception carries only a general text; the exact cause is found in the log,
            // which is checked next.
            EXPECT_EQ(error.GetMessage(), u"Unknown error") << c.what;
        }
        ASSERT_FALSE(MessageManager::Instance()->GetMessages().empty());
        const auto& last = MessageManager::Instance()->GetMessages().back();
        EXPECT_EQ(last.kind, MessageManager::kError) << c.what;
        EXPECT_EQ(last.text, u"\n" + c.logged + u"!") << c.what;
    }
}

TEST_F(PackFileTest, EntryOffsetsCountFromTheStartOfTheHostFile) {
    const std::string host = "0123456789";
    Authoring::PackWriter writer;
    writer.AddFile("f", "data");
    // The writer adds the 10 host bytes to the stored offsets, because entries are read from the
    // start of the file and not from the start of the pack.
    std::string rightOffsets = writer.Build(static_cast<uint32_t>(host.size()));
    std::string packStartOffsets = writer.Build(0);
    PackFile right(Engine(dir_.Write("right.bin", host + rightOffsets)), 10,
                   static_cast<uint32_t>(rightOffsets.size()));
    EXPECT_EQ(ReadEntry(right, "f"), "data");
    // This pack is mounted without complaint, but its offsets are 10 too low, so the read lands 10
    // bytes before the entry's data.
    PackFile wrong(Engine(dir_.Write("wrong.bin", host + packStartOffsets)), 10, 0);
    EXPECT_NE(ReadEntry(wrong, "f"), "data");
}

TEST_F(PackFileTest, RefusesAStartOutsideTheHost) {
    std::u16string path = Engine(dir_.Write("p.pak", ThreeFolders()));
    EXPECT_THROW(PackFile(path, -3, 0), Error);
    // 1 << 20 is 1 MiB, far beyond this small file, first as a start and then as a size.
    EXPECT_THROW(PackFile(path, 1 << 20, 0), Error);
    EXPECT_THROW(PackFile(path, 0, 1 << 20), Error);
    EXPECT_THROW(PackFile(Engine(dir_.Path() / "missing.pak"), 0, 0), Error);
}

}  // namespace
