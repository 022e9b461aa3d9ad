/*
 * Runs FileTextual against real files in a temporary folder, in both directions. Reading cases
 * store raw bytes, open them as ANSI and let the mark at the start of the file choose another
 * encoding; writing cases compare the bytes on disk after Finish. Strings on the caller's side are
 * Windows-1252 whatever the file holds, so the tests also cover what happens to characters that
 * have no such form.
 */
#include "engine/core/FileTextual.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/NativePath.h"
#include "tests/support/TempDir.h"

namespace CorvaneEngine {
namespace {

using Lines = std::vector<std::string>;

class FileTextualTest : public ::testing::Test {
protected:
    std::u16string PathOf(const std::string& name) { return FromNativePath((dir_.Path() / name).string()); }

    // The reader is told kAnsi, so another value from GetEncoding shows that the mark was
    // recognised.
    std::unique_ptr<FileTextual> Reader(const std::string& bytes) {
        dir_.Write("in.txt", bytes);
        return std::make_unique<FileTextual>(std::make_unique<FileBinary>(PathOf("in.txt"), false, 1u << 20),
                                             FileTextual::kRead, FileTextual::kAnsi);
    }

    static Lines ReadAll(FileTextual& text) {
        Lines lines;
        std::string line;
        while (text.ReadLine(line)) {
            lines.push_back(line);
            // Clearing keeps the lines apart whether ReadLine replaces the string or appends to
            // it.
            line.clear();
        }
        return lines;
    }

    Lines ReadBytes(const std::string& bytes) { return ReadAll(*Reader(bytes)); }

    // Writes the lines, each followed by a new line, and gives the file's bytes.
    std::string Write(int encoding, const Lines& lines) {
        {
            // The inner block destroys the writer before the file is read back, so the result does
            // not depend on when the writer lets go of the file.
            FileTextual text(std::make_unique<FileBinary>(PathOf("out.txt"), true, 0), FileTextual::kWrite, encoding);
            for (const std::string& line : lines) {
                text.WriteString(line);
                text.WriteNewLine();
            }
            text.Finish();
        }
        return TestSupport::ReadFileBytes(dir_.Path() / "out.txt");
    }

    TestSupport::TempDir dir_;
};

TEST_F(FileTextualTest, EachEncodingWritesItsMarkAndReadsBackLineByLine) {
    struct Case {
        int encoding;
        std::string mark;
    };
    const Case cases[] = {
        {FileTextual::kAnsi, ""},
        {FileTextual::kUtf16BigEndian, "\xFE\xFF"},
        {FileTextual::kUtf16LittleEndian, "\xFF\xFE"},
        {FileTextual::kUtf8, "\xEF\xBB\xBF"},
    };
    // Windows-1252 text: ü, ß, the euro sign (0x80) and a line longer than the buffer.
    const Lines lines = {"first",
                         "Gr\xFC\xDF"
                         "e \x80 5",
                         "", std::string(3000, 'x') + "\xE9", "last"};
    // The round trip must give back the same narrow bytes even when the file holds other ones:
    // 0x80 travels as U+20AC in UTF-16 and as three bytes in UTF-8. The 3000-character line makes
    // a line cross the end of a buffer.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding);
        const std::string bytes = Write(c.encoding, lines);
        EXPECT_EQ(bytes.substr(0, c.mark.size()), c.mark);

        auto reader = Reader(bytes);
        EXPECT_EQ(reader->GetEncoding(), c.encoding);
        Lines expected = lines;
        expected.push_back("");  // the text ends with a new line
        EXPECT_EQ(ReadAll(*reader), expected);
        EXPECT_FALSE(reader->HadUnconvertibleCharacter());
    }
}

TEST_F(FileTextualTest, LineEndsAndWholeText) {
    struct Case {
        std::string bytes;
        Lines lines;
    };
    // CR LF is one line end, and so is a lone CR or LF. Two ends give three lines, the last one
    // empty, and an empty file still gives one empty line. The literal with a zero byte needs an
    // explicit length, and it is split because "\x000" would be read as a single character.
    const Case cases[] = {
        {"a\r\nb\r\n", {"a", "b", ""}},
        {"a\r\nb", {"a", "b"}},
        {"a\rb\nc", {"a", "b", "c"}},
        {"a\n\rb", {"a", "", "b"}},  // LF then CR: a line and an empty one
        {"\r\n\r\n", {"", "", ""}},
        {"x", {"x"}},  // a one-byte file
        {"", {""}},
        {std::string("EF\x00"
                     "0",
                     4),
         {std::string("EF\x00"
                      "0",
                      4)}},  // ANSI bytes pass as they are
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadBytes(c.bytes), c.lines) << c.bytes;
    }

    std::string text;
    Reader("a\r\nb\r\n")->ReadText(text);
    EXPECT_EQ(text, "a\r\nb\r\n");
    // ReadText turns a lone LF or CR into CR LF but adds no end after the last line.
    Reader("a\nb\rc")->ReadText(text);
    EXPECT_EQ(text, "a\r\nb\r\nc");
}

TEST_F(FileTextualTest, MarksAndUnitsCutShortByTheEndOfTheFile) {
    struct Case {
        std::string bytes;
        int encoding;
        Lines lines;
    };
    // A mark counts only when it is complete: EF BB 41 fails at its third byte, and all three
    // bytes come back as text. A unit cut short is dropped without a replacement, so FF FE 41 00
    // 42 gives just "A". Where a line end comes before the cut, the empty line after it still
    // counts.
    const Case cases[] = {
        {"\xEF\xBB\x41", FileTextual::kAnsi, {"\xEF\xBB\x41"}},  // not a mark: read again as text
        {"\xEF\xBB", FileTextual::kAnsi, {"\xEF\xBB"}},
        {"\xFF", FileTextual::kAnsi, {"\xFF"}},
        {"\xEF\xBB\xBF", FileTextual::kUtf8, {""}},
        {"\xEF\xBB\xBF\xC3", FileTextual::kUtf8, {""}},  // a lead byte without its continuation
        {"\xFE\xFF", FileTextual::kUtf16BigEndian, {""}},
        {"\xFF\xFE\x41", FileTextual::kUtf16LittleEndian, {""}},  // half a unit
        {std::string("\xFF\xFE\x41\x00\x42", 5), FileTextual::kUtf16LittleEndian, {"A"}},
        {std::string("\xFE\xFF\x00\x41\x00\x0A\x00", 7), FileTextual::kUtf16BigEndian, {"A", ""}},
    };
    for (const Case& c : cases) {
        auto reader = Reader(c.bytes);
        EXPECT_EQ(reader->GetEncoding(), c.encoding) << c.bytes;
        EXPECT_EQ(ReadAll(*reader), c.lines) << c.bytes;
    }
}

TEST_F(FileTextualTest, UnitsWithoutANarrowFormBecomeTheReplacement) {
    // After the mark the units are 00C4, 4E00, 0041, 0000 and 0042; the last one, "B", is missing
    // from the result because it follows the zero.
    auto utf16 = Reader(std::string("\xFF\xFE\xC4\x00\x00\x4E\x41\x00\x00\x00\x42\x00", 12));
    Lines lines = ReadAll(*utf16);
    // Ä has a narrow form, U+4E00 does not; a zero unit ends the conversion of the line.
    EXPECT_EQ(lines, Lines{"\xC4?A"});
    EXPECT_TRUE(utf16->HadUnconvertibleCharacter());

    // A stray continuation byte, and a four-byte lead that takes only itself.
    auto utf8 = Reader(
        "\xEF\xBB\xBF"
        "a\x80"
        "b\xF0\x9F\x98\x80"
        "c\xE2\x82\xAC");
    // F0 gives one question mark and its three continuation bytes, now stray, one each, so four in
    // all. E2 82 AC is the euro sign, which has the narrow form 0x80.
    EXPECT_EQ(ReadAll(*utf8), Lines{"a?b????c\x80"});
    EXPECT_TRUE(utf8->HadUnconvertibleCharacter());
}

TEST_F(FileTextualTest, WritingUtf16LittleEndian) {
    // The new line is written as CR LF in whole units: 2 bytes of mark, 2 for "A" and 4 for the
    // line end make 8.
    EXPECT_EQ(Write(FileTextual::kUtf16LittleEndian, {"A"}), std::string("\xFF\xFE\x41\x00\x0D\x00\x0A\x00", 8));

    FileTextual text(std::make_unique<FileBinary>(PathOf("out.txt"), true, 0), FileTextual::kWrite, FileTextual::kUtf8);
    // These values sit on the borders of the UTF-8 lengths: 7F takes one byte, 80 and 7FF take
    // two, 800 and FFFF take three.
    text.WriteChar(0x7F);
    text.WriteChar(0x80);
    text.WriteChar(0x7FF);
    text.WriteChar(0x800);
    text.WriteChar(0xFFFF);
    text.Finish();
    EXPECT_EQ(TestSupport::ReadFileBytes(dir_.Path() / "out.txt"),
              "\xEF\xBB\xBF\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF");
    // The length includes the mark and counts units of the encoding: 3 + 1 + 2 + 2 bytes here, and
    // 6 bytes / 2 = 3 units for UTF-16 below.
    EXPECT_EQ(Reader("\xEF\xBB\xBF\x7F\xC2\x80\xDF\xBF")->GetLength(), 8u);
    EXPECT_EQ(Reader(std::string("\xFF\xFE\x41\x00\x42\x00", 6))->GetLength(), 3u);
}

}  // namespace
}  // namespace CorvaneEngine
