/*
 * Checks the bytes that PackWriter produces against packs put together by hand, and its rules for
 * paths, folders and appending to another file. The layout used throughout is a 17-byte header, an
 * index of files and nested folders, and then the files' contents, with numbers stored low byte
 * first. Offsets in the index count from the start of the file that holds the pack, so they shift
 * when a pack is appended.
 */
#include "authoring/PackWriter.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TempDir.h"

namespace {

using Authoring::PackWriter;
using Authoring::PackWriterError;
using namespace std::string_literals;

// Four bytes, lowest first, whatever the machine's own order: 201 becomes C9 00 00 00.
std::string U32(uint32_t value) {
    std::string out;
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xff);
    return out;
}

TEST(PackWriter, WritesHeaderIndexAndDataInTheFormatsLayout) {
    PackWriter writer;
    writer.AddFile("b.txt", "BB");
    writer.AddFile("sub\\a", "A");
    // Each folder lists its file count and files, then its folder count and folders. A name's
    // length byte includes the closing zero, so b.txt has 6. The string literals are split because
    // a hex escape would swallow a following b or a.
    std::string index = U32(1) + "\x06"s + "b.txt\0"s + U32(0) + U32(2) +  // offset patched below
                        U32(1) + "\x04"s + "sub\0"s + U32(1) + "\x02"s + "a\0"s + U32(0) + U32(1) + U32(0);
    // The index is 47 bytes, so the contents start at 17 + 47 = 64.
    uint32_t dataStart = 17 + static_cast<uint32_t>(index.size());
    // The first offset follows the count (4), the length byte (1) and the name (6), at 11.
    index.replace(11, 4, U32(dataStart));
    // The last 12 bytes are the offset, size and folder count of sub; its file starts after the
    // two bytes of BB.
    index.replace(index.size() - 12, 4, U32(dataStart + 2));
    std::string expected =
        U32(dataStart + 3) + "CVPAK" + U32(201) + U32(static_cast<uint32_t>(index.size())) + index + "BBA";
    EXPECT_EQ(writer.Build(), expected);
}

TEST(PackWriter, SortsNamesByUnsignedBytesAndFilesApartFromFolders) {
    PackWriter writer;
    for (std::string name : {"\xe9", "b", "B", "a"}) writer.AddFile(name, "x");
    writer.AddFile("a/x", "y");  // a folder may share its name with a file
    std::string pack = writer.Build();
    size_t positionB = pack.find(
        "\x02"
        "B\0"s);
    // The folder a has the same name bytes, but files are written before folders, so the search
    // meets the file first.
    size_t positionA = pack.find(
        "\x02"
        "a\0"s);
    size_t positionLowerB = pack.find(
        "\x02"
        "b\0"s);
    size_t positionAccent = pack.find("\x02\xe9\0"s);
    EXPECT_LT(positionB, positionA);
    EXPECT_LT(positionA, positionLowerB);
    EXPECT_LT(positionLowerB, positionAccent);
}

TEST(PackWriter, RefusesWhatAPackCannotHold) {
    PackWriter writer;
    writer.AddFile("a\\b", "");
    // A duplicate, the same path with the other slash, an empty path, an empty part in the middle
    // and at the end, a zero byte, and a name one character too long.
    for (std::string path : {"a\\b"s, "a/b"s, ""s, "a\\\\b"s, "a\\"s, "x\0y"s, std::string(254, 'n')}) {
        EXPECT_THROW(writer.AddFile(path, "z"), PackWriterError) << path;
    }
    writer.AddFile(std::string(253, 'n'), "longest name");
    // The refused paths left nothing behind: only the two accepted files count.
    EXPECT_EQ(writer.FileCount(), 2u);
}

TEST(PackWriter, AppendsThePackWithItsSizeAndTrailerAndHostOffsets) {
    TestSupport::TempDir dir;
    auto host = dir.Write("host.bin", "HOSTBYTES");
    PackWriter writer;
    writer.AddFile("f", "data");
    // The host file is 9 bytes long, so building with that base gives the same offsets that
    // AppendTo must write.
    std::string alone = writer.Build(9);
    writer.AppendTo(host);
    std::string bytes = TestSupport::ReadFileBytes(host);
    ASSERT_EQ(bytes.size(), 9 + alone.size() + 7);
    EXPECT_EQ(bytes.substr(0, 9), "HOSTBYTES");
    EXPECT_EQ(bytes.substr(9, alone.size()), alone);
    EXPECT_EQ(bytes.substr(bytes.size() - 7), U32(static_cast<uint32_t>(alone.size())) + "APC");
    // The entry's offset field points at "data" within the host file.
    uint32_t offset = 0;
    // The offset field comes after the header (17), the file count (4), the length byte (1) and
    // the name with its zero (2).
    std::string field = alone.substr(17 + 4 + 1 + 2, 4);
    for (int i = 3; i >= 0; --i) offset = offset << 8 | static_cast<unsigned char>(field[i]);
    EXPECT_EQ(bytes.substr(offset, 4), "data");
}

TEST(PackWriter, AddsAFolderTreeAtItsRelativePaths) {
    TestSupport::TempDir dir;
    dir.Write("tree/data/scenes/a.xml", "<a/>");
    dir.Write("tree/top.txt", "t");
    PackWriter writer;
    writer.AddFolder(dir.Path() / "tree");
    PackWriter expected;
    expected.AddFile("data\\scenes\\a.xml", "<a/>");
    expected.AddFile("top.txt", "t");
    EXPECT_EQ(writer.Build(), expected.Build());
    EXPECT_THROW(writer.AddFolder(dir.Path() / "missing"), PackWriterError);

    // A pack written into the folder it packs leaves its older self out.
    dir.Write("tree/pack0.pak", "old pack");
    PackWriter again;
    // The second argument names the file to leave out, so the result equals the pack made before
    // that file existed.
    again.AddFolder(dir.Path() / "tree", dir.Path() / "tree" / "pack0.pak");
    EXPECT_EQ(again.Build(), expected.Build());
}

}  // namespace
