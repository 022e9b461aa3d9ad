/*
 * Runs the engine's disk file class and its memory-mapped view against real files in a temporary
 * folder. The first group opens, writes, seeks and maps a file directly. The second group shares a
 * fixture that keeps one host file open and its contents in a string, cuts views out of the host's
 * mapping, and compares what a view yields with the same range of the string. Refused operations
 * are checked by their exact message.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/EngineFile.h"
#include "engine/core/Error.h"
#include "engine/core/FileError.h"
#include "engine/core/MemoryMappedFile.h"
#include "engine/core/NativePath.h"
#include "platform/system/MappedView.h"
#include "tests/engine/core/FileTestHelpers.h"
#include "tests/support/TempDir.h"

namespace {

using FileTestHelpers::Engine;
using FileTestHelpers::MessageOf;

using CorvaneEngine::EngineFile;
using CorvaneEngine::Error;
using CorvaneEngine::File;
using CorvaneEngine::FileError;
using CorvaneEngine::MemoryMappedFile;

TEST(EngineFile, ReportsAMissingFileAndAnUnknownModeInItsOwnWords) {
    TestSupport::TempDir dir;
    std::u16string missing = Engine(dir.Path() / "missing.bin");
    EXPECT_EQ(MessageOf([&] { EngineFile file(missing, 0); }),
              u"Can't create file '" + missing + u"' GetLastError = 2");
    std::u16string name = Engine(dir.Write("x.bin", "x"));
    EXPECT_EQ(MessageOf([&] { EngineFile file(name, 4); }), u"Invalid open mode for file " + name);
}

TEST(EngineFile, KeepsTheSizeSeenAtOpenWhileWriting) {
    TestSupport::TempDir dir;
    std::u16string name = Engine(dir.Write("old.bin", "old contents"));
    {
        // Opening with mode 3 empties the file: the 12 old bytes are gone, Size() stays at the 0
        // seen at open, and the 8 bytes written are found once the block has closed the writer.
        EngineFile file(name, 3);
        uint32_t written = 0;
        file.Write("abcdef", 6, &written);
        file.Write("gh", 2, nullptr);
        EXPECT_EQ(written, 6u);
        EXPECT_EQ(file.Size(), 0u);
        EXPECT_EQ(file.Tell(), 8u);
        EXPECT_EQ(file.GetMemory(), nullptr);
        EXPECT_EQ(file.CreateMapping(), nullptr);
    }
    EngineFile reader(name, 1);
    EXPECT_EQ(reader.Size(), 8u);
    EXPECT_EQ(reader.Seek(File::kEnd, -2), 6u);
    char tail[2];
    reader.Read(tail, 2, nullptr);
    EXPECT_EQ(std::string(tail, 2), "gh");
    EXPECT_NE(reader.CreateMapping(), nullptr);
}

TEST(EngineFile, FindsALooseFileWhoseCaseDiffers) {
    TestSupport::TempDir dir;
    dir.Write("Data/Scenes/Room.XML", "<room/>");
    EngineFile file(Engine(dir.Path()) + u"\\data\\scenes\\room.xml", 0);
    EXPECT_EQ(file.Size(), 7u);
}

class MemoryMappedFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Several pages, each byte telling its own position.
        for (size_t i = 0; i < 3 * Platform::MappedView::Granularity() + 100; ++i) bytes_ += static_cast<char>(i * 7);
        host_ = std::make_unique<EngineFile>(Engine(dir_.Write("host.bin", bytes_)), 0);
    }

    std::unique_ptr<MemoryMappedFile> View(uint32_t offset, uint32_t length) {
        return std::make_unique<MemoryMappedFile>(offset, *host_->CreateMapping(), length);
    }

    // Members are destroyed in reverse, so host_ is gone before the folder that holds its file.
    TestSupport::TempDir dir_;
    std::string bytes_;
    std::unique_ptr<EngineFile> host_;
};

TEST_F(MemoryMappedFileTest, ReadsExactlyItsStretchFromAnUnalignedOffset) {
    // Systems map files only from multiples of the granularity, so 13 bytes beyond one forces the
    // view to map from lower down and skip ahead.
    const uint32_t offset = static_cast<uint32_t>(Platform::MappedView::Granularity()) + 13;
    auto view = View(offset, 50);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view->GetMemory()), 50), bytes_.substr(offset, 50));
    std::string got(50, '\0');
    uint32_t read = 0;
    view->Read(got.data(), 50, &read);
    EXPECT_EQ(read, 50u);
    EXPECT_EQ(got, bytes_.substr(offset, 50));
    EXPECT_EQ(MessageOf([&] { view->Read(got.data(), 1, &read); }), u"Trying to read over memmaped region!");
    EXPECT_EQ(view->Tell(), 50u);
    EXPECT_EQ(MessageOf([&] { view->Write("x", 1, nullptr); }), u"Cant write to memmaped file!");
    EXPECT_EQ(view->GetMode(), 0u);
}

TEST_F(MemoryMappedFileTest, SeeksAsTheEngineDoesAndRefusesReadsPastTheEndWithoutWrapping) {
    auto view = View(100, 20);
    EXPECT_EQ(view->Seek(File::kEnd, -4), static_cast<uint32_t>(-4));
    EXPECT_EQ(view->Tell(), 16u);
    // A positive distance from the end leaves the position at 20 - 4 = 16 too, not at 24.
    view->Seek(File::kEnd, 4);
    EXPECT_EQ(view->Tell(), 16u);
    view->Seek(File::kCurrent, 2);
    EXPECT_EQ(view->Tell(), 18u);
    char buffer[16];
    uint32_t read = 0;
    // Position + count would wrap past 4 GB to a small number: still refused.
    view->Seek(File::kBegin, -1);
    EXPECT_EQ(MessageOf([&] { view->Read(buffer, 2, &read); }), u"Trying to read over memmaped region!");
    // 19 + 0xffffffff wraps to 18 in 32 bits, which would pass a plain comparison with the size of
    // 20.
    view->Seek(File::kBegin, 19);
    EXPECT_EQ(MessageOf([&] { view->Read(buffer, 0xffffffffu, &read); }), u"Trying to read over memmaped region!");
}

// A length of zero is special to the system calls: mmap rejects it and MapViewOfFile takes it as
// the whole rest of the mapping. The view must still be constructed, with size 0.
TEST_F(MemoryMappedFileTest, AnEmptyStretchRefusesEveryRead) {
    auto view = View(static_cast<uint32_t>(Platform::MappedView::Granularity()), 0);
    char byte;
    uint32_t read = 0;
    EXPECT_EQ(view->Size(), 0u);
    EXPECT_EQ(MessageOf([&] { view->Read(&byte, 1, &read); }), u"Trying to read over memmaped region!");
}

TEST_F(MemoryMappedFileTest, AStretchOutsideTheHostFailsToMap) {
    // Starting 4 bytes before the end and asking for 5 overshoots the host by one byte.
    EXPECT_EQ(MessageOf([&] { View(static_cast<uint32_t>(bytes_.size()) - 4, 5); }), u"Mmap failed!");
}

}  // namespace
