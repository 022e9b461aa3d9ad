/*
 * Checks the parser for a pack's index, both on packs made by the writer and on raw bytes put
 * together by hand. A folder is stored as a file count, its file entries, a subfolder count and
 * then the named subfolders in the same form. The parser gets these bytes plus the size of the
 * host file, against which it tests each entry's range. Lookups then give entries whose offset and
 * size cut the contents straight out of the pack's bytes.
 */
#include "engine/core/PackIndex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/PackWriter.h"
#include "engine/core/FileError.h"
#include "engine/core/PackFormat.h"

namespace {

using CorvaneEngine::FileError;
using CorvaneEngine::PackDirectory;
using CorvaneEngine::PackFileEntry;
using CorvaneEngine::PackIndex;
using namespace std::string_literals;

// Lowest byte first: 0x0102 becomes 02 01 00 00.
std::string U32(uint32_t value) {
    std::string out;
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xff);
    return out;
}

// The length byte counts the closing zero too, so "dup" is stored as 4, 'd', 'u', 'p', 0. The
// single byte limits names here to 254 characters.
std::string Name(const std::string& name) { return static_cast<char>(name.size() + 1) + name + '\0'; }
std::string Entry(const std::string& name, uint32_t offset, uint32_t size) {
    return Name(name) + U32(offset) + U32(size);
}

std::vector<unsigned char> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The index part of a pack built by the writer.
std::vector<unsigned char> IndexOf(const std::string& pack) {
    // The index size is the 32-bit number at byte 13, and the index follows it directly at byte
    // 17.
    uint32_t size = CorvaneEngine::PackFormat::ReadU32(reinterpret_cast<const unsigned char*>(pack.data()) + 13);
    return Bytes(pack.substr(17, size));
}

std::string Contents(const std::string& pack, const PackFileEntry* entry) {
    return entry == nullptr ? "<missing>" : pack.substr(entry->offset, entry->size);
}

std::string ThreeFolderPack() {
    Authoring::PackWriter writer;
    writer.AddFile("scenes\\a.xml", "scene a");
    writer.AddFile("scenes\\room\\b.xml", "room b");
    writer.AddFile("sounds\\click.ogg", "ogg");
    writer.AddFile("top.txt", "top");
    writer.AddFile("scenes\\notes.doc", "doc");
    return writer.Build();
}

TEST(PackIndex, ReadsBackEveryEntryTheWriterStored) {
    std::string pack = ThreeFolderPack();
    // The pack is its own host here, so its full size is the limit for entry ranges.
    PackIndex index(IndexOf(pack), pack.size());
    EXPECT_EQ(index.FileCount(), 5u);
    ASSERT_EQ(index.Directories().size(), 4u);  // root, scenes, scenes\room, sounds
    EXPECT_EQ(Contents(pack, index.FindFile("scenes\\a.xml")), "scene a");
    EXPECT_EQ(Contents(pack, index.FindFile("scenes\\room\\b.xml")), "room b");
    EXPECT_EQ(Contents(pack, index.FindFile("sounds\\click.ogg")), "ogg");
    EXPECT_EQ(Contents(pack, index.FindFile("top.txt")), "top");
    EXPECT_EQ(Contents(pack, index.FindFile("scenes\\notes.doc")), "doc");
    std::vector<std::string> all;
    // The expected order is a folder's own files first, then its subfolders one after the other,
    // each followed by what it holds.
    index.ListFiles(index.Directories()[0], "", "", true, all);
    EXPECT_EQ(all, (std::vector<std::string>{"top.txt", "scenes\\a.xml", "scenes\\notes.doc", "scenes\\room\\b.xml",
                                             "sounds\\click.ogg"}));
}

TEST(PackIndex, LooksPathsUpCaseSensitivelyWithEitherSeparator) {
    std::string pack = ThreeFolderPack();
    PackIndex index(IndexOf(pack), pack.size());
    struct Case {
        const char* path;
        const char* contents;
    };
    for (const Case& c : std::vector<Case>{{"scenes\\a.xml", "scene a"},
                                           {"scenes/a.xml", "scene a"},
                                           {"scenes//a.xml", "scene a"},
                                           {"scenes\\\\a.xml", "scene a"},
                                           {"\\scenes/room\\b.xml", "room b"},
                                           {"Scenes\\a.xml", "<missing>"},
                                           {"scenes\\A.xml", "<missing>"},
                                           {"scenes", "<missing>"},
                                           {"scenes\\", "<missing>"},
                                           {"", "<missing>"},
                                           {"nowhere\\a.xml", "<missing>"}}) {
        EXPECT_EQ(Contents(pack, index.FindFile(c.path)), c.contents) << c.path;
    }
    // An empty path names the root, which is the first directory. As a file path the same text
    // finds nothing, as the table above shows.
    EXPECT_EQ(index.FindDirectory(""), &index.Directories()[0]);
    EXPECT_EQ(index.FindDirectory("/scenes//room/")->name, "room");
    EXPECT_EQ(index.FindDirectory("scenes\\Room"), nullptr);
}

TEST(PackIndex, TellsAFileFromAFolderOfTheSameNameAndFindsTheFirstOfEqualNames) {
    // Root: files "dup" (twice) and "x"; subfolder "x" holding "y".
    std::string raw = U32(3) + Entry("dup", 0, 1) + Entry("dup", 1, 1) + Entry("x", 2, 1) + U32(1) + Name("x") +
                      U32(1) + Entry("y", 3, 1) + U32(0);
    // The host is 4 bytes long, and the four one-byte entries at offsets 0 to 3 just fill it. The
    // differing offsets tell which entry a lookup returned.
    PackIndex index(Bytes(raw), 4);
    EXPECT_EQ(index.FindFile("dup")->offset, 0u);
    EXPECT_EQ(index.FindFile("x")->offset, 2u);
    EXPECT_EQ(index.FindFile("x\\y")->offset, 3u);
}

TEST(PackIndex, ListsDocumentsAndSubfolders) {
    std::string pack = ThreeFolderPack();
    PackIndex index(IndexOf(pack), pack.size());
    std::vector<std::string> documents;
    // Only the .doc file is listed: the .xml beside it is left out.
    index.ListDocuments("scenes", documents);
    EXPECT_EQ(documents, std::vector<std::string>{"scenes\\notes.doc"});
    std::vector<std::string> folders;
    // The three calls append to the same list. The given folder text goes in front of each name
    // with one separator between, so "" gives "\scenes", while "scenes\" gives "scenes\room"
    // without a doubled separator. A folder that does not exist adds nothing.
    index.ListSubfolders("", folders);
    index.ListSubfolders("scenes\\", folders);
    index.ListSubfolders("missing", folders);
    EXPECT_EQ(folders, (std::vector<std::string>{"\\scenes", "\\sounds", "scenes\\room"}));
}

TEST(PackIndex, RejectsEveryTruncationOfAValidIndex) {
    std::string pack = ThreeFolderPack();
    std::vector<unsigned char> full = IndexOf(pack);
    // Runs from no bytes at all to one byte short. Every cut must throw, since the counts and
    // names read so far always promise more bytes than are left.
    for (size_t length = 0; length < full.size(); ++length) {
        std::vector<unsigned char> cut(full.begin(), full.begin() + static_cast<long>(length));
        EXPECT_THROW(PackIndex(cut, pack.size()), FileError) << length;
    }
}

TEST(PackIndex, RejectsCountsNamesAndRangesTheBytesDoNotBackUp) {
    struct Case {
        const char* what;
        std::string raw;
    };
    // With a host of 100 bytes, 90 + 11 = 101 is one too many. 0xfffffff0 + 0x20 wraps to 0x10 in
    // 32 bits and would pass a sum made in that width. The huge counts must be refused by
    // comparing them with the bytes at hand. The s suffix keeps zero bytes inside the strings, and
    // the literals are split after \x01, \xff and \x02 because a following 'a' would be read as
    // another hex digit.
    std::vector<Case> cases{
        {"file count beyond the bytes", U32(0x10000000) + Entry("a", 0, 1) + U32(0)},
        {"subfolder count beyond the bytes", U32(0) + U32(0xffffffff)},
        {"name length zero", U32(1) + "\0"s + U32(0) + U32(1) + U32(0)},
        {"name without its zero byte", U32(1) +
                                           "\x01"
                                           "a"s +
                                           U32(0) + U32(1) + U32(0)},
        {"name length past the end", U32(1) +
                                         "\xff"
                                         "a\0"s +
                                         U32(0) + U32(1) + U32(0)},
        {"entry past the host's end", U32(1) + Entry("a", 90, 11) + U32(0)},
        {"entry offset + size wrapping 32 bits", U32(1) + Entry("a", 0xfffffff0, 0x20) + U32(0)},
        {"subfolder name without its zero byte", U32(0) + U32(1) +
                                                     "\x02"
                                                     "ab"s +
                                                     U32(0) + U32(0)},
    };
    for (const Case& c : cases) {
        try {
            PackIndex index(Bytes(c.raw), 100);
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const FileError& error) {
            EXPECT_EQ(error.GetMessage(), u"Incorrect pack file format") << c.what;
        }
    }
    // The last byte of the host is in range; an empty entry at the very end too.
    PackIndex fits(Bytes(U32(2) + Entry("a", 90, 10) + Entry("b", 100, 0) + U32(0)), 100);
    EXPECT_EQ(fits.FileCount(), 2u);
}

TEST(PackIndex, ParsesAndFreesADeeplyNestedIndexWithoutRecursion) {
    // Deep enough that a parser or destructor calling itself once per level would be likely to run
    // out of stack.
    const int depth = 200000;
    std::string raw;
    raw.reserve(depth * 10 + 8);
    // Each level has no files and one subfolder, "d", whose own record begins with the next
    // round's bytes.
    for (int i = 0; i < depth; ++i) raw += U32(0) + U32(1) + Name("d");
    raw += U32(1) + Entry("leaf", 0, 1) + U32(0);
    PackIndex index(Bytes(raw), 1);
    // The root plus one directory for each "d".
    EXPECT_EQ(index.Directories().size(), static_cast<size_t>(depth) + 1);
    std::string path;
    // A hundred levels are enough to show that the nesting is linked up.
    for (int i = 0; i < 100; ++i) path += "d\\";
    EXPECT_NE(index.FindDirectory(path), nullptr);
}

}  // namespace
