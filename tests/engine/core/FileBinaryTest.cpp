/*
 * Checks binary file reading and writing against real files in a temporary folder. Reads are tried
 * both from memory and through the disk file, chosen by the size threshold given to the
 * constructor. Writes go to out.bin and are compared byte by byte, including what an attached
 * write buffer holds back until a flush. Short strings are written, read back and fed with damaged
 * bytes, in narrow and wide form.
 */
#include "engine/core/FileBinary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/FileError.h"
#include "engine/core/NativePath.h"
#include "engine/core/WideShortString.h"
#include "tests/engine/core/FileTestHelpers.h"
#include "tests/support/TempDir.h"

namespace {

using FileTestHelpers::Engine;
using FileTestHelpers::MessageOf;

using CorvaneEngine::FileBinary;
using CorvaneEngine::FileError;
using namespace std::string_literals;

class FileBinaryTest : public ::testing::Test {
protected:
    // Every call writes the same f.bin, so a test that calls it again replaces the earlier
    // content.
    std::u16string Make(const std::string& bytes) { return Engine(dir_.Write("f.bin", bytes)); }
    std::string Written() { return TestSupport::ReadFileBytes(dir_.Path() / "out.bin"); }
    std::unique_ptr<FileBinary> Writer() {
        // Opens for writing. Tests that compare the final bytes let the writer go out of scope
        // first, so that all of its output has reached the disk.
        return std::make_unique<FileBinary>(Engine(dir_.Path() / "out.bin"), true, 0);
    }

    TestSupport::TempDir dir_;
};

TEST_F(FileBinaryTest, AShortReadThrowsWithTheElementCountUnlessTheCountIsAskedFor) {
    // In memory (small file) and through the disk file (threshold 0) alike.
    for (uint32_t threshold : {1u << 20, 0u}) {
        std::u16string name = Make("0123456789");
        FileBinary file(name, false, threshold);
        // Data is available as a block of memory only when the file was loaded whole; with a
        // threshold of 0 it stays on disk and there is none.
        EXPECT_EQ(file.GetData() != nullptr, threshold != 0);
        ASSERT_TRUE(file.Seek(0, 8));
        char buffer[4] = {};
        // One element of 4 bytes is wanted but 2 bytes are left. The number in the message counts
        // elements, not bytes, and the position still moves to the end.
        EXPECT_EQ(MessageOf([&] { file.Read(buffer, 4, 1); }), u"Failed to read 1 bytes from '" + name + u"' file");
        EXPECT_EQ(file.GetPosition(), 10u);
        file.Seek(0, 8);
        // Starts at 99 so that a count left unwritten would show. Asking for the count turns the
        // short read into a normal result: 2 elements of 1 byte.
        uint32_t read = 99;
        file.Read(buffer, 1, 4, &read);
        EXPECT_EQ(read, 2u);
        EXPECT_EQ(std::string(buffer, 2), "89");
        EXPECT_EQ(file.GetPosition(), 10u);
        // Elements of size 0 give a count of 0, not a division by zero.
        file.Read(buffer, 0, 4, &read);
        EXPECT_EQ(read, 0u);
    }
}

TEST_F(FileBinaryTest, ASeekOutsideTheFileIsClampedAndFails) {
    FileBinary file(Make("0123456789"), false, 0);
    struct Case {
        int origin;
        int32_t offset;
        bool inside;
        uint32_t position;
    };
    // Origin 0 counts from the start, 1 backwards from the end and 2 from the current position.
    // The rows build on one another: offset 100 is added to the 4 left by the row before and
    // clamped to 10, and -3 then leads from 10 to 7.
    for (const Case& c : std::vector<Case>{{1, 0, true, 10},
                                           {1, 3, true, 7},
                                           {1, 11, false, 0},
                                           {0, 4, true, 4},
                                           {2, 100, false, 10},
                                           {0, 11, false, 10},
                                           {2, -3, true, 7},
                                           {2, -30, false, 0}}) {
        EXPECT_EQ(file.Seek(c.origin, c.offset), c.inside) << c.origin << " " << c.offset;
        EXPECT_EQ(file.GetPosition(), c.position) << c.origin << " " << c.offset;
    }
    char byte = 0;
    file.Seek(1, 3);
    file.Read(&byte, 1, 1);
    EXPECT_EQ(byte, '7');
}

TEST_F(FileBinaryTest, AFailedOpenNamesTheFile) {
    std::u16string missing = Engine(dir_.Path() / "nowhere" / "x.bin");
    EXPECT_EQ(MessageOf([&] { FileBinary file(missing, false, 0); }), u"Failed to open '" + missing + u"' file");
    // Writing fails as well, since the missing folder is not created.
    EXPECT_EQ(MessageOf([&] { FileBinary file(missing, true, 0); }), u"Failed to open '" + missing + u"' file");
}

class CountingCallback : public CorvaneEngine::FlushWriteBufferCallbackBase {
public:
    // Collects the bytes in the order they are handed over, so the tests can compare them with
    // what lands in the file.
    void OnFlush(const unsigned char* bytes, uint32_t count) override {
        seen.append(reinterpret_cast<const char*>(bytes), count);
    }
    std::string seen;
};

TEST_F(FileBinaryTest, BufferedWritesShowUpAtTheNextFlushThroughTheCallback) {
    // Declared outside the block below because the file still calls it when it is destroyed there.
    CountingCallback callback;
    callback.enabled = true;
    {
        auto file = Writer();
        file->Write("head", 1, 4);
        // The four bytes written before this go straight to disk and never reach the callback.
        file->AttachWriteBuffer(&callback);
        file->Write("abc", 1, 3);
        file->Write("de", 2, 1);
        EXPECT_EQ(Written(), "head");
        // 4 bytes of "head" plus 3 and 2 still in the buffer make 9; the size is right only
        // because the buffer is written out first.
        EXPECT_EQ(file->GetSize(), 9u);  // flushes
        EXPECT_EQ(callback.seen, "abcde");
        std::string big(40000, 'x');  // over 32 KB: straight to the file, still through the callback
        file->Write(big.data(), 1, static_cast<uint32_t>(big.size()));
        EXPECT_EQ(file->GetPosition(), 40009u);
        // Stays in the buffer until the file is destroyed, which flushes it.
        file->Write("tail", 1, 4);
    }
    EXPECT_EQ(callback.seen, "abcde" + std::string(40000, 'x') + "tail");
    EXPECT_EQ(Written(), "headabcde" + std::string(40000, 'x') + "tail");
}

TEST_F(FileBinaryTest, WritesAfterASeekLandWhereTheFileStands) {
    {
        auto file = Writer();
        file->Write("0123456789", 1, 10);
        // Four back from the end of ten is position 6, so "ab" replaces the 6 and the 7 and the
        // rest stays.
        EXPECT_TRUE(file->Seek(1, 4));
        file->Write("ab", 1, 2);
    }
    EXPECT_EQ(Written(), "012345ab89");
}

TEST_F(FileBinaryTest, ShortStringsRoundTripAndRefuseTextsTheirLengthByteCannotCount) {
    // The length byte counts the closing zero too, so 254 characters are the most that fit into
    // 255.
    std::string longest(254, 'L');
    {
        auto file = Writer();
        file->WriteShortString("");
        file->WriteShortString("abc");
        file->WriteShortString(longest);
        EXPECT_EQ(MessageOf([&] { file->WriteShortString(std::string(255, 'x')); }),
                  u"Failed to write a text of 255 characters as a short string to '" + file->GetName() + u"' file");
        GameFramework::WriteWideString(*file, u"ab");
        EXPECT_EQ(MessageOf([&] { GameFramework::WriteWideString(*file, std::u16string(255, u'x')); }),
                  u"Failed to write a text of 255 characters as a short string to '" + file->GetName() + u"' file");
    }
    std::string bytes = Written();
    EXPECT_EQ(bytes.substr(0, 2), "\x01\0"s);
    EXPECT_EQ(bytes.substr(2, 5),
              "\x04"
              "abc\0"s);
    // Sizes of the four accepted texts: 1+1, 1+4, 1+255, and 1+3*2 for the wide one, whose length
    // byte counts units of two bytes. The refused texts must have left nothing behind, not even a
    // length byte.
    EXPECT_EQ(bytes.size(), 2u + 5u + 256u + 7u);
    EXPECT_EQ(bytes.substr(7, 1), "\xff");
    EXPECT_EQ(bytes.substr(bytes.size() - 7),
              "\x03"
              "a\0b\0\0\0"s);

    FileBinary file(Engine(dir_.Path() / "out.bin"), false, 1 << 20);
    std::vector<std::string> texts;
    file.ReadShortStrings(texts, 3);
    EXPECT_EQ(texts, (std::vector<std::string>{"", "abc", longest}));
    std::u16string wide;
    GameFramework::ReadWideString(file, wide);
    EXPECT_EQ(wide, u"ab");
}

TEST_F(FileBinaryTest, ReadsTextUpToItsFirstZeroAndTrustsNoStoredCount) {
    // The literals are split after each length byte because a hex escape takes in all hex digits
    // that follow: "\x04ab" would be read as one escape. The s suffix keeps the zeros inside the
    // text.
    FileBinary file(Make("\x04"
                         "ab\0c"
                         "\x02"
                         "xy"
                         "\x01"
                         "\x03"
                         "h\0\0\0i\0"
                         "\x05"
                         "q"s),
                    false, 1 << 20);
    std::string text;
    file.ReadShortString(text);
    // The text ends at its zero, but all four counted bytes are consumed, including the c;
    // otherwise the next read would start in the wrong place.
    EXPECT_EQ(text, "ab");
    file.ReadShortString(text);
    EXPECT_EQ(text, "xy");  // no zero among the bytes: all of them
    bool flag = false;
    file.ReadBool(flag);
    EXPECT_TRUE(flag);
    std::u16string wide;
    GameFramework::ReadWideString(file, wide);
    EXPECT_EQ(wide, u"h");
    std::vector<std::string> list;
    // The next length byte claims 5 bytes with one left, so reading fails there. The huge count
    // must lead to this error and not to an attempt to reserve room for it.
    EXPECT_THROW(file.ReadShortStrings(list, 0xffffffffu), FileError);
}

// A length byte of 255 leaves no room for the zero a save writes: 255 bytes (or units) with
// no zero among them are refused as damaged, since no save could write them back.
TEST_F(FileBinaryTest, AShortStringWithNoRoomForItsZeroIsRefused) {
    const std::string narrow(255, 'n');
    std::string wide;
    for (int i = 0; i < 255; ++i) wide += "w\0"s;
    const std::string longestNarrow = std::string(254, 'n') + '\0';
    // Drops one of the 255 units and adds a zero unit, which keeps the count at 255 but leaves
    // room for the end mark.
    std::string longestWide = wide.substr(2) + "\0\0"s;
    {
        FileBinary file(Make("\xff" + narrow), false, 1 << 20);
        std::string text;
        EXPECT_THROW(file.ReadShortString(text), FileError);
    }
    {
        FileBinary file(Make("\xff" + wide), false, 1 << 20);
        std::u16string text;
        EXPECT_THROW(GameFramework::ReadWideString(file, text), FileError);
    }
    // The same length byte of 255 is accepted once a zero is among the counted units, and 254
    // characters come back in both forms.
    FileBinary file(Make("\xff" + longestNarrow + "\xff" + longestWide), false, 1 << 20);
    std::string text;
    file.ReadShortString(text);
    EXPECT_EQ(text, std::string(254, 'n'));
    std::u16string wideText;
    GameFramework::ReadWideString(file, wideText);
    EXPECT_EQ(wideText, std::u16string(254, u'w'));
}

}  // namespace
